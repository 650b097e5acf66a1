#pragma once

#include <QString>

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
    HttpHeadSeconds,
    HttpMinBodyRate,
    HttpMaxConnections,
    HttpMaxConnectionsPerPeer,
    HttpMinSendRate,
    // Export: the practice's name on reports; the PACS (its AE title, host, port) and the AE title
    // we call it from; the secret that makes this installation's DICOM identifiers its own.
    PracticeName,
    PacsAeTitle,
    PacsHost,
    PacsPort,
    PacsOwnAeTitle,
    DicomUidSalt,
    // Idle minutes after which the window logs off by itself; 0 never.
    AutoLogoffMinutes,
    // How teeth are written on screen: "FDI", "Universal" or "Palmer".
    ToothNotation,
    // Days a deletion stays in the trash before it goes for good.
    TrashDays,
    // Set when closing cleared the cameras' bindings: the next start says so once.
    BindingsCleared,
};

// What reads the settings: the program's store (CSettings), or a database read without being
// written, such as the one a backup copies. Keys compare without regard to letter case.
class ISettingsReader
{
public:
    virtual ~ISettingsReader() = default;

    // A missing or unreadable value reads as `def`.
    virtual QString Get(const QString& key, const QString& def) const = 0;
    QString Get(EParam param, const QString& def) const { return Get(Key(param), def); }
    // Text that is not a number reads as 0, as atoi does; a leading number counts.
    int GetInt(const QString& key, int def) const;
    int GetInt(EParam param, int def) const { return GetInt(Key(param), def); }

    // The key text a setting is stored under.
    static QString Key(EParam param);

protected:
    ISettingsReader() = default;
    ISettingsReader(const ISettingsReader&) = default;
    ISettingsReader& operator=(const ISettingsReader&) = default;
};
