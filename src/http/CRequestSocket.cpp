#include "CRequestSocket.h"

#include "app/CClock.h"
#include "app/CMainData.h"
#include "http/CListenSocket.h"
#include "http/CRequestHandler.h"

#include <QSocketNotifier>
#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sendfile.h>

#include <cerrno>
#endif

namespace {
// Data queued in the socket before the next block of a file is read.
constexpr qint64 kHighWater = 4 * CRequestSocket::BlockSize;
// How long the rest of an unread request is drained after an early answer.
constexpr qint64 kLingerMs = 2000;
// At most this much per sendfile call: one long call holds the socket (and its acknowledgements)
// for its whole length and measured slower with several clients.
constexpr qint64 kSendfileChunk = 2 * 1024 * 1024;
} // namespace

CRequestSocket::CRequestSocket(quint64 key, CListenSocket& listen) : m_nKey(key), m_listen(listen) {}

CRequestSocket::~CRequestSocket()
{
    // An upload not committed by now is discarded with its temporary file.
    m_upload.reset();
    delete m_pWriteNotifier;
    if (m_pSocket) {
        m_pSocket->disconnect(this);
        m_pSocket->abort();
    }
}

bool CRequestSocket::Accept(qintptr descriptor)
{
    m_pSocket = new QTcpSocket(this);
    if (!m_pSocket->setSocketDescriptor(descriptor))
        return false;
    // Qt reads no further ahead than this, so a fast sender is held back by TCP, not by memory.
    m_pSocket->setReadBufferSize(BlockSize);
    // The head goes out alone before the file: no Nagle wait behind it.
    m_pSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_buf.resize(BlockSize);
    Touch();
    connect(m_pSocket, &QTcpSocket::readyRead, this, &CRequestSocket::OnReceive);
    connect(m_pSocket, &QTcpSocket::bytesWritten, this, &CRequestSocket::OnSend);
    connect(m_pSocket, &QTcpSocket::disconnected, this, &CRequestSocket::OnClose);
    if (!m_listen.IsPeerAllowed(m_pSocket->peerAddress())) {
        m_response.StuffError(QStringLiteral("403 Forbidden"));
        StartSending(true);
        return true;
    }
#ifndef Q_OS_WIN
    // The request is usually in already: read it now, not one turn of the event loop later. Qt has
    // read nothing from the new socket, and its notifier still reports whatever comes after.
    const ssize_t n = ::recv(int(descriptor), m_buf.data(), size_t(m_buf.size()), 0);
    if (n > 0) {
        Feed(m_buf.constData(), qsizetype(n));
        return true;
    }
#endif
    if (m_pSocket->bytesAvailable() > 0)
        OnReceive();
    return true;
}

void CRequestSocket::Touch()
{
    m_nLastActivity = CClock::Ticks();
}

void CRequestSocket::CheckIdle(qint64 idleMs)
{
    const qint64 now = CClock::Ticks();
    if (now - m_nLastActivity >= idleMs || (m_eState == Lingering && now - m_nLingerStart >= kLingerMs))
        End();
}

void CRequestSocket::OnReceive()
{
    while (m_eState != Ended && m_pSocket->bytesAvailable() > 0) {
        const qint64 n = m_pSocket->read(m_buf.data(), m_buf.size());
        if (n <= 0)
            break;
        Touch();
        // After the request, whatever else the peer sends is dropped unread.
        if (m_eState == Reading)
            Feed(m_buf.constData(), qsizetype(n));
    }
}

void CRequestSocket::Feed(const char* data, qsizetype size)
{
    qsizetype pos = 0;
    while (pos < size && m_eState == Reading) {
        qsizetype used = 0;
        m_body.resize(0);
        const CRequestParser::EResult result = m_parser.Feed(data + pos, size - pos, used, m_body);
        pos += used;
        // A failed write is remembered; the commit then fails and the answer says so.
        if (m_upload && !m_body.isEmpty())
            m_upload->Write(m_body.constData(), m_body.size());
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
    CRequest& request = m_parser.Request();
    if (request.m_cbBody > m_listen.m_nMaxBodyBytes) {
        m_response.StuffError(QStringLiteral("413 Request Entity Too Large"));
        StartSending(!m_parser.IsDone());
        return;
    }
    if (CRequestHandler::IsUpload(request)) {
        CRequestHandler handler(m_listen.Data(), m_listen.Folders());
        // On failure the answer is ready and the body is read and dropped before it is sent.
        handler.BeginUpload(request, m_response, m_upload);
    }
}

void CRequestSocket::OnRequestDone()
{
    CRequestHandler handler(m_listen.Data(), m_listen.Folders());
    CRequest& request = m_parser.Request();
    if (m_upload)
        handler.FinishUpload(request, m_response, std::move(m_upload));
    else if (m_response.m_nStatus == 0)
        handler.StartResponse(request, m_response);
    StartSending(false);
}

void CRequestSocket::StartSending(bool unread)
{
    m_eState = Sending;
    m_bUnread = unread;
    m_buf.resize(BlockSize);
    m_pSocket->write(m_response.m_head);
    m_response.m_head.clear();
    if (!m_response.m_listing.isEmpty()) {
        m_pSocket->write(m_response.m_listing);
        m_response.m_listing.clear();
    }
    // Out now rather than on the next turn of the event loop, so a file can follow at once.
    m_pSocket->flush();
    FillSendBuffer();
}

void CRequestSocket::OnSend()
{
    Touch();
    if (m_eState == Sending)
        FillSendBuffer();
}

bool CRequestSocket::SendFileDirect()
{
#ifdef Q_OS_LINUX
    QFile* file = m_response.m_file.get();
    if (m_nFileLeft < 0) {
        m_nFileLeft = file->size();
        // A large kernel buffer lets a photo go out in a few calls instead of many small wake-ups.
        if (m_nFileLeft > BlockSize)
            m_pSocket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                                       int(qMin<qint64>(m_nFileLeft, 4 * 1024 * 1024)));
    }
    const int out = int(m_pSocket->socketDescriptor());
    while (m_nFileLeft > 0) {
        off_t offset = off_t(m_nFileOffset);
        const ssize_t sent =
            ::sendfile(out, file->handle(), &offset, size_t(qMin<qint64>(m_nFileLeft, kSendfileChunk)));
        if (sent > 0) {
            m_nFileOffset += sent;
            m_nFileLeft -= sent;
            Touch();
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The socket is full: go on when it can take more.
            if (!m_pWriteNotifier) {
                m_pWriteNotifier = new QSocketNotifier(m_pSocket->socketDescriptor(), QSocketNotifier::Write, this);
                connect(m_pWriteNotifier, &QSocketNotifier::activated, this, &CRequestSocket::OnSend);
            }
            m_pWriteNotifier->setEnabled(true);
            return true;
        }
        if (sent < 0 && m_nFileOffset == 0 && (errno == EINVAL || errno == ENOSYS))
            return false; // no sendfile for this pair: send by blocks instead
        break;            // an error, or the file shrank: what was announced cannot be sent
    }
    if (m_pWriteNotifier)
        m_pWriteNotifier->setEnabled(false);
    m_response.m_file.reset();
    if (m_nFileLeft > 0)
        End();
    return true;
#else
    return false;
#endif
}

void CRequestSocket::FillSendBuffer()
{
    if (m_response.m_file && !m_bNoSendfile) {
        // The head goes out through the socket first, then the kernel takes the file.
        if (m_pSocket->bytesToWrite() > 0)
            return;
        if (SendFileDirect()) {
            if (m_response.m_file || m_eState == Ended)
                return;
        } else {
            m_bNoSendfile = true;
        }
    }
    while (m_response.m_file && m_pSocket->bytesToWrite() < kHighWater) {
        const qint64 n = m_response.m_file->read(m_buf.data(), m_buf.size());
        if (n > 0)
            m_pSocket->write(m_buf.constData(), n);
        if (n < m_buf.size())
            m_response.m_file.reset();
    }
    if (m_response.m_file || m_pSocket->bytesToWrite() > 0)
        return;
    // The whole response is with the kernel now.
    if (!m_bUnread) {
        m_eState = Ended;
        m_pSocket->disconnectFromHost();
        return;
    }
    m_pSocket->flush();
    ::shutdown(int(m_pSocket->socketDescriptor()),
#ifdef Q_OS_WIN
               SD_SEND
#else
               SHUT_WR
#endif
    );
    m_eState = Lingering;
    m_nLingerStart = CClock::Ticks();
}

void CRequestSocket::OnClose()
{
    End();
}

void CRequestSocket::End()
{
    m_eState = Ended;
    m_upload.reset();
    m_response.m_file.reset();
    // Before the socket goes: never watch a closed descriptor.
    delete m_pWriteNotifier;
    m_pWriteNotifier = nullptr;
    if (m_pSocket) {
        m_pSocket->disconnect(this);
        // Also reached from the socket's own disconnected signal, when there is nothing to abort.
        if (m_pSocket->state() != QAbstractSocket::UnconnectedState)
            m_pSocket->abort();
    }
    m_listen.RemoveConnection(m_nKey);
}
