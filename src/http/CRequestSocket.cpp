#include "CRequestSocket.h"

#include "base/CClock.h"
#include "http/CSocketShim.h"
#include "http/CUploadBuffers.h"
#include "http/IConnectionHost.h"
#include "http/IRequestHandler.h"

#include <QSemaphore>
#include <QSocketNotifier>
#include <QThreadPool>

#include <cerrno>

// An upload whose body is complete, put on disk by a worker thread while its connection waits.
struct SPendingCommit
{
    std::unique_ptr<CUploadFile> file;
    bool committed = false;
    // Released once, when the worker is done with `file`.
    QSemaphore done;
};

namespace {
// How long the rest of an unread request is drained after an early answer.
constexpr qint64 kLingerMs = 2000;
// The read buffer while an upload's body comes in (the request itself is read with BlockSize).
constexpr qsizetype kUploadBlock = 1024 * 1024;
// Reads per readiness report: enough for a fast upload, few enough that one sender does not hold
// up the other connections.
constexpr int kReadsPerTurn = 4;
// What a file's connection may hold beyond what the peer's window has taken. Unlimited, the socket
// took megabytes ahead of the reader; limited, GET of 5 MiB measured a fifth faster on loopback
// with fast and slow readers, one client or four.
constexpr int kUnsentLimit = 64 * 1024;
} // namespace

CRequestSocket::CRequestSocket(quint64 key, IConnectionHost& host) : m_nKey(key), m_host(host) {}

CRequestSocket::~CRequestSocket()
{
    // Only when the server goes away mid-commit: the worker still holds the file.
    if (m_commit) {
        m_commit->done.acquire();
        m_commit->file.reset();
    }
    // An upload not committed by now is discarded with its temporary file.
    m_upload.reset();
    if (m_pReadNotifier)
        m_pReadNotifier->setEnabled(false);
    if (m_pWriteNotifier)
        m_pWriteNotifier->setEnabled(false);
    if (m_fd >= 0)
        CSocketShim::Close(m_fd);
    if (m_buf.size() == kUploadBlock)
        m_host.Buffers().GiveBack(std::move(m_buf));
}

void CRequestSocket::Accept(qintptr descriptor)
{
    m_fd = descriptor;
    // Nagle stays on: the head leaves at once (nothing is in flight before it), the close and the
    // half-close push out whatever is left, and the file's blocks are not cut into short packets.
    m_buf.resize(HeadBlock);
    Touch();
    m_nAccepted = m_nLastActivity;
    // The request is usually in already: read it now, not one turn of the event loop later. A
    // small file is then often answered and the connection closed before it ever needs watching.
    OnReadable();
    if (m_eState != Ended) {
        m_pReadNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_pReadNotifier, &QSocketNotifier::activated, this, &CRequestSocket::OnReadable);
        // Reading stopped on the first pass (the peer has half-closed): nothing to watch for.
        m_pReadNotifier->setEnabled(m_bWatchReads);
    }
}

void CRequestSocket::StopReading()
{
    m_bWatchReads = false;
    if (m_pReadNotifier)
        m_pReadNotifier->setEnabled(false);
}

void CRequestSocket::Touch()
{
    m_nLastActivity = CClock::Ticks();
}

void CRequestSocket::CheckIdle(const SHttpLimits& limits)
{
    // A body that is all in waits for the disk, whatever the peer does.
    if (m_eState == Committing)
        return;
    const qint64 now = CClock::Ticks();
    bool late = now - m_nLastActivity >= limits.idleMs || (m_eState == Lingering && now - m_nLingerStart >= kLingerMs);
    if (m_eState == Reading && !late) {
        // A byte now and then keeps a connection from being idle, not from being slow: the head
        // has one deadline in all, and the body must keep to a least rate after the same grace.
        if (!m_parser.HeadersComplete())
            late = now - m_nAccepted >= limits.headMs;
        else if (limits.minBodyRate > 0)
            late = now - m_nBodyStart >= limits.headMs + m_parser.BodyReceived() * 1000 / limits.minBodyRate;
    } else if (m_eState == Sending && !late && limits.minSendRate > 0) {
        // A reader that takes a little now and then is never idle: the answer has the same grace,
        // then the peer must keep to a least rate.
        late = now - m_nSendStart >= limits.headMs + m_nSent * 1000 / limits.minSendRate;
    }
    if (late)
        End();
}

void CRequestSocket::OnReadable()
{
    for (int i = 0; i < kReadsPerTurn && m_eState != Ended; ++i) {
        // Once the head is read, a plain body does not pass through this process: a copy fewer per
        // byte measured a tenth (one client) to a sixth (four) faster uploads.
        if (SplicesBody()) {
            const ESplice spliced = SpliceBody();
            if (spliced == ESplice::Moved)
                continue;
            if (spliced == ESplice::Waiting)
                return;
        }
        const qint64 n = CSocketShim::Receive(m_fd, m_buf.data(), m_buf.size());
        if (n > 0) {
            Touch();
            // After the request, whatever else the peer sends is dropped unread.
            const bool drained = n < m_buf.size();
            if (m_eState == Reading)
                Feed(m_buf.constData(), qsizetype(n));
            // An upload's body that is not spliced is read in larger blocks: fewer, larger reads and
            // writes measured clearly faster. Only here, where Feed no longer looks at the buffer.
            if (m_upload && m_buf.size() < kUploadBlock && !SplicesBody())
                m_buf = m_host.Buffers().Take(kUploadBlock);
            if (drained)
                return; // the notifier reports what comes next
            continue;
        }
        if (n < 0 && CSocketShim::Interrupted())
            continue;
        if (n < 0 && CSocketShim::WouldBlock())
            return;
        if (n == 0 && m_eState == Sending) {
            // The peer is done talking, not listening: the answer still goes out whole, and
            // there is nothing left to drain after it.
            StopReading();
            m_bUnread = false;
            return;
        }
        if (m_eState == Committing) {
            // The body is all in: it is stored and announced whatever the peer does now, and a
            // peer that has only stopped sending still reads the answer.
            StopReading();
            return;
        }
        // Closed or reset by the peer: an upload not complete by now is dropped.
        End();
        return;
    }
}

bool CRequestSocket::SplicesBody()
{
    return m_eState == Reading && m_upload && m_parser.PlainBodyLeft() > 0 && m_host.Buffers().Pipe();
}

CRequestSocket::ESplice CRequestSocket::SpliceBody()
{
    CSplicePipe* pipe = m_host.Buffers().Pipe();
    const qint64 n = pipe->FromSocket(m_fd, m_parser.PlainBodyLeft());
    if (n > 0) {
        Touch();
        m_upload->WriteFrom(*pipe, n);
        if (m_parser.SkipPlainBody(n))
            OnRequestDone();
        return ESplice::Moved;
    }
    if (n < 0 && CSocketShim::WouldBlock())
        return ESplice::Waiting;
    if (n < 0 && errno == EINVAL)
        m_host.Buffers().StopSplicing(); // this kind of socket cannot be spliced: nor will the next
    return ESplice::Ordinary;
}

void CRequestSocket::Feed(const char* data, qsizetype size)
{
    // A failed write is remembered; the commit then fails and the answer says so.
    const CRequestParser::BodySink toFile = [this](const char* piece, qsizetype n) {
        if (m_upload)
            m_upload->Write(piece, n);
    };
    qsizetype pos = 0;
    while (pos < size && m_eState == Reading) {
        qsizetype used = 0;
        const CRequestParser::EResult result = m_parser.Feed(data + pos, size - pos, used, toFile);
        pos += used;
        switch (result) {
        case CRequestParser::Incomplete:
            return;
        case CRequestParser::BadRequest:
            m_upload.reset();
            m_response = CResponse();
            m_response.StuffError(QStringLiteral("400 Bad Request"));
            StartSending(true);
            return;
        case CRequestParser::HeadersDone:
            OnHeaders();
            if (m_eState == Reading && m_parser.IsDone())
                OnRequestDone();
            break;
        case CRequestParser::Done:
            OnRequestDone();
            return;
        }
    }
}

void CRequestSocket::OnHeaders()
{
    const CRequest& request = m_parser.Request();
    m_nBodyStart = CClock::Ticks();
    if (request.m_cbBody > m_host.Limits().maxBodyBytes) {
        m_response.StuffError(QStringLiteral("413 Request Entity Too Large"));
        StartSending(!m_parser.IsDone());
        return;
    }
    if (m_host.Handler().IsUpload(request)) {
        // On failure the answer is ready and the body is read and dropped before it is sent.
        m_upload = m_host.Handler().BeginUpload(request, m_response);
    }
    // A client that waits for leave to send its body (curl does, for a second) gets it at once,
    // unless the answer is already known.
    if (!m_parser.IsDone() && m_response.m_nStatus == 0 &&
        request.Header(QStringLiteral("expect"))
                .trimmed()
                .compare(QLatin1String("100-continue"), Qt::CaseInsensitive) == 0) {
        static const QByteArray kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        // A few bytes on a socket that has sent nothing yet: they fit whole.
        CSocketShim::Send(m_fd, kContinue.constData(), kContinue.size());
    }
}

void CRequestSocket::OnRequestDone()
{
    if (m_upload) {
        // Syncing the file and its folder takes milliseconds of waiting on the disk: a worker does
        // it, so the other connections go on meanwhile. The answer follows once it is done.
        m_eState = Committing;
        m_commit = std::make_shared<SPendingCommit>();
        m_commit->file = std::move(m_upload);
        m_strCommitTarget = m_commit->file->Target();
        IRequestHandler& handler = m_host.Handler();
        m_host.CommitPool().start([this, commit = m_commit, &handler] {
            commit->committed = handler.CommitUpload(*commit->file);
            const int replaced = commit->file->TakeReplaced();
            // Posted while this connection is certain to exist: it waits for `done` before it goes.
            QMetaObject::invokeMethod(
                this, [this] { FinishCommit(); }, Qt::QueuedConnection);
            commit->done.release();
            // The replaced photo's space is given back while the answer goes out.
            CUploadFile::CloseReplaced(replaced);
        });
        return;
    }
    if (m_response.m_nStatus == 0)
        m_host.Handler().StartResponse(m_parser.Request(), m_response);
    StartSending(false);
}

void CRequestSocket::FinishCommit()
{
    if (m_eState != Committing || !m_commit)
        return;
    m_commit->done.acquire();
    const bool committed = m_commit->committed;
    // Gone here, on the thread it was made on, not with the worker's last reference.
    m_commit->file.reset();
    m_commit.reset();
    // The answer goes out once the photo road is done with the patient copy (it copies on a
    // worker); nothing arrives when this connection is gone by then.
    m_host.Handler().FinishUpload(m_parser.Request(), m_strCommitTarget, committed, m_response, this,
                                  [this] { StartSending(false); });
}

void CRequestSocket::StartSending(bool unread)
{
    m_eState = Sending;
    m_nSendStart = CClock::Ticks();
    m_nSent = 0;
    m_bUnread = unread;
    m_out = std::move(m_response.m_head);
    m_response.m_head = QByteArray();
    m_out += m_response.m_listing;
    m_response.m_listing = QByteArray();
    m_nOutPos = 0;
    m_nFileLeft = m_response.m_file ? m_response.m_cbFile : 0;
    if (m_response.m_file && m_nFileLeft == 0)
        m_response.m_file.reset();
    // The head leaves with the first block of the file, in one send.
    if (m_response.m_file) {
        CSocketShim::LimitUnsent(m_fd, kUnsentLimit);
        FillFromFile();
    }
    Pump();
}

void CRequestSocket::OnWritable()
{
    if (m_eState == Sending)
        Pump();
}

bool CRequestSocket::SendQueued()
{
    while (m_nOutPos < m_out.size()) {
        const qint64 sent = CSocketShim::Send(m_fd, m_out.constData() + m_nOutPos, m_out.size() - m_nOutPos);
        if (sent > 0) {
            m_nOutPos += qsizetype(sent);
            m_nSent += sent;
            Touch();
            continue;
        }
        if (sent < 0 && CSocketShim::Interrupted())
            continue;
        if (sent < 0 && CSocketShim::WouldBlock()) {
            WatchWritable(true);
            return false;
        }
        End();
        return false;
    }
    m_out.resize(0);
    m_nOutPos = 0;
    return true;
}

void CRequestSocket::Pump()
{
    // Files go out block by block through the buffer. On loopback this measured faster than
    // sendfile for clients that read in small pieces (curl, wrk, ab), and about a tenth slower for
    // clients that read large blocks.
    while (SendQueued()) {
        if (!m_response.m_file)
            break;
        FillFromFile();
    }
    if (m_nOutPos < m_out.size() || m_eState == Ended)
        return;
    WatchWritable(false);
    // The whole response is with the kernel now (or all there is of a file that shrank, which
    // only closing can tell the peer).
    if (!m_bUnread || m_bCut) {
        End();
        return;
    }
    CSocketShim::ShutdownWrite(m_fd);
    m_eState = Lingering;
    m_nLingerStart = CClock::Ticks();
}

void CRequestSocket::FillFromFile()
{
    const qint64 want = qMin(BlockSize, m_nFileLeft);
    const qsizetype at = m_out.size();
    m_out.resize(at + qsizetype(want));
    const qint64 n = m_response.m_file->read(m_out.data() + at, want);
    m_out.resize(at + qsizetype(qMax<qint64>(0, n)));
    if (n > 0)
        m_nFileLeft -= n;
    else
        m_bCut = true;
    if (n <= 0 || m_nFileLeft == 0)
        m_response.m_file.reset();
}

void CRequestSocket::WatchWritable(bool on)
{
    if (!m_pWriteNotifier) {
        if (!on)
            return;
        m_pWriteNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
        connect(m_pWriteNotifier, &QSocketNotifier::activated, this, &CRequestSocket::OnWritable);
    }
    m_pWriteNotifier->setEnabled(on);
}

void CRequestSocket::End()
{
    if (m_eState == Ended)
        return;
    m_eState = Ended;
    m_upload.reset();
    m_response.m_file.reset();
    // Never watch a closed descriptor; the notifiers themselves go with this object.
    if (m_pReadNotifier)
        m_pReadNotifier->setEnabled(false);
    if (m_pWriteNotifier)
        m_pWriteNotifier->setEnabled(false);
    if (m_fd >= 0) {
        CSocketShim::Close(m_fd);
        m_fd = -1;
    }
    m_host.ConnectionEnded(m_nKey);
}
