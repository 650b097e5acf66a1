#pragma once

#include "device/SDevicePieces.h"
#include "widgets/CToolBarTableView.h"

#include <QHash>

class CDeviceSession;
class CDeviceSessionList;
class IDeviceActions;
class CNotice;
class QLabel;
class QMenu;

// Workspace page 0: the cameras found on the network. Each row is one camera's session; the page
// runs the search window, merges its answers into the rows and routes the cells' clicks.
class CDeviceListView : public CToolBarTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceListView)

public:
    enum ECommand
    {
        CmdSearch = 32787,
        CmdExit = 32788
    };
    // The cells of a row, in column order.
    enum EItem
    {
        ItemStatus = 0,
        ItemCode,
        ItemName,
        ItemAutoConnect,
        ItemOperation,
        ItemBrowse,
        ItemDirectory,
        ItemShare,
        ItemInfo,
        // The patient the camera's photos are filed under.
        ItemPatient
    };
    // Requests that run after the list has finished handling the click.
    enum ERequest
    {
        RequestBrowse = 1103,
        RequestShare = 1105
    };
    // The icons of the cells, in this order.
    enum EIcon
    {
        IconAutoOff,
        IconAutoOn,
        IconDisconnected,
        IconConnected,
        IconBusy,
        IconShare,
        IconSharePressed,
        IconCount
    };

    // The page owns the sessions it shows (made from `pieces`); what leaves the page goes to `actions`.
    CDeviceListView(CSettings& settings, const SDevicePieces& pieces, IDeviceActions& actions,
                    QWidget* parent = nullptr);
    ~CDeviceListView() override;

    CDeviceSessionList& Sessions() { return *m_sessions; }
    // For tests that search on a port of their own.
    void SetSearchPort(int port) { m_nSearchPort = port; }
    // Over the empty list after a search that found no camera: what to check. Hidden otherwise.
    QLabel* NoCameraHint() const { return m_pNoCamera; }
    static QString NoCameraText();

    QString GetItemText(int row, int item) const override;
    QIcon GetItemIcon(int row, int item) const override;
    EItemKind GetItemKind(int row, int item) const override;
    static QIcon Icon(EIcon icon);

    // The deferred row request (a click's work, queued until the click is over).
    void PostRowRequest(int row, int request);
    // Clicks on the icon cells (auto-connect, screen share).
    void OnCellClicked(int row, int item);
    void OnItemButtonClick(int row, int item) override;
    void OnHyperlinkClick(int row, int item) override;
    // The bound patient shown for camera `code`: "Name (ID)", or that none is bound.
    QString PatientText(const QString& code) const;
    // Reads the cameras' bound patients again (after a bind elsewhere, or from a timer).
    void RefreshBindings();
    // The cameras' names and bindings read again (another PC renamed a camera).
    void ReloadNames();
    // A note over the list that goes by itself (the bindings cleared at the last close).
    void ShowNote(const QString& text);
    CNotice* Notice() const { return m_pNotice; }
    // The right-click menu of a camera's row.
    void FillRowMenu(QMenu& menu, int row);

Q_SIGNALS:
    // A search starts (toolbar, or the main window when it is first shown).
    void searchRequested();
    // A search has been merged into the rows.
    void searchMerged();

protected:
    SListPage Page() const override;
    bool OnToolCommand(int id) override;
    void OnViewDestroy() override;
    void InitReportControl() override;
    void OnRowRightClick(int row, const QPoint& globalPos) override;

private:
    void Search();
    void UpdateNoCameraHint();
    void OnRowRequest(CDeviceSession* session, int request);
    int RowOf(const CDeviceSession* session) const;

    SDevicePieces m_pieces;
    IDeviceActions& m_actions;
    CDeviceSessionList* m_sessions = nullptr;
    int m_nSearchPort = 0;
    bool m_bSearching = false;
    bool m_bSearchedEmpty = false;
    QLabel* m_pNoCamera = nullptr;
    CNotice* m_pNotice = nullptr;
    // Camera code (upper-cased) -> its bound patient's text, read at most every few seconds.
    QHash<QString, QString> m_bound;
};
