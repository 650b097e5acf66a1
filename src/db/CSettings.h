#pragma once

#include <QString>

class CADODatabase;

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
    // Export: the practice's name on reports; the PACS (its AE title, host, port) and the AE title
    // we call it from; the secret that makes this installation's DICOM identifiers its own.
    PracticeName,
    PacsAeTitle,
    PacsHost,
    PacsPort,
    PacsOwnAeTitle,
    DicomUidSalt,
};

// The settings store: one row per key in SysParam, keys compared without regard to case. A missing
// or unreadable value reads as the caller's default.
class CSettings
{
public:
    explicit CSettings(CADODatabase& db) : m_db(&db) {}

    static QString Key(EParam param);

    QString Get(const QString& key, const QString& def) const;
    QString Get(EParam param, const QString& def) const { return Get(Key(param), def); }
    bool Set(const QString& key, const QString& value);
    bool Set(EParam param, const QString& value) { return Set(Key(param), value); }
    // Text that is not a number reads as 0, as atoi does; a leading number counts.
    int GetInt(const QString& key, int def) const;
    int GetInt(EParam param, int def) const { return GetInt(Key(param), def); }
    bool SetInt(const QString& key, int value) { return Set(key, QString::number(value)); }
    bool SetInt(EParam param, int value) { return Set(Key(param), QString::number(value)); }
    // PicMaxWidth / PicMaxHeight with their rule that 0 or less counts as the default.
    int PicMaxWidth() const;
    int PicMaxHeight() const;

    // The table's name, created on first use; empty when it cannot be made.
    QString Table() const;

private:
    CADODatabase* m_db;
};
