#pragma once

#include "db/ISettingsReader.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// A database file read without writing anything beside it: for a backup of a data folder that a
// running program may be using, or to check a copy. Its settings can be read; a copy of it is made
// in one read transaction, so the copy is one consistent state, and the program's writers are not
// held up meanwhile.
class CDatabaseSnapshot final : public ISettingsReader
{
public:
    CDatabaseSnapshot() = default;
    ~CDatabaseSnapshot() override;
    CDatabaseSnapshot(const CDatabaseSnapshot&) = delete;
    CDatabaseSnapshot& operator=(const CDatabaseSnapshot&) = delete;

    // False with Error() set when the file cannot be read as a database.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_pDb != nullptr; }
    QString Error() const { return m_strError; }

    using ISettingsReader::Get;
    QString Get(const QString& key, const QString& def) const override;

    enum class ECopy
    {
        Ok,
        Full, // the target's disk ran out of room
        Failed,
    };
    // Writes the whole database to `target` (a new file) as it stands now; the copy keeps a
    // rollback journal, so it stands alone as a single file. Error() says why it failed.
    ECopy CopyTo(const QString& target);
    // What PRAGMA integrity_check finds wrong with the file at `path`, read without writing anything
    // next to it; empty when it is whole.
    static QStringList IntegrityProblems(const QString& path);

private:
    sqlite3* m_pDb = nullptr;
    QString m_strError;
};
