/*
 * Builds and reads camera protocol messages. Each message has an 8-byte header, the magic then the
 * message id as big-endian 32-bit numbers, followed by the raw payload. Build writes the header
 * for every outgoing message. DecodeDatagram reads UDP discovery traffic and DecodeSessionRead
 * reads TCP session reads into S_DEVICE_MSG. DeviceClock gives the clock field that BuildSetInfo
 * sends.
 */
#include "CDeviceCodec.h"

#include "base/CClock.h"

#include <QtEndian>

#include <cstring>

namespace {
// Writes the value high byte first, which is the byte order ReadU32 expects.
void AppendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}
} // namespace

quint32 CDeviceCodec::ReadU32(const char* p)
{
    return qFromBigEndian<quint32>(p);
}

QByteArray CDeviceCodec::Build(quint32 msgId, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(kHeaderSize + payload.size());
    AppendU32(out, kMagic);
    AppendU32(out, msgId);
    out.append(payload);
    return out;
}

QByteArray CDeviceCodec::BuildSetInfo(quint32 httpPort, quint32 clock)
{
    QByteArray payload;
    AppendU32(payload, httpPort);
    AppendU32(payload, clock);
    return Build(MSG_SET_INFO, payload);
}

QByteArray CDeviceCodec::BuildPicture(const QString& relativePath)
{
    // The path is encoded in the local 8-bit encoding. Beyond 1016 bytes (1024 minus the 8-byte
    // header), the message would not fit the camera's 1024-byte buffer.
    const QByteArray path = relativePath.toLocal8Bit();
    if (path.size() > kMaxPicturePath)
        return {};
    return Build(MSG_PIC, path);
}

QByteArray CDeviceCodec::BuildFindAnswer(const QByteArray& code)
{
    return Build(MSG_FIND_DEVIC_RESP, code);
}

bool CDeviceCodec::DecodeDatagram(const QByteArray& datagram, const QString& senderIp, quint16 senderPort,
                                  S_DEVICE_MSG& msg)
{
    // Returns before msg is reset, so a short datagram leaves the caller's message as it was.
    if (datagram.size() < kHeaderSize)
        return false;
    msg = S_DEVICE_MSG();
    msg.magic = ReadU32(datagram.constData());
    msg.msgId = ReadU32(datagram.constData() + 4);
    // The length counts the whole datagram, header included.
    msg.length = static_cast<qint32>(datagram.size());
    msg.port = senderPort;
    msg.ip = senderIp;
    // A discovery answer keeps its payload only with the right magic and at least 10 bytes. For a
    // 12-byte answer the code is bytes 8 to 11, cut at a NUL if one appears.
    if (msg.magic == kMagic && msg.msgId == MSG_FIND_DEVIC_RESP && datagram.size() >= kMinFindAnswer) {
        QByteArray code = datagram.mid(kHeaderSize, kMaxCodeBytes);
        const qsizetype nul = code.indexOf('\0');
        if (nul >= 0)
            code.truncate(nul);
        msg.data = code;
    }
    return true;
}

bool CDeviceCodec::DecodeSessionRead(const QByteArray& read, S_DEVICE_MSG& msg)
{
    // Unlike DecodeDatagram, msg is zeroed even when the read is too short.
    msg = S_DEVICE_MSG();
    if (read.size() < kHeaderSize)
        return false;
    msg.magic = ReadU32(read.constData());
    msg.msgId = ReadU32(read.constData() + 4);
    return true;
}

QString CDeviceCodec::DeviceCode(const S_DEVICE_MSG& msg)
{
    if (msg.msgId != MSG_FIND_DEVIC_RESP || msg.data.isEmpty())
        return {};
    return QString::fromLocal8Bit(msg.data).trimmed();
}

quint32 CDeviceCodec::DeviceClock(const QDateTime& localNow)
{
    // Adds 28 800 s to the epoch seconds and keeps the low 32 bits, so the value wraps instead of
    // overflowing. An epoch time of 0 gives 28800.
    return static_cast<quint32>(static_cast<quint64>(localNow.toSecsSinceEpoch() + kClockOffset) & 0xFFFFFFFFu);
}

quint32 CDeviceCodec::DeviceClockNow()
{
    return DeviceClock(CClock::Now());
}
