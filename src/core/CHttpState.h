#pragma once

#include <QObject>
#include <QString>

class CDataFolder;
class CSettings;

// Where the photo service is while it runs: its port (0 while it is not listening) and the photo
// root it serves ("" while it has none). The service sets it; sessions tell cameras the port, and
// the pages that show a camera's photos find its folder here.
class CHttpState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHttpState)

public:
    explicit CHttpState(QObject* parent = nullptr) : QObject(parent) {}

    int Port() const { return m_port; }
    QString Root() const { return m_root; }
    // A camera's folder under the photo root, found without regard to letter case.
    QString DeviceFolder(const QString& code) const;
    // The photo root in use, else the one the service will take: the HttpPath setting, else Images.
    QString RootOrConfigured(const CSettings& settings, const CDataFolder& folders) const;

    void Set(int port, const QString& root);

Q_SIGNALS:
    // The service started, stopped or moved.
    void changed();

private:
    int m_port = 0;
    QString m_root;
};
