/*
 * Holds the photo service's port and root, and emits changed only when either one differs from
 * before.
 */
#include "CHttpState.h"

#include "base/CFolders.h"
#include "core/CDataFolder.h"
#include "db/CSettings.h"

#include <QDir>

QString CHttpState::RootOrConfigured(const CSettings& settings, const CDataFolder& folders) const
{
    if (!m_root.isEmpty())
        return m_root;
    // With no running root, the HttpPath setting (Images by default) is turned to forward slashes
    // and cleaned.
    return QDir::cleanPath(QDir::fromNativeSeparators(settings.Get(EParam::HttpPath, folders.Images())));
}

QString CHttpState::DeviceFolder(const QString& code) const
{
    // Searches only the running root; while the service has none, the root passed is empty.
    return CFolders::FindFolder(m_root, code);
}

void CHttpState::Set(int port, const QString& root)
{
    if (port == m_port && root == m_root)
        return;
    m_port = port;
    m_root = root;
    Q_EMIT changed();
}
