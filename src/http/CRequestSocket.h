#pragma once

#include "CRequestParser.h"
#include "CResponse.h"
#include "CUploadFile.h"
#include "SHttpLimits.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class IConnectionHost;
class QSocketNotifier;
struct SPendingCommit;

// One accepted connection: reads one request, streams an upload's body to disk, sends one
// response (files in large blocks, never whole), then closes. There is no keep-alive. The socket
// is driven directly on readiness (recv, send), so a body goes from the one read buffer to the
// file without further copies, and a connection costs no more than its descriptor.
class CRequestSocket final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRequestSocket)

public:
    // Bytes read or sent in one go.
    static constexpr qint64 BlockSize = 256 * 1024;
    // The read buffer while the request head comes in: heads are small, and a connection that
    // only asks for a file should not cost a large allocation.
    static constexpr qsizetype HeadBlock = 16 * 1024;

    // The connection tells `host` of its end under `key`.
    CRequestSocket(quint64 key, IConnectionHost& host);
    ~CRequestSocket() override;

    // Takes over the accepted, non-blocking socket of a peer that may use the service.
    void Accept(qintptr descriptor);
    // Closes the connection when nothing moved for the idle time, when its head or body comes in
    // or its answer goes out slower than the limits ask, or when its lingering time is over.
    void CheckIdle(const SHttpLimits& limits);
    // Answers an upload once a worker has put it on disk: announced, copied for a bound patient,
    // answered. A stopping server calls it too; it then waits for the worker to be done first.
    void FinishCommit();

private:
    enum EState
    {
        Reading,
        Committing, // the whole body is in; a worker puts it on disk, the answer waits for it
        Sending,
        Lingering,
        Ended
    };

    void OnReadable();
    enum class ESplice
    {
        Moved,    // some of the body went from the socket to the file
        Waiting,  // nothing has arrived yet
        Ordinary, // the socket ended or refused: ordinary reading takes over and reports it
    };
    // An upload's plain body is coming in and the system can splice it.
    bool SplicesBody();
    // Moves the next piece of that body from the socket straight to the file.
    ESplice SpliceBody();
    // The peer has stopped sending: its end is not watched for any more.
    void StopReading();
    void OnWritable();
    void Feed(const char* data, qsizetype size);
    void OnHeaders();
    void OnRequestDone();
    // Sends the response; `unread` when part of the request is still on its way, so the socket
    // half-closes and drains the rest instead of resetting the connection under the answer.
    void StartSending(bool unread);
    // Moves the response on as far as the socket takes it; waits for writability when it is full.
    void Pump();
    // The queued head (and listing); false while some of it is still to go, or on an error.
    bool SendQueued();
    // Appends the file's next block to the send buffer; a file that ends before the length its
    // head announced is cut there (m_bCut).
    void FillFromFile();
    void WatchWritable(bool on);
    void End();
    void Touch();

    quint64 m_nKey;
    IConnectionHost& m_host;
    // The target of the upload being committed, for its answer.
    QString m_strCommitTarget;
    qintptr m_fd = -1;
    QSocketNotifier* m_pReadNotifier = nullptr;
    QSocketNotifier* m_pWriteNotifier = nullptr;
    CRequestParser m_parser;
    CResponse m_response;
    std::unique_ptr<CUploadFile> m_upload;
    std::shared_ptr<SPendingCommit> m_commit;
    QByteArray m_buf;
    // Bytes of the response not yet sent, from m_nOutPos on.
    QByteArray m_out;
    qsizetype m_nOutPos = 0;
    EState m_eState = Reading;
    bool m_bUnread = false;
    bool m_bWatchReads = true;
    qint64 m_nLastActivity = 0;
    qint64 m_nAccepted = 0;
    // When the head was complete and the body began to arrive.
    qint64 m_nBodyStart = 0;
    qint64 m_nLingerStart = 0;
    // When the answer began to go out, and how much of it the socket has taken since.
    qint64 m_nSendStart = 0;
    qint64 m_nSent = 0;
    // Bytes of the file still to send; the head announced them.
    qint64 m_nFileLeft = 0;
    // The file ended early: what is queued goes out, then the connection closes.
    bool m_bCut = false;
};
