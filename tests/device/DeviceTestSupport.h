#pragma once

#include "CSimCamera.h"

#include <QDeadlineTimer>
#include <QNetworkInterface>
#include <QString>
#include <QTest>

#include <memory>

// Broadcast tests run only where nothing but loopback is up (the private namespace of the test run),
// so a search can never reach a real network.
inline bool OnlyLoopbackIsUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return false;
    }
    return true;
}

// Runs the event loop until `condition` holds or `timeoutMs` passed. Qt's QTRY_* macros only return
// from the function on a timeout, which a GoogleTest body would take for success.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

#define QM_REQUIRE_LOOPBACK_ONLY()                                                                                     \
    do {                                                                                                               \
        if (!OnlyLoopbackIsUp())                                                                                       \
            GTEST_SKIP() << "a non-loopback interface is up: run inside scripts/netns.sh";                             \
    } while (false)

// A simulated camera for one test. Tests of one binary run as separate processes at the same time,
// so each test picks its own address; `discoveryPort` 0 keeps it off the search port.
inline std::unique_ptr<CSimCamera> StartCamera(const QByteArray& code, const QString& address,
                                               CSimCamera::EBehaviour behaviour = CSimCamera::EBehaviour::Normal,
                                               quint16 discoveryPort = 0)
{
    CSimCamera::SConfig config;
    config.code = code;
    config.address = address;
    config.behaviour = behaviour;
    config.discoveryPort = discoveryPort;
    config.photos = 0;
    auto camera = std::make_unique<CSimCamera>(config);
    QString error;
    if (!camera->Start(error))
        return nullptr;
    return camera;
}
