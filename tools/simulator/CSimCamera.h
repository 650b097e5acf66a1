#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class CSimHttpClient;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

// One simulated Wi-Fi camera on a loopback address: answers discovery, holds a session on port 6666,
// uploads photos to the PC's HTTP service and fetches the pictures the PC pushes.
class CSimCamera final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSimCamera)

public:
    enum class EBehaviour
    {
        Normal,
        // Answers every session with MSG_CONNECT_BUSY.
        Busy,
        // Stops answering keep-alives `silentAfterMs` after the session stands (0: never answers them).
        Silent,
        // Answers discovery but its session port never completes a connection.
        NeverAccept,
    };

    struct SConfig
    {
        QByteArray code;
        QString address;
        EBehaviour behaviour = EBehaviour::Normal;
        quint16 discoveryPort = 21600;
        quint16 sessionPort = 6666;
        int answersPerSearch = 1;
        int answerDelayMs = 0;
        int silentAfterMs = 0;
        int photos = 0;
        int photoIntervalMs = 1000;
        QSize photoSize = QSize(640, 480);
        // After the last upload, list the photos of the day with GET /<code>/.
        bool listAfterUpload = true;
        // Fetch every pushed picture with GET (off: only note its path).
        bool fetchPictures = true;
    };

    explicit CSimCamera(const SConfig& config, QObject* parent = nullptr);
    ~CSimCamera() override;

    // False with `error` set when a socket cannot be opened; only loopback addresses are accepted.
    bool Start(QString& error);
    const SConfig& Config() const { return m_config; }

    // Counters for tests and the log.
    int m_nSearches = 0;
    int m_nSessions = 0;
    int m_nSetInfos = 0;
    int m_nKeepAlives = 0;
    int m_nHttpPort = 0;
    quint32 m_nLastClock = 0;
    QStringList m_uploaded;
    QStringList m_fetched;
    // Every MSG_PIC path, fetched or not.
    QStringList m_pictures;
    QByteArray m_lastFetchedBody;
    int m_nListedStatus = 0;
    QByteArray m_listing;

    // The JPEG bytes of one photo (also used by the tests to compare what arrives).
    static QByteArray MakePhoto(const QSize& size, int seed);

Q_SIGNALS:
    void logLine(const QString& text);
    void searchAnswered();
    void sessionAccepted();
    void setInfoReceived(int httpPort);
    void keepAliveReceived();
    void photoUploaded(const QString& name, int status);
    void photosListed(int status);
    void pictureFetched(const QString& path, int status, qint64 bytes);

private:
    void OnDiscovery();
    void OnNewConnection();
    void OnSessionData();
    void HandleMessage(quint32 id, const QByteArray& message);
    void SendToPc(quint32 id, const QByteArray& payload = {});
    void UploadNext();
    void ListPhotos();
    void Fetch(const QString& path);
    QString NextPhotoName();
    // Sends one HTTP request to the PC from this camera's address; the client deletes itself after finished().
    CSimHttpClient* Request(const QByteArray& method, const QString& path, const QByteArray& body = {});
    bool OpenNeverAccepting(QString& error);

    SConfig m_config;
    QHostAddress m_address;
    QUdpSocket* m_discovery = nullptr;
    QUdpSocket* m_answerer = nullptr;
    QTcpServer* m_server = nullptr;
    QTcpSocket* m_session = nullptr;
    QTimer* m_uploadTimer = nullptr;
    QHostAddress m_pcAddress;
    qint64 m_establishedAt = 0;
    int m_nPhotosSent = 0;
    QString m_lastPhotoName;
    // The never-accepting session port: a listener with a full backlog, and the connection filling it.
    int m_nListenFd = -1;
    int m_nFillerFd = -1;
};
