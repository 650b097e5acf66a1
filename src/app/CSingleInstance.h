#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// One running copy per data folder: a lock file in the folder says who owns it, and a local
// socket named after the folder lets a second start ask the owner to raise its window.
class CSingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSingleInstance)

public:
    enum EResult
    {
        Primary,         // this copy owns the data folder
        ActivatedOther,  // the running copy raised its window: this copy ends
        OtherIsHeadless, // the running copy has no window to raise: this copy ends with a message
        OtherNoWindow,   // the running copy is between windows: this copy goes on as a second copy
    };
    // What the owner says when asked to come forward.
    enum EAnswer
    {
        Raised,
        NoWindow,
        Headless
    };

    explicit CSingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~CSingleInstance() override;

    EResult Start();
    void SetActivationHandler(std::function<EAnswer()> handler) { m_handler = std::move(handler); }
    static QString ServerName(const QString& dataFolder);

private:
    EResult AskRunningCopy();
    void OnNewConnection();

    QString m_strFolder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<EAnswer()> m_handler;
};
