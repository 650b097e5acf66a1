#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The cameras with an established session, code -> display name. Sessions write it; the patient
// record lists it for binding, the photo service remakes a connected camera's folder from it.
class CConnectedCameras final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CConnectedCameras)

public:
    explicit CConnectedCameras(QObject* parent = nullptr) : QObject(parent) {}

    const QHash<QString, QString>& All() const { return m_cameras; }
    bool Contains(const QString& code) const { return m_cameras.contains(code); }
    // A camera connected, or a connected camera got a new name.
    void SetConnected(const QString& code, const QString& name);
    void SetDisconnected(const QString& code);

Q_SIGNALS:
    void changed();

private:
    QHash<QString, QString> m_cameras;
};
