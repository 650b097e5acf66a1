#pragma once

#include "db/CTableToothTag.h"
#include "teeth/IToothTagStore.h"

#include <QString>

class CADODatabase;

// The tags kept in the program's database (CTableToothTag). Photos under the data folder are
// stored by their path relative to it, so a data folder restored elsewhere keeps its tags.
class CToothTagStore final : public IToothTagStore
{
public:
    CToothTagStore(CADODatabase& db, const QString& dataFolder);

    SToothTags Tags(const QString& path) const override;
    QHash<QString, SToothTags> TagsOf(const QStringList& paths) const override;
    bool SetTags(const QString& path, const SToothTags& tags) override;
    bool PhotoPathChanged(const QString& from, const QString& to) override;
    bool FolderMoved(const QString& from, const QString& to) override;
    bool PhotoRemoved(const QString& path) override;
    QStringList PhotosWith(int fdi, std::optional<EFinding> finding) const override;

    // How a path is named in the table, and back.
    QString Stored(const QString& path) const;
    QString Absolute(const QString& stored) const;

private:
    static SToothTags FromRow(const CTableToothTag::SRow& row);

    // The table object reads and writes; the store's readers are const to its users.
    mutable CTableToothTag m_table;
    QString m_base;
};
