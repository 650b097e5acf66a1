/*
 * Checks how CSimCommandLine turns simulator arguments into a list of camera configurations, and
 * that it refuses bad arguments with an error text. Parse takes the whole argument list, program
 * name first. On success it fills m_cameras; on failure it returns false and leaves a message in
 * m_strError.
 */
#include "CSimCommandLine.h"

#include <gtest/gtest.h>

namespace {
using EBehaviour = CSimCamera::EBehaviour;

TEST(SimulatorOptions, PlaysEachKindOfCameraOnConsecutiveLoopbackAddresses)
{
    CSimCommandLine options;
    ASSERT_TRUE(options.Parse(
        {QStringLiteral("sim"), QStringLiteral("--cameras"), QStringLiteral("2"), QStringLiteral("--busy"),
         QStringLiteral("1"), QStringLiteral("--silent"), QStringLiteral("1"), QStringLiteral("--never-accepting"),
         QStringLiteral("1"), QStringLiteral("--code-prefix"), QStringLiteral("EC"), QStringLiteral("--first-address"),
         QStringLiteral("127.0.0.254"), QStringLiteral("--discovery-port"), QStringLiteral("21750")}))
        << qPrintable(options.m_strError);
    struct Expected
    {
        const char* code;
        const char* address;
        EBehaviour behaviour;
    };
    // Five cameras: the two normal ones come first, then busy, silent and never-accepting. Codes
    // are the prefix plus a 1-based index, and addresses count up from the first one, carrying
    // into the next octet after .255.
    const Expected expected[] = {
        {"EC1", "127.0.0.254", EBehaviour::Normal},    {"EC2", "127.0.0.255", EBehaviour::Normal},
        {"EC3", "127.0.1.0", EBehaviour::Busy},        {"EC4", "127.0.1.1", EBehaviour::Silent},
        {"EC5", "127.0.1.2", EBehaviour::NeverAccept},
    };
    ASSERT_EQ(options.m_cameras.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(options.m_cameras[i].code, QByteArray(expected[i].code));
        EXPECT_EQ(options.m_cameras[i].address, QString::fromLatin1(expected[i].address));
        EXPECT_EQ(options.m_cameras[i].behaviour, expected[i].behaviour);
        EXPECT_EQ(options.m_cameras[i].discoveryPort, 21750);
    }
}

TEST(SimulatorOptions, RefusesWhatWouldLeaveLoopbackOrMakesNoSense)
{
    const QStringList refused[] = {
        {QStringLiteral("--first-address"), QStringLiteral("192.168.1.10")},
        {QStringLiteral("--first-address"), QStringLiteral("127.255.255.255"), QStringLiteral("--cameras"),
         QStringLiteral("2")},
        {QStringLiteral("--cameras"), QStringLiteral("0")},
        {QStringLiteral("--cameras"), QStringLiteral("-1")},
        {QStringLiteral("--photo-size"), QStringLiteral("10")},
        {QStringLiteral("--answers"), QStringLiteral("0")},
        {QStringLiteral("--discovery-port"), QStringLiteral("70000")},
        {QStringLiteral("stray")},
    };
    for (const QStringList& arguments : refused) {
        CSimCommandLine options;
        EXPECT_FALSE(options.Parse(QStringList{QStringLiteral("sim")} + arguments)) << qPrintable(arguments.join(' '));
        EXPECT_FALSE(options.m_strError.isEmpty());
    }
}
} // namespace
