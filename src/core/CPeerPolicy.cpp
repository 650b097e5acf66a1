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

bool CPeerPolicy::IsAllowed(const QHostAddress& address) const
{
    if (address.isLoopback())
        return true;
    const QHostAddress plain = Plain(address);
    if (plain.isLoopback() || m_discovered.contains(plain))
        return true;
    return m_allowAny && m_allowAny();
}
