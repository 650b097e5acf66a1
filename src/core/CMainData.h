#pragma once

#include "core/CDataFolder.h"
#include "core/CPeerPolicy.h"
#include "core/CPhotoNotifier.h"
#include "db/CADODatabase.h"
#include "db/CDeviceNames.h"
#include "db/CSettings.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTranslator>

#include <memory>
#include <optional>
#include <vector>

class CPhotoRoad;

// The user-interface language; the stored setting keeps its old numbers.
enum class ELanguage
{
    Chinese = 0,
    English = 1,
    System = 2
};

// The thin facade the windows call: it owns the data folder's paths, the database connection, the
// settings store, the camera names, the HTTP peer policy, the photo notices and the photo road,
// and forwards to them. State that others change (HTTP port and root, connected cameras) is set
// through methods that signal the change.
class CMainData final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainData)

public:
    // `dataFolder` is the folder that holds appinfo.adb, Tmp, Patient and Images.
    explicit CMainData(const QString& dataFolder, QObject* parent = nullptr);
    ~CMainData() override;

    static QString ResolveDataFolder(const QString& homeOption) { return CDataFolder::Resolve(homeOption); }

    // The pieces.
    CDataFolder& Folders() { return m_folders; }
    CADODatabase& Database() { return m_db; }
    CSettings& Settings() { return m_settings; }
    CDeviceNames& DeviceNames() { return m_deviceNames; }
    CPeerPolicy& Peers() { return m_peers; }
    CPhotoNotifier& Photos() { return m_photos; }
    CPhotoRoad& PhotoRoad() { return *m_road; }

    // Folders. The data folder carries a trailing slash; the others do not.
    QString GetAppFolder() const { return m_folders.Root(); }
    QString GetTmpFolder() const { return m_folders.Tmp(); }
    QString GetPatientFolder() const { return m_folders.Patient(); }
    QString GetPatientSubFolder(const QString& name) const { return m_folders.PatientSub(name); }
    QString GetImagesFolder() const { return m_folders.Images(); }
    QString GetDeviceFolder(const QString& code) const { return m_folders.DeviceFolder(code); }
    QString NewCaptureFilePath() const { return m_folders.NewCaptureFilePath(); }

    // The HTTP service's port (0 while it is not listening) and photo root ("" while it has none).
    int HttpPort() const { return m_httpPort; }
    QString GetHttpRoot() const { return m_folders.HttpRoot(); }
    void SetHttpService(int port, const QString& root);

    // Cameras with an established session: code -> display name.
    const QHash<QString, QString>& ConnectedDevices() const { return m_connectedDevices; }
    void SetDeviceConnected(const QString& code, const QString& name);
    void SetDeviceDisconnected(const QString& code);

    // Database. Creates an empty appinfo.adb when there is none.
    QString GetDatabasePath();
    bool OpenDatabase();
    // The reason the last OpenDatabase failed, for the message the caller shows.
    QString GetOpenError() const { return m_openError; }
    bool TableExists(const QString& name) { return m_db.TableExists(name); }
    bool ExecuteStatement(const QString& statement, const QVariantList& params = {})
    {
        return m_db.Execute(statement, params);
    }

    // Settings (forwards to Settings(); SetParam of a known key signals settingChanged).
    QString GetParam(const QString& key, const QString& def) { return m_settings.Get(key, def); }
    QString GetParam(EParam param, const QString& def) { return m_settings.Get(param, def); }
    bool SetParam(const QString& key, const QString& value) { return m_settings.Set(key, value); }
    bool SetParam(EParam param, const QString& value);
    int GetParamInt(const QString& key, int def) { return m_settings.GetInt(key, def); }
    int GetParamInt(EParam param, int def) { return m_settings.GetInt(param, def); }
    bool SetParamInt(const QString& key, int value) { return m_settings.SetInt(key, value); }
    bool SetParamInt(EParam param, int value) { return SetParam(param, QString::number(value)); }
    int GetPicMaxWidth() { return m_settings.PicMaxWidth(); }
    int GetPicMaxHeight() { return m_settings.PicMaxHeight(); }

    // Cameras' names (forwards to DeviceNames()).
    bool GetDeviceInfo(const QString& code, QString& name, bool& autoConnect)
    {
        return m_deviceNames.Get(code, name, autoConnect);
    }
    QString GetDeviceName(const QString& code) { return m_deviceNames.Name(code); }
    bool SetDeviceInfo(const QString& code, const std::optional<QString>& name, bool autoConnect)
    {
        return m_deviceNames.Set(code, name, autoConnect);
    }

    // Peers (forwards to Peers()).
    void AddAllowedPeer(const QHostAddress& address) { m_peers.AddDiscovered(address); }
    bool IsPeerAllowed(const QHostAddress& address) const { return m_peers.IsAllowed(address); }
    bool IsDiscoveredPeer(const QHostAddress& address) const { return m_peers.IsDiscovered(address); }

    // System integration. The autostart entry starts the program on this data folder.
    bool SetAutoStart(bool on);
    bool IsAutoStart() const;
    static QString AutoStartEntryPath();
    // The language a stored or given number stands for: 0 Chinese, 1 English, anything else System.
    static ELanguage LanguageFromValue(int value);
    // Installs the translations; System follows the system's language. Returns the language in use
    // (Chinese or English).
    ELanguage ApplyUiLanguage(ELanguage language);
    bool InitDpiAwareness();
    bool IsHighDpi() const { return m_highDpi; }

Q_SIGNALS:
    // For views that list connected devices (patient dialog) and for the headless log.
    void connectedDevicesChanged();
    // The HTTP service started, stopped or moved.
    void httpServiceChanged();
    void settingChanged(EParam param);

private:
    QString AutoStartCommand() const;

    CDataFolder m_folders;
    CADODatabase m_db;
    CSettings m_settings;
    CDeviceNames m_deviceNames;
    CPeerPolicy m_peers;
    CPhotoNotifier m_photos;
    std::unique_ptr<CPhotoRoad> m_road;
    QString m_openError;
    int m_httpPort = 0;
    bool m_highDpi = false;
    QHash<QString, QString> m_connectedDevices;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
