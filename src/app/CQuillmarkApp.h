#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class CIdleWatch;
class CMainData;
class CMainFrame;
class CSingleInstance;
class QWidget;

// The windowed run: single instance, start-up steps, then the main window.
class CQuillmarkApp final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CQuillmarkApp)

public:
    CQuillmarkApp();
    ~CQuillmarkApp() override;

    // Returns the process exit code.
    int Run(const QStringList& arguments);
    // Brings the login dialog or main window forward, restoring it when minimised.
    bool ActivateWindow();
    // The program's one look: the Fusion style dressed by the program's style sheet, and every
    // window kept within its screen (CScreenFit).
    static void ApplyStyle();

    // The idle time after which the window logs off (the setting's minutes, or a test's value).
    static void SetIdleLimitMs(qint64 ms);

private:
    // Idle too long: the window hides behind the login; the service and the cameras go on. The login
    // brings it back, for the same or another account; closing the login ends the program.
    void LogOffIdle(CMainFrame* frame);

    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CMainData> m_data;
    QPointer<QWidget> m_window;
    CIdleWatch* m_idle = nullptr;
};
