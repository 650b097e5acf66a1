/*
 * Drives the camera list page. A CDeviceSessionList holds one session per row, and its added,
 * removed and changed signals insert, remove or repaint rows while the no-camera hint follows the
 * row count. Search runs the modal search window and merges its answers into that list. Cell
 * clicks either go to the session (connect, auto-connect flag, settings dialog) or are handed to
 * IDeviceActions; browse and share are queued until the click has returned. Patient bindings are
 * read from the photo road into m_bound on a three-second timer, on each filed photo and on each
 * new session, and the list is redrawn only when they differ.
 */
#include "CDeviceListView.h"

#include "core/CHttpState.h"
#include "core/CPhotoRoad.h"
#include "device/CDeviceCodec.h"
#include "device/CDeviceSearchWnd.h"
#include "device/CDeviceSession.h"
#include "device/CDeviceSessionList.h"
#include "device/CDeviceSetDlg.h"
#include "device/IDeviceActions.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CReportModel.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

CDeviceListView::CDeviceListView(CSettings& settings, const SDevicePieces& pieces, IDeviceActions& actions,
                                 QWidget* parent)
    : CToolBarTableView(settings, parent), m_pieces(pieces), m_actions(actions)
{
    setObjectName(QStringLiteral("CDeviceListView"));
    // Parented to the page, so the session list is deleted with it.
    m_sessions = new CDeviceSessionList(pieces, this);
    // Rows follow the list's indices exactly: every cell callback uses its row number directly as
    // a session index.
    connect(m_sessions, &CDeviceSessionList::sessionAdded, this, [this](int index) {
        InsertRows(index, 1);
        UpdateNoCameraHint();
    });
    connect(m_sessions, &CDeviceSessionList::sessionRemoved, this, [this](int index) {
        RemoveRows(index, 1);
        UpdateNoCameraHint();
    });
    // A session's change repaints its own row only.
    connect(m_sessions, &CDeviceSessionList::sessionChanged, this, [this](CDeviceSession* session) {
        // A change that arrives before the model exists is skipped. The row is found by pointer
        // because indices shift as sessions come and go.
        if (GetModel())
            GetModel()->RefreshRow(RowOf(session));
    });
    // Connected after the insert above, and Qt calls slots in connection order, so the new row
    // already exists when the bindings are redrawn.
    connect(m_sessions, &CDeviceSessionList::sessionAdded, this, &CDeviceListView::RefreshBindings);
    // A patient record bound elsewhere (its dialog) shows here within a few seconds; every photo
    // filed says which camera it came from, and reads the binding again too.
    auto* bindings = new QTimer(this);
    bindings->setInterval(3000);
    connect(bindings, &QTimer::timeout, this, &CDeviceListView::RefreshBindings);
    bindings->start();
    connect(&pieces.road, &CPhotoRoad::cameraFiled, this, &CDeviceListView::RefreshBindings);
}

CDeviceListView::~CDeviceListView()
{
    Destroy();
}

SListPage CDeviceListView::Page() const
{
    SListPage page;
    page.viewName = QStringLiteral("CDeviceView");
    page.tools = {
        {CmdSearch, tr("Search device\nSearch device"), QStringLiteral("search")},
        SListPage::Separator(),
        {CmdExit, tr("Logout\nExit"), QStringLiteral("exit")},
    };
    page.rowHeight = 33;
    page.highDpiRowHeight = 45;
    page.autoColumnSizing = false;
    page.plainItemText = true;
    // Columns are in display order, which is not EItem order: Patient is fourth here though
    // ItemPatient is last. Clicks are mapped back from column to item through ItemOfColumn.
    page.columns = {
        {tr("Status"), ItemStatus, 100, 120, 0, 0},
        {tr("ID"), ItemCode, 100, 150, 1, 0},
        {tr("Name"), ItemName, 100, 150, 0, 0},
        {tr("Patient"), ItemPatient, 150, 200, 0, 0},
        {tr("Auto Connect"), ItemAutoConnect, 80, 100, 1, 0},
        {tr("Operation"), ItemOperation, 80, 100, 1, 0},
        {tr("Browse photos"), ItemBrowse, 80, 100, 1, 0},
        {tr("Directory"), ItemDirectory, 80, 100, 1, 0},
        {tr("ScreenShare"), ItemShare, 80, 100, 1, 0},
        {tr("Connection Info"), ItemInfo, 150, 200, 0, 1},
    };
    page.closeCommand = CmdExit;
    return page;
}

bool CDeviceListView::OnToolCommand(int id)
{
    // Only search is handled here; exit and any other command go to the base view.
    if (id == CmdSearch) {
        Search();
        return true;
    }
    return CToolBarTableView::OnToolCommand(id);
}

QString CDeviceListView::NoCameraText()
{
    // %1 is the discovery port, which the search also broadcasts to by default, so the text names
    // the port the firewall has to pass.
    return tr("No camera found. Check that the camera is switched on and joined to the same Wi-Fi network as "
              "this computer, and that the firewall lets the cameras' answers from UDP port %1 through. Then "
              "search again.")
        .arg(CDeviceCodec::kDiscoveryPort);
}

void CDeviceListView::InitReportControl()
{
    // The base builds the table first; the hint needs its viewport.
    CToolBarTableView::InitReportControl();
    // In the middle of the empty list, where the rows would be; clicks go through to the list.
    m_pNoCamera = new QLabel(NoCameraText(), GetReportControl()->viewport());
    m_pNoCamera->setObjectName(QStringLiteral("noCameraHint"));
    m_pNoCamera->setWordWrap(true);
    m_pNoCamera->setAlignment(Qt::AlignCenter);
    // A few lines of a readable width.
    m_pNoCamera->setMinimumWidth(420);
    m_pNoCamera->setMaximumWidth(560);
    m_pNoCamera->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The layout on the viewport keeps the hint centred as the list is resized.
    auto* layout = new QVBoxLayout(GetReportControl()->viewport());
    // The hint never asks the list for room of its own.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(m_pNoCamera, 0, Qt::AlignCenter);
    // Hidden at first, since no search has yet found nothing.
    UpdateNoCameraHint();
    // Plain clicks drive the icon cells (auto-connect, share); an invalid index is ignored.
    connect(GetReportControl(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OnCellClicked(index.row(), GetModel()->ItemOfColumn(index.column()));
    });
}

void CDeviceListView::OnViewDestroy()
{
    // The sessions end with the page; their keep-alive timers stop with them.
    m_sessions->disconnect(this);
}

void CDeviceListView::Search()
{
    // The search window is modal; a second request while it runs is the same search.
    if (m_bSearching)
        return;
    m_bSearching = true;
    Q_EMIT searchRequested();
    // The page may be deleted while the modal window runs its own event loop, so the guard is
    // checked before any member is touched afterwards.
    QPointer<CDeviceListView> self(this);
    CDeviceSearchWnd wnd(this);
    // Zero keeps the window's own default port.
    if (m_nSearchPort > 0)
        wnd.SetSearchPort(m_nSearchPort);
    const int result = CMessageBox::Exec(wnd);
    if (!self)
        return;
    // Cleared even when the search was cancelled, so the next search can start.
    m_bSearching = false;
    // Esc gives Rejected: the answers so far are dropped and the rows stay as they were.
    if (result != QDialog::Accepted)
        return;
    // The hint also needs zero sessions. For example, a search with no answers while two cameras
    // are still listed from before leaves the hint hidden.
    m_bSearchedEmpty = wnd.Results().isEmpty();
    m_sessions->MergeSearchResults(wnd.Results(), wnd.OtherAddresses());
    UpdateNoCameraHint();
    RedrawReport();
    Q_EMIT searchMerged();
}

void CDeviceListView::UpdateNoCameraHint()
{
    // Null until InitReportControl builds it, and session signals may arrive before then.
    if (m_pNoCamera)
        m_pNoCamera->setVisible(m_bSearchedEmpty && m_sessions->Count() == 0);
}

int CDeviceListView::RowOf(const CDeviceSession* session) const
{
    // A linear search by pointer; -1 when the session is no longer listed.
    for (int i = 0; i < m_sessions->Count(); ++i) {
        if (m_sessions->At(i) == session)
            return i;
    }
    return -1;
}

QString CDeviceListView::GetItemText(int row, int item) const
{
    const CDeviceSession* session = m_sessions->At(row);
    // A null session gives an empty cell.
    if (!session)
        return QString();
    switch (item) {
    case ItemStatus:
        return QStringLiteral("  ") + session->StatusText();
    case ItemCode:
        return session->Code();
    case ItemName:
        return session->Name();
    // A camera that cannot be used has nothing to connect, browse or open.
    case ItemOperation:
        return session->IsUsable() ? session->ConnectCaption() : QString();
    case ItemBrowse:
        return session->IsUsable() ? tr("Browse photos") : QString();
    case ItemDirectory:
        return session->IsUsable() ? tr("Directory") : QString();
    case ItemInfo:
        return session->InfoText();
    case ItemPatient:
        return PatientText(session->Code());
    default:
        return QString();
    }
}

QString CDeviceListView::PatientText(const QString& code) const
{
    // Keys are upper-cased in RefreshBindings and here, so the lookup ignores case: a session
    // coded "cam1" finds the binding stored under "CAM1".
    const auto it = m_bound.constFind(code.toUpper());
    if (it != m_bound.cend())
        return it.value();
    return tr("Not filed to a patient");
}

void CDeviceListView::RefreshBindings()
{
    // A fresh map each time, so a binding removed elsewhere also disappears here.
    QHash<QString, QString> bound;
    for (int row = 0; row < m_sessions->Count(); ++row) {
        const CDeviceSession* session = m_sessions->At(row);
        // A session without a code is skipped. A camera with no bound patient gets no entry and
        // shows the fallback text.
        if (!session || session->Code().isEmpty())
            continue;
        if (const std::optional<CTablePatient> patient = m_pieces.road.BoundPatient(session->Code()))
            bound.insert(session->Code().toUpper(),
                         QStringLiteral("%1 (%2)").arg(patient->m_strName, patient->m_strID));
    }
    // The timer calls this every three seconds; the list is repainted only when a binding actually
    // changed.
    if (bound == m_bound)
        return;
    m_bound = bound;
    RedrawReport();
}

void CDeviceListView::ReloadNames()
{
    m_sessions->ReloadNames();
    // A renamed camera's patients are bound by its new name.
    RefreshBindings();
}

void CDeviceListView::ShowNote(const QString& text)
{
    // Created on first use and reused for later notes.
    if (!m_pNotice)
        m_pNotice = new CNotice(this);
    m_pNotice->Show(text, QPixmap(), 30000);
    m_pNotice->AddButton(tr("OK"), {});
}

void CDeviceListView::FillRowMenu(QMenu& menu, int row)
{
    const CDeviceSession* session = m_sessions->At(row);
    // Unusable cameras get no entries, so OnRowRightClick shows no menu for them.
    if (!session || !session->IsUsable())
        return;
    // Captured by value: the actions run after the menu closes, when this row number may belong to
    // another session.
    const QString code = session->Code();
    QAction* bind = menu.addAction(tr("Bind to a patient..."));
    bind->setObjectName(QStringLiteral("bindCamera"));
    connect(bind, &QAction::triggered, this, [this, code] {
        // The bindings are read again only when the action reports success.
        if (m_actions.BindCamera(code, this))
            RefreshBindings();
    });
    QAction* unbind = menu.addAction(tr("Unbind (file to no patient)"));
    unbind->setObjectName(QStringLiteral("unbindCamera"));
    // Offered only when the last read of bindings found a patient for this camera.
    unbind->setEnabled(m_bound.contains(code.toUpper()));
    connect(unbind, &QAction::triggered, this, [this, code] {
        if (m_actions.UnbindCamera(code))
            RefreshBindings();
    });
}

void CDeviceListView::OnRowRightClick(int row, const QPoint& globalPos)
{
    // A right-click below the last row gives a negative row.
    if (row < 0)
        return;
    QMenu menu(this);
    FillRowMenu(menu, row);
    if (!menu.isEmpty())
        menu.exec(globalPos);
}

QIcon CDeviceListView::Icon(EIcon icon)
{
    // One file name per EIcon, in its order, so the enum value indexes the table. For example,
    // IconBusy (4) gives ":/icons/device-busy.svg".
    static const char* const names[IconCount] = {
        "auto-off",    "auto-on",      "device-disconnected", "device-connected",
        "device-busy", "screen-share", "screen-share-pressed"};
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(names[icon])));
}

QIcon CDeviceListView::GetItemIcon(int row, int item) const
{
    const CDeviceSession* session = m_sessions->At(row);
    if (!session)
        return QIcon();
    switch (item) {
    case ItemStatus:
        // Only Connected and Busy have their own icons; any other status shows the disconnected
        // one.
        if (session->Status() == CDeviceSession::StatusConnected)
            return Icon(IconConnected);
        return Icon(session->Status() == CDeviceSession::StatusBusy ? IconBusy : IconDisconnected);
    case ItemAutoConnect:
        return Icon(session->AutoConnect() ? IconAutoOn : IconAutoOff);
    case ItemShare:
        return Icon(IconShare);
    default:
        return QIcon();
    }
}

CToolBarTableView::EItemKind CDeviceListView::GetItemKind(int row, int item) const
{
    const CDeviceSession* session = m_sessions->At(row);
    switch (item) {
    case ItemName:
        // A camera that cannot be used has no settings to open.
        return session && session->IsUsable() ? ItemHyperlink : ItemText;
    case ItemOperation:
    case ItemBrowse:
    case ItemDirectory:
        // Buttons appear only for usable cameras; a null session also falls through to plain text.
        return session && session->IsUsable() ? ItemButton : ItemText;
    default:
        return ItemText;
    }
}

void CDeviceListView::OnItemButtonClick(int row, int item)
{
    CDeviceSession* session = m_sessions->At(row);
    // Matches GetItemKind: an unusable row has no buttons, so a click there does nothing.
    if (!session || !session->IsUsable())
        return;
    switch (item) {
    case ItemOperation:
        // The row repaints through the session's changed signal.
        session->ToggleConnection();
        break;
    case ItemBrowse:
        // Deferred, because browsing opens a window while the list is still handling the click.
        PostRowRequest(row, RequestBrowse);
        break;
    case ItemDirectory: {
        const QString folder = m_pieces.http.DeviceFolder(session->Code());
        // On failure the native path is shown, so staff can still find the folder by hand.
        if (!m_actions.OpenFolder(folder))
            CMessageBox::Information(
                this,
                tr("No file manager on this desktop can show the folder %1.").arg(QDir::toNativeSeparators(folder)));
        break;
    }
    default:
        break;
    }
}

void CDeviceListView::OnCellClicked(int row, int item)
{
    CDeviceSession* session = m_sessions->At(row);
    if (!session)
        return;
    // Auto-connect toggles only for usable cameras, but screen share is posted for any row.
    if (item == ItemAutoConnect && session->IsUsable()) {
        // Stores the flag; it does not connect.
        session->SetAutoConnectFlag(!session->AutoConnect());
    } else if (item == ItemShare) {
        PostRowRequest(row, RequestShare);
    }
}

void CDeviceListView::PostRowRequest(int row, int request)
{
    // The row is carried as its session, so a row that leaves the list meanwhile is simply gone.
    QPointer<CDeviceSession> session(m_sessions->At(row));
    // A zero-delay single shot runs after the current event has finished; the QPointer is null by
    // then if the session was deleted in between.
    QTimer::singleShot(0, this, [this, session, request] {
        if (session)
            OnRowRequest(session, request);
    });
}

void CDeviceListView::OnRowRequest(CDeviceSession* session, int request)
{
    // The row is looked up again because rows may have shifted since the click.
    const int row = RowOf(session);
    if (row < 0)
        return;
    if (request == RequestBrowse)
        m_actions.BrowseCamera(session->Code(), this);
    else if (request == RequestShare)
        m_actions.ShareScreen(*m_sessions, row);
}

void CDeviceListView::OnHyperlinkClick(int row, int item)
{
    CDeviceSession* session = m_sessions->At(row);
    // Only the name cell is a link, and only for usable cameras.
    if (item != ItemName || !session || !session->IsUsable())
        return;
    // The dialog runs its own event loop, during which the session may be removed.
    QPointer<CDeviceSession> guard(session);
    CDeviceSetDlg dialog(m_pieces.names, m_pieces.cameras, session->Code(), session->Name(), session->AutoConnect(),
                         this);
    // The new name and flag reach the session only on OK, and only if it still exists.
    if (CMessageBox::Exec(dialog) == QDialog::Accepted && guard)
        guard->ApplySettings(dialog.Name(), dialog.AutoConnect());
}
