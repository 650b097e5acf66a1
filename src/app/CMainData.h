#pragma once

#include "db/CADODatabase.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTranslator>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Settings the program reads and writes, each stored under one key text in the SysParam table.
enum class EParam
{
    ScreenPushRatio,
    PicMaxWidth,
    PicMaxHeight,
    WifiAccount,
    WifiPassword,
    AutomaticStartup,
    HttpPath,
    ReportCol,
    LogAccount,
    LogPassword,
    LogSavePassword,
    LogAuto,
    Language,
    AdminDefaultPassword,
    HttpAllowAnyPeer,
    HttpMaxBodyMB,
    HttpIdleSeconds,
};

// The one application-wide data object: data folder, database connection, settings, camera names,
// connected cameras, the HTTP service's port and root, and the image notifications.
class CMainData final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainData)

public:
    using ImageNotice = std::function<void(const QString& text, int code)>;
    enum
    {
        ImageStored = 2,
        ImageDeleted = 3
    };

    // `dataFolder` is the folder that holds appinfo.adb, Tmp, Patient and Images.
    explicit CMainData(const QString& dataFolder, QObject* parent = nullptr);
    ~CMainData() override;

    // The instance of this run (the latest constructed that still exists).
    static CMainData* Get();
    // --home, else QUILLMARK_HOME, else the per-user application data folder.
    static QString ResolveDataFolder(const QString& homeOption);

    // Folders. The data folder carries a trailing slash; the others do not.
    QString GetAppFolder() const { return m_strAppFolder; }
    QString GetTmpFolder() const;
    QString GetPatientFolder() const;
    QString GetPatientSubFolder(const QString& name) const;
    QString GetImagesFolder() const;
    QString GetHttpRoot() const { return m_strHttpRoot; }
    QString GetDeviceFolder(const QString& name) const;
    QString NewCaptureFilePath();
    static bool EnsureFolder(const QString& path);
    static void DeleteFolderTree(const QString& path);
    static bool ShellDeleteFolder(const QString& path);

    // Database.
    QString GetDatabasePath();
    bool OpenDatabase();
    // The reason the last OpenDatabase failed, for the message the caller shows.
    QString GetOpenError() const { return m_strOpenError; }
    bool TableExists(const QString& name);
    bool CreateTable(const QString& name, const QString& statement);
    // Drops the cache of table names, so the next TableExists reads them again (after a rollback).
    void ForgetTableNames() { m_mapTableNames.clear(); }
    bool ExecuteStatement(const QString& statement, const QVariantList& params = {});
    QString GetSysParamTable();
    QString GetDeviceInfoTable();

    // Settings.
    static QString ParamKey(EParam param);
    QString GetParam(const QString& key, const QString& def);
    QString GetParam(EParam param, const QString& def) { return GetParam(ParamKey(param), def); }
    bool SetParam(const QString& key, const QString& value);
    bool SetParam(EParam param, const QString& value) { return SetParam(ParamKey(param), value); }
    int GetParamInt(const QString& key, int def);
    int GetParamInt(EParam param, int def) { return GetParamInt(ParamKey(param), def); }
    bool SetParamInt(const QString& key, int value);
    bool SetParamInt(EParam param, int value) { return SetParamInt(ParamKey(param), value); }
    // PicMaxWidth / PicMaxHeight with their rule that 0 or less counts as the default.
    int GetPicMaxWidth();
    int GetPicMaxHeight();

    // Cameras.
    bool GetDeviceInfo(const QString& code, QString& name, bool& autoConnect);
    QString GetDeviceName(const QString& code);
    bool SetDeviceInfo(const QString& code, const std::optional<QString>& name, bool autoConnect);

    // Peers allowed to use the HTTP service besides the PC itself: cameras found by discovery.
    void AddAllowedPeer(const QHostAddress& address);
    bool IsPeerAllowed(const QHostAddress& address);
    // Whether discovery listed this address in this run (loopback and the open-to-all setting aside).
    bool IsDiscoveredPeer(const QHostAddress& address) const;

    // System integration.
    bool SetAutoStart(bool on);
    bool IsAutoStart() const;
    static QString AutoStartEntryPath();
    // 0 Simplified Chinese, 1 English, anything else follows the system. Returns 0 or 1: the language in use.
    int ApplyUiLanguage(int value);
    bool InitDpiAwareness();
    bool IsHighDpi() const { return m_bHighDpi; }

    // Image windows register while they exist; notices reach only windows that still exist.
    void SetDeviceImageWnd(QObject* window, ImageNotice handler);
    void SetPatientImageWnd(QObject* window, ImageNotice handler);
    void SetPatientDlgWnd(QObject* window, ImageNotice handler);
    bool HasDeviceImageWnd() const { return !m_deviceImageWnd.window.isNull(); }
    bool HasPatientImageWnd() const { return !m_patientImageWnd.window.isNull(); }
    bool HasPatientDlgWnd() const { return !m_patientDlgWnd.window.isNull(); }
    void NotifyDeviceImageWindow(const QString& text, int code);
    void NotifyPatientWindows(const QString& text, int code);

    int m_bTreeRebuildIdle = 1;
    QHash<QString, QString> m_mapConnectedDevices;
    int m_nHttpPort = 0;
    QString m_strHttpRoot;
    CADODatabase m_db;

Q_SIGNALS:
    // For views that list connected devices (patient dialog) and for the headless log.
    void connectedDevicesChanged();

private:
    struct SImageWnd
    {
        QPointer<QObject> window;
        ImageNotice handler;
    };
    static void Deliver(const SImageWnd& target, const QString& text, int code);
    static QString NormalizeCode(const QString& code);

    QString m_strAppFolder;
    QString m_strDatabasePath;
    QString m_strOpenError;
    bool m_bHighDpi = false;
    QHash<QString, QString> m_mapTableNames;
    QSet<QHostAddress> m_allowedPeers;
    SImageWnd m_deviceImageWnd;
    SImageWnd m_patientImageWnd;
    SImageWnd m_patientDlgWnd;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
