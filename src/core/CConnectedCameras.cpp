/*
 * Keeps the connected cameras by code and emits changed only when an entry is added, renamed or
 * removed.
 */
#include "CConnectedCameras.h"

void CConnectedCameras::SetConnected(const QString& code, const QString& name)
{
    const auto found = m_cameras.constFind(code);
    if (found != m_cameras.constEnd() && *found == name)
        return;
    m_cameras.insert(code, name);
    Q_EMIT changed();
}

void CConnectedCameras::SetDisconnected(const QString& code)
{
    if (m_cameras.remove(code) > 0)
        Q_EMIT changed();
}
