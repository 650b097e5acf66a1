#include "CQuillmarkApp.h"

#include "app/CCommandLine.h"
#include "app/CMainData.h"
#include "app/CSingleInstance.h"
#include "app/CStartup.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

CQuillmarkApp::CQuillmarkApp() = default;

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
        QMessageBox::critical(nullptr, tr("Quillmark"), options.m_strError);
        return 2;
    }
    const QString folder = CMainData::ResolveDataFolder(options.m_strHome);
    m_instance = std::make_unique<CSingleInstance>(folder);
    m_instance->SetActivationHandler(
        [this] { return ActivateWindow() ? CSingleInstance::Raised : CSingleInstance::NoWindow; });
    switch (m_instance->Start()) {
    case CSingleInstance::ActivatedOther:
        return 0;
    case CSingleInstance::OtherIsHeadless:
        QMessageBox::information(nullptr, tr("Quillmark"),
                                 tr("Quillmark is already running for the data folder %1.").arg(folder));
        return 1;
    case CSingleInstance::Primary:
    case CSingleInstance::OtherNoWindow:
        break;
    }

    m_data = std::make_unique<CMainData>(folder);
    QString error;
    if (!CStartup::Run(*m_data, options.m_nLanguage, error)) {
        QMessageBox::critical(nullptr, tr("Quillmark"), error);
        return 1;
    }

    auto* window = new QMainWindow;
    window->setWindowTitle(tr("Quillmark V2.1"));
    window->resize(1024, 700);
    m_window = window;
    window->show();
    return QApplication::exec();
}
