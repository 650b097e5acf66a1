/*
 * Builds a list widget with a toolbar above a table, from the description Page() returns, and
 * feeds the table through a CReportModel that reads its cells from Cells(). Create must run before
 * the column, row and toolbar helpers, which use the widgets it makes. Toolbar actions and the
 * delegate, mouse and selection signals are turned into the virtual On* hooks, and commands no
 * hook takes leave as commandNotHandled. Column widths only grow: they are recomputed once per
 * event-loop pass after model changes or scrolling. They are saved under the view name by Destroy
 * and read back by SetViewName.
 */
#include "CToolBarTableView.h"

#include "db/CSettings.h"
#include "widgets/CHighDpi.h"
#include "widgets/CMessageBox.h"
#include "widgets/CReportItemDelegate.h"
#include "widgets/CReportModel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

CToolBarTableView::CToolBarTableView(CSettings& settings, QWidget* parent) : QWidget(parent), m_settings(settings) {}

CToolBarTableView::~CToolBarTableView()
{
    // Virtual calls made here reach only this class's versions, so a derived OnViewDestroy runs
    // only if the owner called Destroy earlier. The guard makes this second call do nothing.
    Destroy();
}

void CToolBarTableView::Create()
{
    // A second call would otherwise build a second toolbar and table.
    if (m_bCreated)
        return;
    m_bCreated = true;

    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("viewToolBar"));
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setFloatable(false);
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    m_wndReport = new QTableView(this);
    m_wndReport->setObjectName(QStringLiteral("report"));
    // Cells() is virtual and is called after construction, so a derived override is used. The
    // model keeps the reference, so that object has to outlive the model, which this widget owns.
    m_model = new CReportModel(Cells(), this);
    m_wndReport->setModel(m_model);
    auto* delegate = new CReportItemDelegate(m_wndReport);
    m_wndReport->setItemDelegate(delegate);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_wndToolBar);
    layout->addWidget(m_wndReport, 1);

    // The list font is the application font forced to normal weight and upright.
    m_font = QApplication::font();
    m_font.setWeight(QFont::Normal);
    m_font.setItalic(false);

    connect(delegate, &CReportItemDelegate::buttonClicked, this, [this](const QModelIndex& index) {
        // The delegate reports a model index; its column becomes the record item that column
        // shows, or -1 for an unknown column.
        OnItemButtonClick(index.row(), m_model->ItemOfColumn(index.column()));
    });
    connect(delegate, &CReportItemDelegate::hyperlinkClicked, this,
            [this](const QModelIndex& index) { OnHyperlinkClick(index.row(), m_model->ItemOfColumn(index.column())); });
    connect(m_wndReport, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OnRowDoubleClick(index.row());
    });
    m_wndReport->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_wndReport, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_wndReport->indexAt(pos);
        // For a table the signal's position is in viewport coordinates. A click below the last row
        // passes row -1.
        OnRowRightClick(index.isValid() ? index.row() : -1, m_wndReport->viewport()->mapToGlobal(pos));
    });
    connect(m_wndReport->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // With whole-row selection every row arrives once per column, hence the contains
                // check. Example: clicking row 5 and then Ctrl-clicking row 2 leaves the order 5,
                // 2.
                for (const QModelIndex& index : deselected.indexes())
                    m_selectionOrder.removeAll(index.row());
                for (const QModelIndex& index : selected.indexes()) {
                    if (!m_selectionOrder.contains(index.row()))
                        m_selectionOrder.append(index.row());
                }
                OnSelectionChanged();
            });
    // Rows that move take their selection along without a signal: forget the order, keep the rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_selectionOrder.clear(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_selectionOrder.clear(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_selectionOrder.clear(); });
    // Anything that can bring wider text asks for a widening, including scrolling new rows into
    // view. WidenColumnsSoon merges these calls into one.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CToolBarTableView::WidenColumnsSoon);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CToolBarTableView::WidenColumnsSoon);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &CToolBarTableView::WidenColumnsSoon);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &CToolBarTableView::WidenColumnsSoon);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CToolBarTableView::WidenColumnsSoon);
    connect(m_wndReport->verticalScrollBar(), &QScrollBar::valueChanged, this, &CToolBarTableView::WidenColumnsSoon);

    m_page = Page();
    // A flag already set by a derived class stays set; the page can only turn it on.
    m_bPlainItemText = m_bPlainItemText || m_page.plainItemText;
    // InitReportControl gives rows a height of 40 before InitColumns runs, so a page's own row
    // height overrides it.
    InitToolBar();
    InitReportControl();
    InitColumns();
}

void CToolBarTableView::InitToolBar()
{
    if (m_page.tools.isEmpty())
        return;
    for (const SListPage::STool& tool : std::as_const(m_page.tools)) {
        // A tool with id 0 stands for a separator.
        if (tool.id == 0)
            AddToolSeparator();
        else
            AddToolButton(tool.id, tool.captionAndTip, tool.icon);
    }
    SetToolButtonSize();
}

void CToolBarTableView::InitColumns()
{
    if (m_page.columns.isEmpty())
        return;
    const bool high = CHighDpi::IsOn();
    // Example: on high DPI with highDpiRowHeight 0 and rowHeight 28, rows get 28. With both at 0,
    // the height stays as InitReportControl set it.
    const int rowHeight = high && m_page.highDpiRowHeight > 0 ? m_page.highDpiRowHeight : m_page.rowHeight;
    if (rowHeight > 0)
        SetRowHeight(rowHeight);
    SetAutoColumnSizing(m_page.autoColumnSizing);
    RemoveAllColumns();
    for (const SListPage::SColumn& column : std::as_const(m_page.columns)) {
        const int width = high && column.highDpiWidth > 0 ? column.highDpiWidth : column.width;
        AddColumn(column.caption, column.item, width, column.alignment, column.flag);
    }
    // The view is named after the columns exist, because stored widths are applied only to columns
    // the model already has.
    SetViewName(m_page.viewName);
    SetRowCount(0);
}

void CToolBarTableView::Destroy()
{
    if (!m_bCreated || m_bDestroyed)
        return;
    // The flag is set before saving, so the destructor's later call returns at once. The widths
    // are stored before the derived hook runs.
    m_bDestroyed = true;
    SaveColumnWidths();
    OnViewDestroy();
}

void CToolBarTableView::InitReportControl()
{
    m_wndReport->setFont(m_font);
    m_wndReport->setShowGrid(true);
    m_wndReport->setGridStyle(Qt::SolidLine);
    m_wndReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_wndReport->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_wndReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wndReport->setWordWrap(false);
    m_wndReport->setTextElideMode(Qt::ElideRight);
    // The view's own sorting stays off. The sectionClicked handler below tracks the order and asks
    // the model to sort.
    m_wndReport->setSortingEnabled(false);
    m_wndReport->verticalHeader()->hide();
    m_wndReport->horizontalHeader()->setSectionsClickable(true);
    m_wndReport->horizontalHeader()->setSortIndicatorShown(false);
    m_wndReport->horizontalHeader()->setHighlightSections(false);
    // Lists fill their width unless a view turns this off.
    m_wndReport->horizontalHeader()->setStretchLastSection(true);
    m_wndReport->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_wndReport->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    // This matches LoadColumnWidths, which ignores stored widths below 10.
    m_wndReport->horizontalHeader()->setMinimumSectionSize(10);
    connect(m_wndReport->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Each click on the same column turns the order around; a new column starts ascending.
        // The header keeps its own idea of the order, so the view's is the one that counts.
        m_eSortOrder =
            column == m_nSortColumn && m_eSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_nSortColumn = column;
        QHeaderView* header = m_wndReport->horizontalHeader();
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, m_eSortOrder);
        m_model->sort(column, m_eSortOrder);
    });
    connect(m_wndReport->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column) { UpdateCaptionCut(column); });
    SetRowHeight(40);
}

QTableView* CToolBarTableView::GetReportControl() const
{
    return m_wndReport;
}

bool CToolBarTableView::SelectRow(int row)
{
    // Returns false before Create, as well as for rows outside 0 to rowCount - 1.
    if (!m_wndReport || row < 0 || row >= m_model->rowCount())
        return false;
    const QModelIndex index = m_model->index(row, 0);
    // The selection is replaced by the whole row, which resets the tracked selection order to just
    // this row.
    m_wndReport->selectionModel()->setCurrentIndex(index,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_wndReport->scrollTo(index, QAbstractItemView::PositionAtTop);
    m_wndReport->setFocus();
    return true;
}

void CToolBarTableView::RedrawReport()
{
    if (!m_wndReport)
        return;
    m_model->RefreshCells();
    m_wndReport->viewport()->update();
}

bool CToolBarTableView::SendCommand(int id)
{
    // A derived OnToolCommand decides first; only a false result is announced.
    if (OnToolCommand(id))
        return true;
    Q_EMIT commandNotHandled(id);
    return false;
}

void CToolBarTableView::PostCommand(int id)
{
    // The timer has this view as its context, so the command is dropped if the view is deleted
    // before it fires.
    QTimer::singleShot(0, this, [this, id] { SendCommand(id); });
}

QString CToolBarTableView::GetItemText(int, int) const
{
    // The base holds no rows, so every cell is empty text.
    return QString();
}

QAction* CToolBarTableView::GetToolAction(int id) const
{
    if (!m_wndToolBar)
        return nullptr;
    const QList<QAction*> actions = m_wndToolBar->actions();
    for (QAction* action : actions) {
        // Actions carry their command id in data(), and the first match wins. The result is
        // nullptr before Create or for an id no button has.
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    }
    return nullptr;
}

QList<int> CToolBarTableView::GetSelectedRows() const
{
    if (!m_wndReport)
        return {};
    QList<int> current;
    const QModelIndexList selected = m_wndReport->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        current.append(index.row());
    // Sorting puts the rows without a known order from top to bottom. Example: order 7, 3 and
    // selection 3, 5, 7 give 7, 3, 5. After rows are inserted or removed the order is forgotten,
    // and the result is 3, 5, 7.
    std::sort(current.begin(), current.end());
    // The order of selection where it is still known, then the rest from the top.
    QList<int> rows;
    for (int row : m_selectionOrder) {
        if (current.contains(row) && !rows.contains(row))
            rows.append(row);
    }
    for (int row : current) {
        if (!rows.contains(row))
            rows.append(row);
    }
    return rows;
}

int CToolBarTableView::GetRowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

void CToolBarTableView::CloseMainWindow()
{
    // This acts only when the view sits inside another top-level window. The close waits for the
    // event loop, so the current command returns before the window starts closing.
    if (QWidget* top = window(); top && top != this)
        QTimer::singleShot(0, top, [top] { top->close(); });
}

bool CToolBarTableView::OnToolCommand(int id)
{
    // A closeCommand of 0 never matches, so such a page has no close command.
    if (id != 0 && id == m_page.closeCommand) {
        CloseMainWindow();
        return true;
    }
    // A described page takes its quiet commands and leaves the rest to the window that owns it;
    // a view without a description takes everything.
    return m_page.tools.isEmpty() || m_page.quietCommands.contains(id);
}

void CToolBarTableView::OnViewTimer(int) {}

void CToolBarTableView::OnItemButtonClick(int, int) {}

void CToolBarTableView::OnHyperlinkClick(int row, int item)
{
    CMessageBox::Information(this,
                             tr("Hyperlink Click : \n row %1 \n col %2 \n Hyperlink %3\n").arg(row).arg(item).arg(0));
}

void CToolBarTableView::OnRowRightClick(int, const QPoint&) {}

void CToolBarTableView::OnRowDoubleClick(int) {}

QAction* CToolBarTableView::AddToolButton(int id, const QString& captionAndTip, const QString& icon)
{
    const qsizetype lineBreak = captionAndTip.indexOf(QLatin1Char('\n'));
    const QString caption = lineBreak < 0 ? captionAndTip : captionAndTip.left(lineBreak);
    // Example: Open, a line break, then Open a file, gives the caption Open and the tip Open a
    // file. Text without a line break is used for both.
    const QString tip = lineBreak < 0 ? captionAndTip : captionAndTip.mid(lineBreak + 1);
    QAction* action = m_wndToolBar->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), caption);
    action->setToolTip(tip);
    // GetToolAction searches for the id stored in data().
    action->setData(id);
    action->setObjectName(QStringLiteral("command_%1").arg(id));
    // Toolbar clicks take the same path as SendCommand calls made from code, including the
    // announcement of unhandled commands.
    connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
    return action;
}

void CToolBarTableView::AddToolSeparator()
{
    m_wndToolBar->addSeparator();
}

void CToolBarTableView::SetToolButtonSize()
{
    const int size = CHighDpi::IsOn() ? 32 : 24;
    m_wndToolBar->setIconSize(QSize(size, size));
}

int CToolBarTableView::AddColumn(const QString& caption, int item, int width, int alignment, int flag)
{
    CReportModel::SColumn column;
    column.caption = caption;
    column.item = item;
    column.width = width;
    // Alignment 1 centres the column; any other value aligns it left.
    column.alignment = alignment == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
    column.flag = flag;
    const int index = m_model->AddColumn(column);
    // The width is set on the table first, and then the caption is checked against it.
    m_wndReport->setColumnWidth(index, width);
    UpdateCaptionCut(index);
    return index;
}

void CToolBarTableView::UpdateCaptionCut(int column)
{
    if (!m_wndReport || column < 0 || column >= m_model->columnCount())
        return;
    const QHeaderView* header = m_wndReport->horizontalHeader();
    // A caption counts as cut when its text plus 16 pixels exceeds the section. Example: 90 pixels
    // of text in a 100-pixel column give 106 > 100, so it is cut.
    m_model->SetCaptionCut(column, header->fontMetrics().horizontalAdvance(m_model->Column(column).caption) + 16 >
                                       header->sectionSize(column));
}

void CToolBarTableView::ClearSortIndicator()
{
    // With no sort column, the next click on any column sorts ascending.
    m_nSortColumn = -1;
    m_eSortOrder = Qt::AscendingOrder;
    if (m_wndReport)
        m_wndReport->horizontalHeader()->setSortIndicatorShown(false);
}

void CToolBarTableView::RemoveAllColumns()
{
    m_model->RemoveAllColumns();
}

void CToolBarTableView::SetViewName(const QString& name)
{
    // A blank name means widths are neither loaded nor saved.
    m_strViewName = name.trimmed();
    if (!m_strViewName.isEmpty())
        LoadColumnWidths();
}

void CToolBarTableView::SetAutoColumnSizing(bool on)
{
    m_wndReport->horizontalHeader()->setStretchLastSection(on);
}

void CToolBarTableView::SetRowHeight(int height)
{
    QHeaderView* rows = m_wndReport->verticalHeader();
    // Fixed mode gives every row the default height and stops row resizing. A minimum of 1 lets
    // heights below the style's minimum take effect.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(height);
}

void CToolBarTableView::SetRowCount(int count)
{
    m_model->SetRowCount(count);
}

void CToolBarTableView::InsertRows(int first, int count, const std::function<void()>& change)
{
    m_model->InsertRows(first, count, change);
}

void CToolBarTableView::RemoveRows(int first, int count, const std::function<void()>& change)
{
    m_model->RemoveRows(first, count, change);
}

void CToolBarTableView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Widths are measured once the table has its shown size and visible rows.
    WidenColumnsSoon();
}

void CToolBarTableView::WidenColumnsSoon()
{
    // At most one pass is pending, so several changes in one event-loop turn cost one
    // WidenColumns.
    if (m_bWidenPending || !m_wndReport)
        return;
    m_bWidenPending = true;
    QTimer::singleShot(0, this, &CToolBarTableView::WidenColumns);
}

void CToolBarTableView::WidenColumns()
{
    // The flag is cleared first, so a change made during this pass schedules another.
    m_bWidenPending = false;
    if (!m_wndReport || !m_model)
        return;
    QHeaderView* header = m_wndReport->horizontalHeader();
    // Room for the sort arrow a click on the caption shows.
    const int arrow = header->sectionsClickable() ? header->style()->pixelMetric(QStyle::PM_HeaderMarkSize) +
                                                        header->style()->pixelMetric(QStyle::PM_HeaderMargin)
                                                  : 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // The rows on screen only: a long list is read as it scrolls, never whole for a width.
        const auto* view = static_cast<const QAbstractItemView*>(m_wndReport);
        const int needed = std::max(header->sectionSizeHint(column) + arrow, view->sizeHintForColumn(column));
        // Columns are only widened, so a column the user made wider keeps its width.
        if (m_wndReport->columnWidth(column) < needed)
            m_wndReport->setColumnWidth(column, needed);
    }
}

void CToolBarTableView::timerEvent(QTimerEvent* event)
{
    // The ids are those of QObject::startTimer on this widget, and the base handler still runs
    // afterwards.
    OnViewTimer(event->timerId());
    QWidget::timerEvent(event);
}

QString CToolBarTableView::ColumnWidthKey() const
{
    // Each view name gets its own settings key: the ReportCol key, an underscore and the name.
    return CSettings::Key(EParam::ReportCol) + QLatin1Char('_') + m_strViewName;
}

void CToolBarTableView::LoadColumnWidths()
{
    const QString stored = m_settings.Get(ColumnWidthKey(), QString());
    if (stored.isEmpty())
        return;
    // Widths are stored each followed by a comma, so the last field is empty and toInt rejects it.
    const QStringList fields = stored.split(QLatin1Char(','));
    const int columns = m_model->columnCount();
    // Missing fields leave the later columns as they are; extra fields are ignored.
    for (int i = 0; i < columns && i < fields.size(); ++i) {
        bool ok = false;
        const int width = fields.at(i).trimmed().toInt(&ok);
        // Empty, unreadable and tiny widths leave the column as the view made it.
        if (ok && width > 9)
            m_wndReport->setColumnWidth(i, width);
    }
}

void CToolBarTableView::SaveColumnWidths()
{
    if (m_strViewName.isEmpty() || !m_model)
        return;
    QString text;
    for (int i = 0; i < m_model->columnCount(); ++i)
        text += QString::number(m_wndReport->columnWidth(i)) + QLatin1Char(',');
    m_settings.Set(ColumnWidthKey(), text);
}
