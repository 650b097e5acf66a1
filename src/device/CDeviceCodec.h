#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Message ids of the camera protocol (header bytes 4 to 7).
enum : quint32
{
    MSG_CONNECT_BUSY = 256,
    MSG_SET_INFO = 272,
    MSG_INFO_RESP = 273,
    MSG_KEEP_ALIVE = 274,
    MSG_KEEP_ALIVE_RESP = 275,
    MSG_FIND_DEVIC = 276,
    MSG_FIND_DEVIC_RESP = 277,
    MSG_PIC = 278,
    MSG_PIC_RESP = 279,
};

// One decoded message as the receive operations hand it on. Zeroed before every read.
struct S_DEVICE_MSG
{
    quint32 magic = 0;
    // UDP: bytes in the datagram; TCP: 0.
    qint32 length = 0;
    quint32 msgId = 0;
    // UDP: the sender's port and dotted address; TCP: 0 and empty.
    quint16 port = 0;
    QString ip;
    // The payload of an accepted MSG_FIND_DEVIC_RESP (up to the first NUL, at most 255 bytes); else empty.
    QByteArray data;
};
Q_DECLARE_METATYPE(S_DEVICE_MSG)

// Building and reading the 8-byte big-endian header and the payloads of the camera protocol.
class CDeviceCodec
{
public:
    static constexpr quint32 kMagic = 0xAABB;
    static constexpr int kHeaderSize = 8;
    static constexpr quint16 kDiscoveryPort = 21600;
    static constexpr quint16 kSessionPort = 6666;
    // One TCP read, and the largest message the PC sends on the session.
    static constexpr int kSessionBufferSize = 1024;
    static constexpr int kMaxPicturePath = kSessionBufferSize - kHeaderSize;
    static constexpr int kMaxCodeBytes = 255;
    static constexpr int kMinFindAnswer = 10;
    static constexpr qint64 kClockOffset = 28800;

    static QByteArray Build(quint32 msgId, const QByteArray& payload = {});
    static QByteArray BuildSetInfo(quint32 httpPort, quint32 clock);
    // Empty when the path does not fit the camera's buffer.
    static QByteArray BuildPicture(const QString& relativePath);
    static QByteArray BuildFindAnswer(const QByteArray& code);

    // A datagram shorter than the header gives false and leaves `msg` untouched.
    static bool DecodeDatagram(const QByteArray& datagram, const QString& senderIp, quint16 senderPort,
                               S_DEVICE_MSG& msg);
    // One TCP read: only the first 8 bytes count, whatever follows is dropped, the magic is not checked.
    static bool DecodeSessionRead(const QByteArray& read, S_DEVICE_MSG& msg);
    // The trimmed device code of an accepted discovery answer; empty for anything else.
    static QString DeviceCode(const S_DEVICE_MSG& msg);

    // The clock field of MSG_SET_INFO: seconds since 1970 UTC of `localNow`, plus 28 800, low 32 bits.
    static quint32 DeviceClock(const QDateTime& localNow);
    static quint32 DeviceClockNow();

    static quint32 ReadU32(const char* p);
};
