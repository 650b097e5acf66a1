/*
 * Builds and runs the main window: a scrolling shortcut panel on the left, and a caption bar over
 * the CMainView workspace on the right, with a status bar holding the photo service, practice
 * server and backup panes. The constructor wires the window to CMainData's pieces. Practice
 * changes refresh the patient and device lists, each camera photo raises a notice with a move
 * action, account changes reapply rights, and Ctrl+Z undoes through the shared last action.
 * Shortcut clicks reach OnShortcut, which either switches the view's page and caption or opens a
 * modal dialog or the settings sheet. Closing goes through EClosing: an optional question while
 * cameras are connected, then a poll that waits for running uploads up to a deadline before the
 * real close emits closed().
 */
#include "CMainFrame.h"

#include "app/CMainData.h"
#include "app/CMainView.h"
#include "app/CWindowActions.h"
#include "audit/CAuditLog.h"
#include "audit/CLogoffSettingsBox.h"
#include "audit/CSessionAccount.h"
#include "backup/CBackupScheduler.h"
#include "backup/CBackupSettingsBox.h"
#include "base/CProductTitle.h"
#include "core/CPhotoRoad.h"
#include "db/CTablePatient.h"
#include "device/CDeviceDirView.h"
#include "device/CDeviceListView.h"
#include "device/CDeviceSessionList.h"
#include "export/CExportSettingsBox.h"
#include "filing/CMoveFlow.h"
#include "filing/CTrashDialog.h"
#include "filing/CTrashSettingsBox.h"
#include "filing/CUnfiledDialog.h"
#include "patients/CAccountListView.h"
#include "patients/CPatientListView.h"
#include "settings/CPracticeSettingsBox.h"
#include "settings/CSettingsSheet.h"
#include "settings/CTabPageQRCode.h"
#include "settings/CTabPageSystemSet.h"
#include "widgets/CCommandGate.h"
#include "widgets/CHighDpi.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CUndoFlow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// Colour of the caption and port-label runs in StatusMarkup; the state and number runs take the
// colour the caller passes.
const char* const kStatusCaptionColor = "#365f91";
// Colour names put straight into the span's style; kRed also colours the practice-offline pane.
const char* const kGreen = "Green";
const char* const kRed = "Red";
// File-scope wait used by every CloseOnceUploadsEnd in the process; SetUploadWaitMs replaces it
// for all later closes, not just this window's.
int g_uploadWaitMs = CMainFrame::kUploadWaitMs;
} // namespace

// The sessions callback defers the lookup to GetSessions, which reads m_pView; it is only usable
// once the view has been built further down this constructor.
CMainFrame::CMainFrame(CMainData& data, int firstHttpPort, QWidget* parent)
    : QMainWindow(parent), m_data(data),
      m_actions(std::make_unique<CWindowActions>(data, [this]() -> CDeviceSessionList& { return GetSessions(); }))
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(CProductTitle::Text());
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillmark.svg")));

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1280 x 800 work area is assumed so the sizing below still has
    // numbers.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize size = InitialSize(work.size());
    resize(size);
    // Centres the window on the work area, which can have an offset origin on a second monitor or
    // beside a taskbar.
    move(work.center() - QPoint(size.width() / 2, size.height() / 2));
    setMinimumSize(800, 500);

    auto* outer = new QSplitter(Qt::Horizontal, this);
    outer->setObjectName(QStringLiteral("outerSplitter"));
    outer->setChildrenCollapsible(false);
    // The panel scrolls rather than make the window taller than a laptop's screen.
    auto* shortcuts = new QScrollArea(this);
    shortcuts->setObjectName(QStringLiteral("shortcutScroll"));
    shortcuts->setFrameShape(QFrame::NoFrame);
    shortcuts->setWidgetResizable(true);
    shortcuts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shortcuts->setWidget(CreateShortcutPanel());
    // Horizontal scrolling is off, so the minimum width must hold the whole panel; the extra 16
    // pixels leave room beside the buttons.
    shortcuts->setMinimumWidth(shortcuts->widget()->sizeHint().width() + 16);
    outer->addWidget(shortcuts);

    auto* right = new QWidget(outer);
    right->setObjectName(QStringLiteral("rightColumn"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(CreateCaptionBar());
    m_pView = new CMainView(m_data, *m_actions, m_actions->PhotoWindows(), right);
    // The patient list gets the same photo actions the window's other pages use.
    m_pView->GetPatientList()->SetPhotoActions(&m_actions->PhotoActions());
    rightLayout->addWidget(m_pView, 1);
    outer->addWidget(right);
    // Only the right column takes extra width when the window grows.
    outer->setStretchFactor(0, 0);
    outer->setStretchFactor(1, 1);
    const int left = CHighDpi::IsOn() ? 144 : 110;
    // The left column starts at 110 (144 with high DPI) and the right gets the rest, at least 100:
    // a 1000-wide window gives 110 and 890.
    outer->setSizes({left, qMax(100, size.width() - left)});
    setCentralWidget(outer);

    // Another PC added, changed or deleted patients: the list shows it (a burst refreshes once).
    auto* patientsRefresh = new QTimer(this);
    patientsRefresh->setSingleShot(true);
    // Each patientsChanged restarts the single-shot timer, so ten signals within 150 ms end in one
    // Refresh 150 ms after the last.
    patientsRefresh->setInterval(150);
    connect(patientsRefresh, &QTimer::timeout, this, [this] {
        // The view may have no patient list, so both practice handlers check for null before
        // acting.
        if (CPatientListView* patients = m_pView->GetPatientList())
            patients->Refresh();
    });
    connect(&m_data.Practice(), &CPracticeLink::patientsChanged, patientsRefresh, qOverload<>(&QTimer::start));
    // Another PC renamed a camera: its row shows the new name and the patients bound by it.
    connect(&m_data.Practice(), &CPracticeLink::camerasChanged, this, [this] {
        if (CDeviceListView* devices = m_pView->GetDeviceList())
            devices->ReloadNames();
    });

    // Built before the copy-failure handler and the HTTP start, since both write into
    // m_pStatusPane.
    CreateStatusBar();
    // A photo the camera stored but that could not be filed under its bound patient.
    connect(&m_data.Photos(), &CPhotoNotifier::patientCopyFailed, this,
            [this](const QString& path, const QString& patientId, const QString& reason) {
                if (m_pStatusPane)
                    m_pStatusPane->setText(StatusMarkup(tr("Service Status") + QLatin1Char(':'), QLatin1String(kRed),
                                                        CopyFailedText(path, patientId, reason), 0, QString()));
            });
    // The service starts after the status bar exists, so its first status has a pane to land in.
    StartHttpService(firstHttpPort);
    StartBackupSchedule();
    // Deletions older than the kept days go for good: at the start, then every hour.
    m_data.TrashExpiry().Start();
    // setChecked does not emit idClicked, so no page switch runs here; the caption bar already
    // shows the first shortcut, which is the camera item.
    if (QAbstractButton* first = m_pShortcuts->button(CmdDevices))
        first->setChecked(true);
    connect(&m_data.Account(), &CSessionAccount::changed, this, &CMainFrame::ApplyRights);
    // Applied once now and again on each account change.
    ApplyRights();
    // Each camera photo that arrives says where it was filed, with a way to file it elsewhere.
    m_pArrival = new CNotice(this);
    m_pArrival->setObjectName(QStringLiteral("arrivalNotice"));
    connect(&m_data.PhotoRoad(), &CPhotoRoad::arrived, this, &CMainFrame::OnPhotoArrived);
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    // Ctrl+Z takes back the last move or delete, wherever it was made.
    connect(undo, &QShortcut::activated, this, [this] { CUndoFlow::UndoLast(m_data.LastAction(), this, m_pArrival); });
    // Closing cleared the bindings: the camera page says so once.
    if (m_data.Settings().GetInt(EParam::BindingsCleared, 0) == 1) {
        m_data.Settings().SetInt(EParam::BindingsCleared, 0);
        if (CDeviceListView* devices = m_pView->GetDeviceList())
            devices->ShowNote(tr("When Quillmark closed, the cameras were unbound from their patients: until a "
                                 "camera is bound again, its photos are not filed to a patient. Right-click a camera "
                                 "to bind it to the patient in the chair."));
    }
}

// Builds the notice for one arrived photo: whether and where it was filed, a small preview and a
// button to move it.
void CMainFrame::OnPhotoArrived(const QString& code, const QString& path, const QString& patientId)
{
    QString text;
    if (patientId.isEmpty()) {
        text = tr("A photo from camera %1 arrived. It is not filed to a patient.").arg(code);
    } else {
        text =
            tr("A photo from camera %1 arrived and was filed to %2.").arg(code, m_data.Mover().PatientLabel(patientId));
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // An unreadable size leaves the reader unscaled; a failed read gives a null image and so an
    // empty thumbnail.
    if (size.isValid())
        reader.setScaledSize(size.scaled(128, 96, Qt::KeepAspectRatio));
    const QPixmap thumbnail = QPixmap::fromImage(reader.read());
    m_pArrival->Show(text, thumbnail, 8000);
    // The path is captured by value, so the button moves this one photo even after later arrivals
    // have replaced the notice's text.
    m_pArrival->AddButton(tr("Move to another patient…"), [this, path] {
        CMoveFlow::Run(m_data.Mover(), m_data.Database(), {path}, this, m_pArrival);
    });
}

// Records that bindings existed before clearing them, so the next start can show the camera page's
// note, then stops the HTTP service.
CMainFrame::~CMainFrame()
{
    // Cameras are bound to patients for this run only; the next start says they were unbound.
    if (CTablePatient::AnyBinding(m_data.Database()))
        m_data.Settings().SetInt(EParam::BindingsCleared, 1);
    // The clear is given the keys of every camera in Cameras().All().
    CTablePatient(m_data.Database()).ClearBindingsAtClose(m_data.Cameras().All().keys());
    if (m_pHttp)
        m_pHttp->Stop();
}

QString CMainFrame::CopyFailedText(const QString& path, const QString& patientId, const QString& reason)
{
    // The path is shown with the platform's separators, for example backslashes on Windows.
    return tr("The photo %1 could not be filed for patient %2: %3")
        .arg(QDir::toNativeSeparators(path), patientId, reason);
}

// Worked examples: a 1920 x 1040 area gives 1066 x 720; 1366 x 728 gives 1000 x 720; 900 x 600
// gives 890 x 590, since both minimums are larger than the area.
QSize CMainFrame::InitialSize(const QSize& workArea)
{
    int width = qMax(workArea.width() * 5 / 9, 1000);
    int height = qMax(workArea.height() * 3 / 5, 720);
    if (workArea.width() < width)
        width = workArea.width() - 10;
    if (workArea.height() < height)
        height = workArea.height() - 10;
    return QSize(width, height);
}

QList<CMainFrame::SShortcut> CMainFrame::Shortcuts()
{
    // The order is the panel's order, and CreateCaptionBar shows the first item; each text's first
    // line is the button label and its second is the tooltip.
    return {
        {CmdDevices, tr("WIFI Camera\nWIFI Camera"), QStringLiteral("camera")},
        {CmdPhotos, tr("Photos\nDevices"), QStringLiteral("photos")},
        {CmdPatients, tr("Patient manage\nPatient manage"), QStringLiteral("patients")},
        {CmdAccounts, tr("Account\nAccount"), QStringLiteral("accounts")},
        {CmdSettings, tr("Settings\nSettings"), QStringLiteral("settings")},
        {CmdAudit, tr("Audit trail\nWho did what, and when"), QStringLiteral("audit")},
        {CmdUnfiled, tr("Unfiled photos\nCamera photos filed to no patient"), QStringLiteral("unfiled")},
        {CmdTrash, tr("Trash\nDeleted photos and patients, to restore"), QStringLiteral("trash")},
    };
}

namespace {
QString FirstLine(const QString& text)
{
    // Everything before the first newline, or the whole text when there is none.
    return text.section(QLatin1Char('\n'), 0, 0);
}
QString SecondLine(const QString& text)
{
    const QString second = text.section(QLatin1Char('\n'), 1, 1);
    // An item without a second line uses its label as the tooltip too.
    return second.isEmpty() ? FirstLine(text) : second;
}
} // namespace

QWidget* CMainFrame::CreateShortcutPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("shortcutPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(6);
    // The panel's one group and its caption.
    auto* caption = new QLabel(tr("Propertys"), panel);
    caption->setObjectName(QStringLiteral("shortcutGroupCaption"));
    layout->addWidget(caption);
    m_pShortcuts = new QButtonGroup(this);
    // Non-exclusive, so clicks on the non-checkable items leave the marks alone; OnShortcut sets
    // the marks itself.
    m_pShortcuts->setExclusive(false);
    // Eight items fit a laptop's screen in either language.
    const int iconSize = CHighDpi::IsOn() ? 60 : 40;
    for (const SShortcut& item : Shortcuts()) {
        auto* button = new QToolButton(panel);
        // The object name carries the numeric command, for example shortcut_32779 for the camera
        // item.
        button->setObjectName(QStringLiteral("shortcut_%1").arg(item.command));
        button->setText(FirstLine(item.text));
        button->setToolTip(SecondLine(item.text));
        button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(item.icon)));
        button->setIconSize(QSize(iconSize, iconSize));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAutoRaise(true);
        // Settings opens a sheet and never becomes the marked item.
        button->setCheckable(item.command != CmdSettings && item.command != CmdTrash && item.command != CmdUnfiled);
        // The button's id is its command, so idClicked hands OnShortcut the command directly.
        m_pShortcuts->addButton(button, item.command);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    connect(m_pShortcuts, &QButtonGroup::idClicked, this, &CMainFrame::OnShortcut);
    return panel;
}

QWidget* CMainFrame::CreateCaptionBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("captionBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    m_pCaptionIcon = new QLabel(bar);
    m_pCaptionIcon->setObjectName(QStringLiteral("captionIcon"));
    m_pCaptionText = new QLabel(bar);
    m_pCaptionText->setObjectName(QStringLiteral("captionText"));
    layout->addWidget(m_pCaptionIcon);
    layout->addWidget(m_pCaptionText, 1);
    // The first shortcut's caption is shown before any item is chosen.
    SetCaption(Shortcuts().constFirst());
    return bar;
}

void CMainFrame::SetCaption(const SShortcut& item)
{
    const int size = CHighDpi::IsOn() ? 32 : 24;
    // The icon is rendered at the window's device pixel ratio, so it stays sharp on scaled
    // screens.
    m_pCaptionIcon->setPixmap(
        QIcon(QStringLiteral(":/icons/%1.svg").arg(item.icon)).pixmap(QSize(size, size), devicePixelRatioF()));
    m_pCaptionText->setText(FirstLine(item.text));
}

QString CMainFrame::GetCaption() const
{
    return m_pCaptionText->text();
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    m_pStatusPane = new QLabel(QStringLiteral(" "), bar);
    m_pStatusPane->setObjectName(QStringLiteral("statusPane"));
    m_pStatusPane->setTextFormat(Qt::RichText);
    m_pStatusPane->setAccessibleName(tr("Application Status"));
    bar->addWidget(m_pStatusPane, 1);
    // Shown while the practice server cannot be reached: photos still come in and wait to be filed.
    m_pPracticePane = new QLabel(PracticeOfflineText(), bar);
    m_pPracticePane->setObjectName(QStringLiteral("practicePane"));
    m_pPracticePane->setStyleSheet(QStringLiteral("color:%1; font-weight:bold").arg(QLatin1String(kRed)));
    // The pane starts from the watch's current state and then follows each onlineChanged.
    m_pPracticePane->setVisible(!m_data.Watch().IsOnline());
    bar->addPermanentWidget(m_pPracticePane);
    connect(&m_data.Watch(), &CPracticeWatch::onlineChanged, m_pPracticePane,
            [this](bool online) { m_pPracticePane->setVisible(!online); });
    m_pPublisherPane = new QLabel(tr("Quillmark"), bar);
    m_pPublisherPane->setObjectName(QStringLiteral("publisherPane"));
    bar->addPermanentWidget(m_pPublisherPane);
}

QString CMainFrame::PracticeOfflineText()
{
    return tr("Practice server offline");
}

// Escapes the caption, text and port label, then wraps all of it in bold; "Service Status:",
// green, "Started" and 8080 give a caption run, a green "&nbsp;Started" run, ten non-breaking
// spaces and the label in the caption colour, then a green "&nbsp;8080".
QString CMainFrame::StatusMarkup(const QString& caption, const QString& color, const QString& text, int port,
                                 const QString& portLabel)
{
    const QString run = QStringLiteral("<span style=\"color:%1\">%2</span>");
    QString markup = QStringLiteral("<b>") + run.arg(QLatin1String(kStatusCaptionColor), caption.toHtmlEscaped()) +
                     QStringLiteral(" ") + run.arg(color, QStringLiteral("&nbsp;") + text.toHtmlEscaped());
    if (port > 0) {
        markup += run.arg(QLatin1String(kStatusCaptionColor),
                          QStringLiteral("&nbsp;").repeated(10) + portLabel.toHtmlEscaped()) +
                  QStringLiteral(" ") + run.arg(color, QStringLiteral("&nbsp;") + QString::number(port));
    }
    return markup + QStringLiteral("</b>");
}

void CMainFrame::SetStatus(const QString& color, const QString& text, int port)
{
    // Calls that come before CreateStatusBar are dropped.
    if (!m_pStatusPane)
        return;
    m_pStatusPane->setText(
        StatusMarkup(tr("Service Status") + QLatin1Char(':'), color, text, port, tr("Port") + QStringLiteral(": ")));
}

void CMainFrame::StartHttpService(int firstPort)
{
    SetStatus(QLatin1String(kGreen), tr("Starting up..."));
    // The service is a child of the window, so Qt deletes it with the window after the destructor
    // has stopped it.
    m_pHttp = new CHttpService(m_data.HttpPieces(), this);
    connect(m_pHttp, &CHttpService::statusChanged, this, &CMainFrame::OnHttpStatus);
    m_pHttp->Start(firstPort);
    // Shows the state Start left behind, whether or not it emitted statusChanged.
    OnHttpStatus(m_pHttp->Status(), m_pHttp->Port());
}

void CMainFrame::StartBackupSchedule()
{
    m_pBackupPane = new QLabel(statusBar());
    m_pBackupPane->setObjectName(QStringLiteral("backupPane"));
    // Hidden until the scheduler reports a non-empty status text.
    m_pBackupPane->setVisible(false);
    // After the stretching service pane, so it sits right of it, before the publisher.
    statusBar()->addWidget(m_pBackupPane);
    m_pBackup = new CBackupScheduler(m_data.Settings(), m_data.Folders(), this);
    connect(m_pBackup, &CBackupScheduler::statusChanged, this, [this](const QString& text) {
        m_pBackupPane->setText(text);
        m_pBackupPane->setVisible(!text.isEmpty());
    });
    // Shown once the window is up, never from inside the constructor.
    connect(m_pBackup, &CBackupScheduler::staleWarning, this, [this](const QString& text) {
        // Deferred to the event loop, so a warning raised while the window is still being built
        // waits until it can be shown.
        QTimer::singleShot(0, this, [this, text] { CMessageBox::Warning(this, text); });
    });
    connect(m_pBackup, &CBackupScheduler::finished, this, [this](bool ok) {
        // Every finished backup goes into the audit trail, as done or failed.
        m_data.Audit().Record(CAuditAction::BackupMade, ok ? CAuditAction::Done : CAuditAction::Failed);
    });
    m_pBackup->Start();
}

void CMainFrame::OnHttpStatus(CHttpService::EStatus status, int port)
{
    // Only Started shows the port; the other states show their text alone.
    switch (status) {
    case CHttpService::Starting:
        SetStatus(QLatin1String(kGreen), tr("Starting up..."));
        break;
    case CHttpService::Started:
        SetStatus(QLatin1String(kGreen), tr("Started"), port);
        break;
    case CHttpService::StartupErrors:
        SetStatus(QLatin1String(kRed), tr("Startup errors"));
        break;
    case CHttpService::RootFailed:
        SetStatus(QLatin1String(kRed), tr("Failed to create HTTP root directory"));
        break;
    }
}

// The device list owns the sessions of the cameras it shows; the window has no other.
CDeviceSessionList& CMainFrame::GetSessions() const
{
    // Relies on the view having a device list; there is no null check.
    return m_pView->GetDeviceList()->Sessions();
}

int CMainFrame::CheckedShortcut() const
{
    // Counts the checked buttons; a single one gives its command, none or several give 0.
    QAbstractButton* checked = nullptr;
    const QList<QAbstractButton*> buttons = m_pShortcuts->buttons();
    for (QAbstractButton* button : buttons) {
        if (button->isChecked()) {
            if (checked)
                return 0; // more than one would be a fault; report none
            checked = button;
        }
    }
    return checked ? m_pShortcuts->id(checked) : 0;
}

void CMainFrame::OnShortcut(int command)
{
    // Items that only open a window return before the page switch, so the marked item and the
    // caption stay as they were.
    int page = -1;
    switch (command) {
    case CmdDevices:
        page = CMainView::PageDevice;
        break;
    case CmdPhotos:
        // The photo directory is refreshed before its page is shown.
        if (CDeviceDirView* dir = m_pView->GetDeviceDir())
            dir->SendCommand(CDeviceDirView::CmdRefresh);
        page = CMainView::PageDevicePath;
        break;
    case CmdPatients:
        page = CMainView::PagePatient;
        break;
    case CmdAccounts:
        page = CMainView::PageAccount;
        break;
    case CmdAudit:
        page = CMainView::PageAudit;
        break;
    case CmdTrash:
        OpenTrash();
        return;
    case CmdUnfiled:
        OpenUnfiled();
        return;
    case CmdSettings:
        OpenSettings();
        // The sheet leaves the marked item and the caption as they were.
        if (QAbstractButton* settings = m_pShortcuts->button(CmdSettings))
            settings->setChecked(false);
        return;
    default:
        return;
    }
    // Marks only the chosen item and clears the rest by hand, since the group is not exclusive.
    m_pView->SelectPage(page);
    const QList<QAbstractButton*> buttons = m_pShortcuts->buttons();
    for (QAbstractButton* button : buttons)
        button->setChecked(m_pShortcuts->id(button) == command);
    for (const SShortcut& item : Shortcuts()) {
        if (item.command == command)
            SetCaption(item);
    }
}

void CMainFrame::ApplyRights()
{
    const CSessionAccount& account = m_data.Account();
    // Before the first login (tests, the window being built) nothing is limited yet.
    const auto refusal = [&account](CRights::ERight right) {
        return account.IsLoggedIn() ? account.Refusal(right) : QString();
    };
    const std::pair<int, CRights::ERight> shortcuts[] = {
        {CmdAccounts, CRights::ManageAccounts}, {CmdSettings, CRights::ChangeSettings}, {CmdAudit, CRights::ReadAudit}};
    for (const auto& [command, right] : shortcuts) {
        // Each of the three items is limited with its refusal text, empty when the account has the
        // right.
        CCommandGate::Limit(m_pShortcuts->button(command), refusal(right));
        // A page the new account may not see is left for the first one.
        if (!refusal(right).isEmpty() && CheckedShortcut() == command)
            OnShortcut(CmdDevices);
    }
    if (CPatientListView* patients = m_pView->GetPatientList()) {
        // Adding and changing patients need EditPatients, but deleting needs DeletePhotos.
        CCommandGate::Limit(patients->GetToolAction(CPatientListView::CmdAdd), refusal(CRights::EditPatients));
        CCommandGate::Limit(patients->GetToolAction(CPatientListView::CmdModify), refusal(CRights::EditPatients));
        CCommandGate::Limit(patients->GetToolAction(CPatientListView::CmdDelete), refusal(CRights::DeletePhotos));
    }
}

std::unique_ptr<CSettingsSheet> CMainFrame::MakeSettingsSheet(CMainData& data, CBackupScheduler* backup,
                                                              IPhotoActions* photos, QWidget* parent)
{
    // The system page gets its sections in this order: backup, logoff, practice, trash, export.
    auto sheet = std::make_unique<CSettingsSheet>(data.SystemPieces(), parent);
    sheet->GetQRCodePage()->SetPhotoActions(photos);
    // The backup folder and its daily time sit on the system page and are stored with its OK.
    auto* backupBox = new CBackupSettingsBox(data.Settings(), data.Folders(), backup);
    sheet->GetSystemPage()->AddSection(backupBox, [backupBox] {
        // Each section's callback runs its Save; these return false, and only the practice box
        // passes on what its Save returns.
        backupBox->Save();
        return false;
    });
    auto* logoff = new CLogoffSettingsBox(data.Settings());
    sheet->GetSystemPage()->AddSection(logoff, [logoff] {
        logoff->Save();
        return false;
    });
    // This PC's database (its own or the practice server) and the practice folder.
    auto* practice = new CPracticeSettingsBox(data.Location());
    sheet->GetSystemPage()->AddSection(practice, [practice] { return practice->Save(); });
    // How long deletions stay in the trash, and Empty now.
    auto* trashBox = new CTrashSettingsBox(data.Settings(), data.Trash());
    sheet->GetSystemPage()->AddSection(trashBox, [trashBox] {
        trashBox->Save();
        return false;
    });
    // The practice's name for reports and the PACS, with its Test connection.
    auto* exportBox = new CExportSettingsBox(data.Settings());
    sheet->GetSystemPage()->AddSection(exportBox, [exportBox] {
        exportBox->Save();
        return false;
    });
    sheet->resize(520, 560);
    return sheet;
}

void CMainFrame::OpenUnfiled()
{
    // The dialog gets the HTTP root, or the configured folder, as its photos' folder.
    CUnfiledDialog dialog(m_data.Database(), m_data.Mover(),
                          m_data.Http().RootOrConfigured(m_data.Settings(), m_data.Folders()), this);
    CMessageBox::Exec(dialog);
}

void CMainFrame::OpenTrash()
{
    CTrashDialog dialog(m_data.TrashRecords(), m_data.Settings(), this);
    CMessageBox::Exec(dialog);
}

void CMainFrame::OpenSettings()
{
    // The sheet is owned here and destroyed when this returns.
    const std::unique_ptr<CSettingsSheet> sheet =
        MakeSettingsSheet(m_data, m_pBackup, &m_actions->PhotoActions(), this);
    const bool accepted = CMessageBox::Exec(*sheet) == QDialog::Accepted;
    // A cancelled sheet records nothing and never asks for a restart.
    if (accepted)
        m_data.Audit().Record(CAuditAction::SettingsChanged);
    if (accepted && sheet->RestartRequested())
        Q_EMIT restartRequested();
}

void CMainFrame::SetUploadWaitMs(int ms)
{
    g_uploadWaitMs = ms;
}

void CMainFrame::Shutdown()
{
    // Only an open window turns to Shutdown, so a close already waiting or closed keeps its state;
    // close() then reaches closeEvent without the question.
    if (m_eClosing == EClosing::Open)
        m_eClosing = EClosing::Shutdown;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The poll's final close lands here: only this state really closes and emits closed().
    if (m_eClosing == EClosing::Closed) {
        QMainWindow::closeEvent(event);
        Q_EMIT closed();
        return;
    }
    // Every other state ignores the event, so the window stays until the uploads have ended.
    event->ignore();
    // Further close clicks while waiting do nothing.
    if (m_eClosing == EClosing::Waiting)
        return;
    // Photos a camera takes once the program has gone are not received: the user decides.
    if (m_eClosing == EClosing::Open && !m_data.Cameras().All().isEmpty() &&
        !CMessageBox::Question(this, tr("A camera is connected. Photos it takes after Quillmark has closed are not "
                                        "received. Close Quillmark?")))
        return;
    CloseOnceUploadsEnd();
}

void CMainFrame::CloseOnceUploadsEnd()
{
    m_eClosing = EClosing::Waiting;
    // The workspace is disabled, so nothing new is started while the window waits.
    if (QWidget* central = centralWidget())
        central->setEnabled(false);
    // No new request is taken; those under way are received and answered.
    CListenSocket* listener = m_pHttp ? m_pHttp->Listener() : nullptr;
    if (listener)
        listener->StopListening();
    // With the default 10000 and two uploads running, the pane shows the count every 50 ms until
    // both finish or 10 s pass, whichever comes first.
    const QDeadlineTimer deadline(g_uploadWaitMs);
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    const auto check = [this, poll, listener, deadline] {
        // Without a listener nothing counts as running, so the first tick closes.
        const int running = listener ? listener->ConnectionCount() : 0;
        if (running > 0 && !deadline.hasExpired()) {
            SetStatus(QLatin1String(kGreen), tr("Closing once the running uploads have arrived (%1)...").arg(running));
            return;
        }
        poll->stop();
        // Set before close() so closeEvent takes the path that really closes.
        m_eClosing = EClosing::Closed;
        close();
    };
    connect(poll, &QTimer::timeout, this, check);
    // The close event that started this is still being handled: the window closes from the loop.
    poll->start();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Later shows, such as restoring from minimised, do not search again.
    if (m_bShownOnce)
        return;
    m_bShownOnce = true;
    // A device search runs at every start, as soon as the window is first shown.
    if (m_pView && m_pView->GetDeviceList())
        m_pView->GetDeviceList()->PostCommand(CmdSearchDevices);
}
