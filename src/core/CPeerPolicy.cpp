/*
 * Keeps the camera addresses that discovery found, each stored in plain form. It sorts a
 * connecting peer into camera, this PC, other or refused, checking in that order.
 */
#include "CPeerPolicy.h"

QHostAddress CPeerPolicy::Plain(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

void CPeerPolicy::AddDiscovered(const QHostAddress& address)
{
    m_discovered.insert(Plain(address));
}

void CPeerPolicy::SetDiscovered(const QList<QHostAddress>& addresses)
{
    m_discovered.clear();
    for (const QHostAddress& address : addresses)
        m_discovered.insert(Plain(address));
}

bool CPeerPolicy::IsDiscovered(const QHostAddress& address) const
{
    return m_discovered.contains(Plain(address));
}

IPeerPolicy::EPeer CPeerPolicy::Classify(const QHostAddress& address) const
{
    // A camera first: simulated cameras use addresses of this PC's loopback.
    const QHostAddress plain = Plain(address);
    if (!m_discovered.isEmpty() && m_discovered.contains(plain))
        return EPeer::Camera;
    if (address.isLoopback() || plain.isLoopback())
        return EPeer::ThisPc;
    // With no allow-any function set, every peer that is neither a camera nor loopback is refused.
    return m_allowAny && m_allowAny() ? EPeer::Other : EPeer::Refused;
}
