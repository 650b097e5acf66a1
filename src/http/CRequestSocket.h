#pragma once

#include "CRequestParser.h"
#include "CResponse.h"

#include <QByteArray>
#include <QObject>
#include <QSaveFile>

#include <memory>

class CListenSocket;
class QTcpSocket;

// One accepted connection: reads one request, streams an upload's body to disk, sends one
// response (files in large blocks, never whole), then closes. There is no keep-alive.
class CRequestSocket final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRequestSocket)

public:
    // Bytes read or sent in one go.
    static constexpr qint64 BlockSize = 256 * 1024;

    CRequestSocket(quint64 key, CListenSocket& listen);
    ~CRequestSocket() override;

    // Takes over the accepted socket; a peer that may not use the service gets 403 at once.
    bool Accept(qintptr descriptor);
    // Closes the connection when nothing moved for `idleMs` (or its lingering time is over).
    void CheckIdle(qint64 idleMs);

private:
    enum EState
    {
        Reading,
        Sending,
        Lingering,
        Ended
    };

    void OnReceive();
    void OnSend();
    void OnClose();
    void Feed(const char* data, qsizetype size);
    void OnHeaders();
    void OnRequestDone();
    // Sends the response; `unread` when part of the request is still on its way, so the socket
    // half-closes and drains the rest instead of resetting the connection under the answer.
    void StartSending(bool unread);
    void FillSendBuffer();
    void End();
    void Touch();

    quint64 m_nKey;
    CListenSocket& m_listen;
    QTcpSocket* m_pSocket = nullptr;
    CRequestParser m_parser;
    CResponse m_response;
    std::unique_ptr<QSaveFile> m_upload;
    QByteArray m_buf;
    QByteArray m_body;
    EState m_eState = Reading;
    bool m_bUnread = false;
    qint64 m_nLastActivity = 0;
    qint64 m_nLingerStart = 0;
};
