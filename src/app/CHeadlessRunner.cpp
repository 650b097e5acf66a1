/*
 * Drives the windowless run. Main parses the arguments and dispatches the one-shot commands: help,
 * version, audit check, backup, export and migration. Otherwise it claims the data folder, starts
 * the data and the services, and runs the event loop until quit. Start connects the shared data's
 * signals to Line, so each change of the photo service, the practice server, the backlog, the
 * trash and the cameras becomes one line on standard output.
 */
#include "CHeadlessRunner.h"

#include "app/CAuditCommand.h"
#include "app/CBackupCommand.h"
#include "app/CCommandLine.h"
#include "app/CExportCommand.h"
#include "app/CMainData.h"
#include "app/CMigrateCommand.h"
#include "app/CSingleInstance.h"
#include "app/CStartup.h"
#include "base/CSignalWatcher.h"
#include "core/CPhotoRoad.h"
#include "core/CUiLanguage.h"
#include "db/CTablePatient.h"
#include "device/CDeviceSessionList.h"
#include "device/CHeadlessDevices.h"
#include "http/CHttpService.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

CHeadlessRunner::CHeadlessRunner(CMainData& data, const SOptions& options, QObject* parent)
    : QObject(parent), m_data(data), m_options(options)
{
}

CHeadlessRunner::~CHeadlessRunner() = default;

void CHeadlessRunner::Line(const QString& text)
{
    std::fputs(qUtf8Printable(text), stdout);
    std::fputc('\n', stdout);
    // Flushing matters when standard output is a pipe or a file, where lines would otherwise wait
    // in a buffer until exit.
    std::fflush(stdout);
}

bool CHeadlessRunner::Start()
{
    m_signals = new CSignalWatcher(this);
    // Quitting returns control to Main, which then clears the camera bindings before it returns.
    connect(m_signals, &CSignalWatcher::terminationRequested, this, [](int) {
        Line(QCoreApplication::translate("CHeadlessRunner", "Stopping"));
        QCoreApplication::quit();
    });
    Line(QCoreApplication::translate("CHeadlessRunner", "Quillmark %1 running without a window; data folder %2")
             .arg(QStringLiteral(QUILLMARK_VERSION), QDir::toNativeSeparators(m_data.Folders().Root())));
    // The photo service; the status pane's words, one line per change. The run goes on without it.
    m_pHttp = new CHttpService(m_data.HttpPieces(), this);
    connect(m_pHttp, &CHttpService::statusChanged, this,
            [](CHttpService::EStatus status, int port) { Line(CHttpService::StatusLine(status, port)); });
    connect(&m_data.Photos(), &CPhotoNotifier::patientCopyFailed, this,
            [](const QString& path, const QString& patientId, const QString& reason) {
                Line(
                    QCoreApplication::translate("CHeadlessRunner", "The photo %1 could not be filed for patient %2: %3")
                        .arg(QDir::toNativeSeparators(path), patientId, reason));
            });
    // One line for each change another PC of the practice made, and for the server going and coming.
    connect(&m_data.Practice(), &CPracticeLink::heard, this, [](const QString& line) { Line(line); });
    connect(&m_data.Watch(), &CPracticeWatch::onlineChanged, this, [](bool online) {
        Line(online ? QCoreApplication::translate("CHeadlessRunner", "Practice server back")
                    : QCoreApplication::translate("CHeadlessRunner",
                                                  "Practice server offline: photos are kept and filed later"));
    });
    connect(&m_data.PhotoRoad(), &CPhotoRoad::backlogFiled, this, [](int count) {
        Line(QCoreApplication::translate("CHeadlessRunner", "%n waiting photo(s) filed", nullptr, count));
    });
    // The service is started only after its status connection is made, so its first status is
    // printed too.
    m_pHttp->Start(m_options.httpPort);
    // Deletions older than the kept days go for good, as with the window: now, then every hour.
    connect(&m_data.TrashExpiry(), &CTrashExpiry::checked, this, [](int removed) {
        if (removed > 0)
            Line(QCoreApplication::translate("CHeadlessRunner",
                                             "%n deletion(s) older than the kept days emptied from "
                                             "the trash",
                                             nullptr, removed));
    });
    // The first check runs on Start, so the connection above must already be in place to report
    // it.
    m_data.TrashExpiry().Start();
    // Cameras: a search now and every --search-interval seconds; every camera found is connected.
    m_devices = new CHeadlessDevices(m_data.DevicePieces(), m_options.searchInterval, &CHeadlessRunner::Line, this);
    m_devices->SetSearchPort(m_options.searchPort);
    // A camera renamed on another PC keeps its session under the new name.
    connect(&m_data.Practice(), &CPracticeLink::camerasChanged, m_devices,
            [this] { m_devices->Sessions().ReloadNames(); });
    m_devices->Start();
    return true;
}

int CHeadlessRunner::Main(const QStringList& arguments)
{
    // The commands write English, with "1 photo" and "3 photos"; a run that chooses a language
    // installs it over this.
    CUiLanguage english;
    english.Apply(ELanguage::English);
    CCommandLine options;
    if (!options.Parse(arguments)) {
        // A parse error prints the reason and the full help to standard error and exits with 2.
        std::fprintf(stderr, "%s\n\n%s", qUtf8Printable(options.m_strError), qUtf8Printable(options.m_strHelpText));
        return 2;
    }
    if (options.m_bHelp) {
        std::fputs(qUtf8Printable(options.m_strHelpText), stdout);
        return 0;
    }
    if (options.m_bVersion) {
        Line(QStringLiteral("Quillmark " QUILLMARK_VERSION));
        return 0;
    }
    // This order decides which command wins when several are given. Each command returns its own
    // code without starting the services.
    if (options.m_bVerifyAudit)
        return CAuditCommand::Run(options);
    if (options.IsBackupCommand())
        return CBackupCommand::Run(options);
    if (options.IsExportCommand())
        return CExportCommand::Run(options);
    if (!options.m_strMigrateTo.isEmpty())
        return CMigrateCommand::Run(options);
    const QString folder = CDataFolder::Resolve(options.m_strHome);
    CSingleInstance instance(folder);
    // Activation requests from a later start for this folder are answered with Headless, since
    // there is no window to show.
    instance.SetActivationHandler([] { return CSingleInstance::Headless; });
    const CSingleInstance::EResult owner = instance.Start();
    // Another run already owns the folder, so this one exits with 1 before opening the database.
    if (owner == CSingleInstance::ActivatedOther || owner == CSingleInstance::OtherIsHeadless) {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QCoreApplication::translate("CHeadlessRunner",
                                                                "Quillmark is already running for the data folder %1.")
                                        .arg(QDir::toNativeSeparators(folder))));
        return 1;
    }
    CMainData data(folder, options.m_strDatabase, options.m_strPracticeFolder);
    QString error;
    // Any failure of the startup step prints its reason to standard error and exits with 1.
    if (!CStartup::Run(data, options.m_nLanguage, error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    // Only the three service options are passed on to the runner.
    CHeadlessRunner runner(data, {options.m_nHttpPort, options.m_nSearchInterval, options.m_nSearchPort});
    if (!runner.Start())
        return 1;
    const int code = QCoreApplication::exec();
    // Cameras are bound to patients for one run only, as when the window closes.
    CTablePatient(data.Database()).ClearBindingsAtClose(data.Cameras().All().keys());
    return code;
}
