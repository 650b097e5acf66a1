#pragma once

#include "widgets/CListPage.h"
#include "widgets/IReportCells.h"

#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class CReportModel;
class CSettings;
class QAction;
class QTableView;
class QToolBar;

// Base of the workspace lists: a toolbar above a report list. A page describes its toolbar and
// columns by a table (Page()) that the base builds from, and supplies its rows (Cells(): the page
// itself unless it holds them in a rows object) and command handling through the hooks below; the
// base gives all lists one look and keeps each view's column widths in the settings, the one
// piece of the program it uses.
class CToolBarTableView : public QWidget, public IReportCells
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CToolBarTableView)

public:
    explicit CToolBarTableView(CSettings& settings, QWidget* parent = nullptr);
    ~CToolBarTableView() override;

    // Builds toolbar, list and columns (InitToolBar, InitReportControl, InitColumns, in this order).
    void Create();
    // Saves the column widths and runs OnViewDestroy; the owner calls it before deleting the view
    // (the destructor does it too, but there the derived part is already gone).
    void Destroy();

    virtual QTableView* GetReportControl() const;
    // Focuses and selects one row and scrolls it to the top; false for a row that does not exist.
    virtual bool SelectRow(int row);
    virtual void RedrawReport();

    virtual void OnViewActivated() {}

    // Runs a toolbar command now, or after the pending events. Unhandled commands are announced
    // through commandNotHandled so the window that owns the view can take them.
    bool SendCommand(int id);
    void PostCommand(int id);

    // Cells of a page that keeps its rows itself.
    QString GetItemText(int row, int item) const override;

    QString GetViewName() const { return m_strViewName; }
    CReportModel* GetModel() const { return m_model; }
    QToolBar* GetToolBar() const { return m_wndToolBar; }
    QAction* GetToolAction(int id) const;
    // Rows selected, in the order the user selected them.
    QList<int> GetSelectedRows() const;
    int GetRowCount() const;

    // Sends a close request to the window that holds this view (the views' Exit command).
    void CloseMainWindow();

Q_SIGNALS:
    void commandNotHandled(int id);

protected:
    // The page's toolbar and columns; read once, when the view is created.
    virtual SListPage Page() const { return {}; }
    // Where the list's cells come from; read once, when the view is created.
    virtual IReportCells& Cells() { return *this; }
    // The rows went back to the list's own order: no caption shows a sort arrow.
    void ClearSortIndicator();
    // Build the toolbar and the columns from Page().
    virtual void InitToolBar();
    virtual void InitReportControl();
    virtual void InitColumns();
    // True when the command was handled: the page's close command closes the main window and its
    // quiet commands do nothing yet; other commands of a described page are not handled here.
    virtual bool OnToolCommand(int id);
    virtual void OnViewTimer(int id);
    virtual void OnViewDestroy() {}
    virtual void OnItemButtonClick(int row, int item);
    virtual void OnHyperlinkClick(int row, int item);
    virtual void OnSelectionChanged() {}
    virtual void OnRowRightClick(int row, const QPoint& globalPos);
    virtual void OnRowDoubleClick(int row);

    // `captionAndTip` is "caption\ntool tip"; the icon is a resource name under :/icons.
    QAction* AddToolButton(int id, const QString& captionAndTip, const QString& icon);
    void AddToolSeparator();
    // Toolbar buttons of 24 pixels, 32 on high DPI.
    void SetToolButtonSize();
    int AddColumn(const QString& caption, int item, int width, int alignment, int flag = 0);
    void RemoveAllColumns();
    void SetViewName(const QString& name);
    void SetRowHeight(int height);
    // On by default: the last column takes the width the others leave.
    void SetAutoColumnSizing(bool on);
    void SetRowCount(int count);
    // `change` alters the view's own rows between the model's announcements, so that lists
    // watching the model see the rows before and after, never a mix.
    void InsertRows(int first, int count, const std::function<void()>& change = {});
    void RemoveRows(int first, int count, const std::function<void()>& change = {});

    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QToolBar* m_wndToolBar = nullptr;
    QTableView* m_wndReport = nullptr;
    CReportModel* m_model = nullptr;
    QFont m_font;
    bool m_bPlainItemText = false;
    QString m_strViewName;
    bool m_bLoaded = false;

private:
    QString ColumnWidthKey() const;
    void LoadColumnWidths();
    void SaveColumnWidths();
    // Columns are at least as wide as their caption and the texts of the rows on screen, in the
    // language in use (never narrowed); the full text is also each cell's tool tip. Coalesced.
    void WidenColumnsSoon();
    void WidenColumns();
    void UpdateCaptionCut(int column);

    CSettings& m_settings;
    bool m_bCreated = false;
    bool m_bDestroyed = false;
    bool m_bWidenPending = false;
    SListPage m_page;
    QList<int> m_selectionOrder;
    int m_nSortColumn = -1;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
};
