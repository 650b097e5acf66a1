#pragma once

#include "db/ISettingsReader.h"

#include <QString>

class CADODatabase;

// The settings store: one row per key in SysParam, keys compared without regard to case. A missing
// or unreadable value reads as the caller's default.
class CSettings final : public ISettingsReader
{
public:
    explicit CSettings(CADODatabase& db) : m_db(&db) {}

    using ISettingsReader::Get;
    QString Get(const QString& key, const QString& def) const override;
    bool Set(const QString& key, const QString& value);
    bool Set(EParam param, const QString& value) { return Set(Key(param), value); }
    bool SetInt(const QString& key, int value) { return Set(key, QString::number(value)); }
    bool SetInt(EParam param, int value) { return Set(Key(param), QString::number(value)); }
    // PicMaxWidth / PicMaxHeight with their rule that 0 or less counts as the default.
    int PicMaxWidth() const;
    int PicMaxHeight() const;

    // The table's name, created on first use; empty when it cannot be made.
    QString Table() const;
    // Settings of the PC rather than the practice: its language, its photo root and service, its
    // remembered login, its table layouts, its trash and backups. On a database shared by several
    // PCs each PC keeps its own.
    static bool BelongsToPc(const QString& key);

private:
    // The row a key is kept in: on a shared database, a PC's setting under the PC's name.
    QString RowId(const QString& key) const;

    CADODatabase* m_db;
};
