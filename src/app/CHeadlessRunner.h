#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CHeadlessDevices;
class CHttpService;
class CMainData;
class CSignalWatcher;

// Runs the services without any window, writing one line per state change to standard output,
// and ends the event loop on SIGINT or SIGTERM.
class CHeadlessRunner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHeadlessRunner)

public:
    struct SOptions
    {
        int httpPort = 0;
        int searchInterval = 60;
        // 0: the cameras' own discovery port.
        int searchPort = 0;
    };

    CHeadlessRunner(CMainData& data, const SOptions& options, QObject* parent = nullptr);
    ~CHeadlessRunner() override;

    bool Start();
    // The whole run of `quillmark --headless` (and of --help / --version): returns the exit code.
    static int Main(const QStringList& arguments);
    // Writes one line to standard output at once.
    static void Line(const QString& text);

private:
    CMainData& m_data;
    SOptions m_options;
    CSignalWatcher* m_signals = nullptr;
    CHttpService* m_pHttp = nullptr;
    CHeadlessDevices* m_devices = nullptr;
};
