#include "CQuillmarkApp.h"

#include "app/CCommandLine.h"
#include "app/CDialogLogin.h"
#include "app/CMainData.h"
#include "app/CMainFrame.h"
#include "app/CSingleInstance.h"
#include "app/CStartup.h"
#include "audit/CIdleWatch.h"
#include "audit/CLogoffSettingsBox.h"
#include "base/CProductTitle.h"
#include "base/CSignalWatcher.h"
#include "settings/CRestart.h"
#include "widgets/CMessageBox.h"
#include "widgets/CScreenFit.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>

namespace {
qint64 g_idleLimitMs = -1;

// How often the idle time is looked at: a test's short limit is checked often.
int IdleCheckMs()
{
    return g_idleLimitMs >= 0 ? int(std::clamp<qint64>(g_idleLimitMs / 4, 20, 5000)) : 5000;
}
} // namespace

CQuillmarkApp::CQuillmarkApp() = default;

void CQuillmarkApp::SetIdleLimitMs(qint64 ms)
{
    g_idleLimitMs = ms;
}

CQuillmarkApp::~CQuillmarkApp()
{
    delete m_window;
}

bool CQuillmarkApp::ActivateWindow()
{
    if (!m_window)
        return false;
    if (m_window->isMinimized())
        m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

int CQuillmarkApp::Run(const QStringList& arguments)
{
    CCommandLine options;
    if (!options.Parse(arguments)) {
        QMessageBox::critical(nullptr, CProductTitle::Text(), options.m_strError);
        return 2;
    }
    const QString folder = CDataFolder::Resolve(options.m_strHome);
    m_instance = std::make_unique<CSingleInstance>(folder);
    m_instance->SetActivationHandler(
        [this] { return ActivateWindow() ? CSingleInstance::Raised : CSingleInstance::NoWindow; });
    switch (m_instance->Start()) {
    case CSingleInstance::ActivatedOther:
        return 0;
    case CSingleInstance::OtherIsHeadless:
        QMessageBox::information(nullptr, CProductTitle::Text(),
                                 tr("Quillmark is already running for the data folder %1.").arg(folder));
        return 1;
    case CSingleInstance::Primary:
    case CSingleInstance::OtherNoWindow:
        break;
    }

    m_data = std::make_unique<CMainData>(folder, options.m_strDatabase, options.m_strPracticeFolder);
    QString error;
    if (!CStartup::Run(*m_data, options.m_nLanguage, error)) {
        QMessageBox::critical(nullptr, CProductTitle::Text(), error);
        return 1;
    }

    ApplyStyle();
    // A shutdown, a kill or a closed session ends the run as Logout does: the window unbinds the
    // patients and lets running uploads finish.
    CSignalWatcher signalWatcher;
    connect(&signalWatcher, &CSignalWatcher::terminationRequested, this, [this](int) {
        if (auto* frame = qobject_cast<CMainFrame*>(m_window.data()))
            frame->Shutdown();
        else if (auto* dialog = qobject_cast<QDialog*>(m_window.data()))
            dialog->reject();
    });
    {
        // A second start during the login raises this dialog.
        CDialogLogin login(*m_data);
        m_window = &login;
        const int result = CMessageBox::Exec(login);
        m_window = nullptr;
        if (result != QDialog::Accepted)
            return 0;
    }

    auto* frame = new CMainFrame(*m_data, options.m_nHttpPort);
    m_window = frame;
    bool restart = false;
    connect(frame, &CMainFrame::restartRequested, this, [frame, &restart] {
        restart = true;
        // After the sheet has gone, as a posted close would.
        QTimer::singleShot(0, frame, &CMainFrame::Shutdown);
    });
    connect(frame, &CMainFrame::closed, this, [this] {
        if (m_data->Account().IsLoggedIn()) {
            m_data->Audit().Record(CAuditAction::Logout);
            m_data->Account().LogOff();
        }
        QCoreApplication::quit();
    });
    m_idle = new CIdleWatch(
        [this] {
            return g_idleLimitMs >= 0 ? g_idleLimitMs
                                      : qint64(CLogoffSettingsBox::Minutes(m_data->Settings())) * 60 * 1000;
        },
        frame);
    connect(m_idle, &CIdleWatch::idle, frame, [this, frame] { LogOffIdle(frame); });
    m_idle->Start(IdleCheckMs());
    frame->show();
    const int code = QApplication::exec();
    // The frame unbinds the patients and stops the service while the database is still open.
    delete m_window;
    if (!restart)
        return code;
    // The new copy starts only once this one has closed its database and let go of the data folder,
    // so it owns the folder at once instead of meeting this copy on its way out.
    m_data.reset();
    m_instance.reset();
    if (!CRestart::StartNewCopy(CRestart::Arguments(arguments)))
        qWarning("Cannot start Quillmark again");
    return code;
}

void CQuillmarkApp::LogOffIdle(CMainFrame* frame)
{
    m_data->Audit().Record(CAuditAction::AutoLogoff);
    m_data->Account().LogOff();
    // Nothing of a patient stays on the screen: dialogs are cancelled, other windows closed.
    while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        modal->reject();
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != frame && window->isVisible())
            window->close();
    }
    frame->hide();
    auto* login = new CDialogLogin(*m_data);
    login->setAttribute(Qt::WA_DeleteOnClose);
    // Back after a logoff nobody is at the keyboard: no automatic login.
    login->GetAutoLoginTimer()->stop();
    m_window = login;
    connect(login, &QDialog::finished, frame, [this, frame](int result) {
        m_window = frame;
        if (result != QDialog::Accepted) {
            frame->Shutdown();
            return;
        }
        frame->show();
        frame->raise();
        frame->activateWindow();
        m_idle->Start(IdleCheckMs());
    });
    login->open();
}

void CQuillmarkApp::ApplyStyle()
{
    CScreenFit::Install();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QFile sheet(QStringLiteral(":/style/quillmark.qss"));
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}
