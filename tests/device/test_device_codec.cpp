/*
 * Tests the camera wire codec: building each message the PC sends, decoding search answers and
 * session reads, converting the clock, and collecting local IPv4 addresses. Each table test builds
 * or decodes a case and compares it to expected bytes or fields. Every message starts with an
 * eight-byte header: four bytes of magic, then four bytes of message id.
 */
#include "base/CClock.h"
#include "device/CDeviceCodec.h"
#include "device/GetLocalIPv4Addresses.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
// Converts hex text into the raw bytes a case expects, so the expected frames can be written out
// byte by byte.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(DeviceCodec, BuildsEveryPcMessageToTheByte)
{
    struct Case
    {
        const char* name;
        QByteArray built;
        QByteArray expected;
    };
    // In set-info, the header is followed by two big-endian 32-bit fields: port 8080 is 00001f90
    // and clock 1704067200 is 65920080.
    const Case cases[] = {
        {"find", CDeviceCodec::Build(MSG_FIND_DEVIC), Hex("0000aabb00000114")},
        {"keep-alive", CDeviceCodec::Build(MSG_KEEP_ALIVE), Hex("0000aabb00000112")},
        {"set-info", CDeviceCodec::BuildSetInfo(8080, 1704067200u), Hex("0000aabb0000011000001f9065920080")},
        {"picture", CDeviceCodec::BuildPicture(QStringLiteral("Tmp/a.jpg")),
         Hex("0000aabb00000116") + QByteArray("Tmp/a.jpg")},
        {"find answer", CDeviceCodec::BuildFindAnswer("A1"), Hex("0000aabb00000115") + QByteArray("A1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built.toHex(), c.expected.toHex()) << c.name;
}

TEST(DeviceCodec, PicturePathMustFitTheCameraBuffer)
{
    // The eight-byte header plus 1016 path bytes gives 1024. One byte more and BuildPicture
    // returns an empty array instead of a longer frame.
    const QByteArray longest = CDeviceCodec::BuildPicture(QString(1016, QLatin1Char('a')));
    EXPECT_EQ(longest.size(), 1024);
    EXPECT_TRUE(CDeviceCodec::BuildPicture(QString(1017, QLatin1Char('a'))).isEmpty());
}

TEST(DeviceCodec, DiscoveryAnswersGiveACodeOnlyWhenWellFormed)
{
    const QByteArray header = Hex("0000aabb00000115");
    struct Case
    {
        const char* name;
        QByteArray datagram;
        bool decoded;
        QString code;
    };
    // Only a datagram shorter than the header is refused. A wrong magic or a different id still
    // decodes but yields no code, and a single byte after the header yields none either.
    const Case cases[] = {
        {"shorter than the header", header.left(7), false, {}},
        {"header only", header, true, {}},
        {"nine bytes", header + "A", true, {}},
        {"ten bytes", header + "A1", true, QStringLiteral("A1")},
        {"white space trimmed", header + " \tab12 \r\n", true, QStringLiteral("ab12")},
        {"NUL ends the code", header + QByteArray("CAM7\0junk", 9), true, QStringLiteral("CAM7")},
        {"wrong magic", Hex("00001234") + header.mid(4) + "A1", true, {}},
        {"not an answer", Hex("0000aabb00000114") + "A1", true, {}},
    };
    for (const Case& c : cases) {
        S_DEVICE_MSG msg;
        msg.msgId = 99; // left alone when the datagram is refused
        EXPECT_EQ(CDeviceCodec::DecodeDatagram(c.datagram, QStringLiteral("127.0.0.9"), 4321, msg), c.decoded)
            << c.name;
        EXPECT_EQ(CDeviceCodec::DeviceCode(msg), c.code) << c.name;
        if (c.decoded) {
            // The decoded length is the whole datagram, header included, and the sender's address
            // and port are copied into the message.
            EXPECT_EQ(msg.length, c.datagram.size()) << c.name;
            EXPECT_EQ(msg.ip, QStringLiteral("127.0.0.9")) << c.name;
            EXPECT_EQ(msg.port, 4321) << c.name;
        } else {
            EXPECT_EQ(msg.msgId, 99u) << c.name;
        }
    }
}

TEST(DeviceCodec, OverlongCodeIsCutAt255Bytes)
{
    S_DEVICE_MSG msg;
    // An answer with 400 code bytes still decodes, but only the first 255 are kept.
    ASSERT_TRUE(CDeviceCodec::DecodeDatagram(Hex("0000aabb00000115") + QByteArray(400, 'x'), QString(), 0, msg));
    EXPECT_EQ(msg.data.size(), 255);
}

TEST(DeviceCodec, SessionReadCountsOnlyItsFirstEightBytes)
{
    struct Case
    {
        const char* name;
        QByteArray read;
        bool decoded;
        quint32 id;
    };
    // Only the id in bytes 4 to 7 is read. In the two-message case, the second header lies past
    // byte 8 and is never seen.
    const Case cases[] = {
        {"too short", Hex("0000aabb000001"), false, 0},
        {"wrong magic still handled", Hex("0000123400000111"), true, MSG_INFO_RESP},
        {"two messages in one read", Hex("0000aabb000001000000aabb00000113"), true, MSG_CONNECT_BUSY},
        {"payload ignored", Hex("0000aabb00000113ffffffff"), true, MSG_KEEP_ALIVE_RESP},
    };
    for (const Case& c : cases) {
        S_DEVICE_MSG msg;
        EXPECT_EQ(CDeviceCodec::DecodeSessionRead(c.read, msg), c.decoded) << c.name;
        EXPECT_EQ(msg.msgId, c.id) << c.name;
        EXPECT_EQ(msg.length, 0) << c.name;
        EXPECT_TRUE(msg.ip.isEmpty()) << c.name;
    }
}

TEST(DeviceCodec, ClockIsLocalTimeAsSecondsPlusEightHours)
{
    const QTimeZone shanghai("Asia/Shanghai");
    ASSERT_TRUE(shanghai.isValid());
    // Midnight 2024-01-01 in Shanghai is 1704038400 seconds since the epoch. Adding 28800 seconds
    // gives 1704067200.
    EXPECT_EQ(CDeviceCodec::DeviceClock(QDateTime(QDate(2024, 1, 1), QTime(0, 0), shanghai)), 1704067200u);
    // The field keeps the low 32 bits.
    EXPECT_EQ(CDeviceCodec::DeviceClock(QDateTime::fromSecsSinceEpoch(0x100000000LL - 28800, QTimeZone::utc())), 0u);

    // The override makes DeviceClockNow read the fixed time, and Reset restores it so later tests
    // see the real clock.
    CClock::SetNowOverride([shanghai] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0), shanghai); });
    EXPECT_EQ(CDeviceCodec::DeviceClockNow(), 1704067200u);
    CClock::Reset();
}

TEST(LocalAddresses, EveryIPv4AddressOfEveryInterfaceButTheEmptyOne)
{
    QStringList out{QStringLiteral("kept")};
    AppendIPv4Addresses({{QHostAddress(QStringLiteral("0.0.0.0"))},
                         {QHostAddress(QStringLiteral("192.168.1.20")), QHostAddress(QStringLiteral("10.0.0.5"))},
                         {QHostAddress(QStringLiteral("fe80::1")), QHostAddress(QStringLiteral("127.0.0.1"))}},
                        out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("kept"), QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5"),
                                QStringLiteral("127.0.0.1")}));
}
} // namespace
