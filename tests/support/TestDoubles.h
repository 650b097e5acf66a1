#pragma once

// Stand-ins a test gives the windows instead of the desktop and the program's other windows;
// each records what it was asked.
#include "core/CDesktop.h"
#include "device/IDeviceActions.h"

#include <QStringList>
#include <QUrl>

class CRecordingDesktop final : public CDesktop
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        m_opened.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
        return m_bOpens;
    }
    QStringList m_opened;
    // False plays a desktop without a viewer or file manager.
    bool m_bOpens = true;
};

// Browsers as "browser:<code>" ("browser:" for the patients'), screen shares as "share:<row>",
// folders as their path.
class CRecordingDeviceActions final : public IDeviceActions
{
public:
    void BrowseCamera(const QString& code, QWidget*) override { m_calls.append(QStringLiteral("browser:") + code); }
    void BrowsePatients(QWidget*) override { m_calls.append(QStringLiteral("browser:")); }
    void ShareScreen(CDeviceSessionList&, int row) override { m_calls.append(QStringLiteral("share:%1").arg(row)); }
    bool OpenFolder(const QString& path) override
    {
        m_calls.append(path);
        return m_bOpens;
    }
    bool BindCamera(const QString& code, QWidget*) override
    {
        m_calls.append(QStringLiteral("bind:") + code);
        return false;
    }
    bool UnbindCamera(const QString& code) override
    {
        m_calls.append(QStringLiteral("unbind:") + code);
        return true;
    }
    QStringList m_calls;
    // False plays a desktop without a file manager.
    bool m_bOpens = true;
};
