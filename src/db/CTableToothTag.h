#pragma once

#include "CTableBase.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The teeth and findings tagged on photos ("ToothTag"), one row per photo and FDI tooth number;
// the row of tooth 0 holds the photo's findings (their codes, comma separated) and its note. Photos
// are named by the text the caller gives (the tag store keeps them relative to the data folder).
// Every statement of the table is here, with bound values only.
class CTableToothTag : public CTableBase
{
public:
    enum EField
    {
        FieldPath,
        FieldTooth,
        FieldFindings,
        FieldNote,
        FieldCount
    };

    // What is stored for one photo.
    struct SRow
    {
        QList<int> teeth;
        QStringList findings;
        QString note;
        bool IsEmpty() const { return teeth.isEmpty() && findings.isEmpty() && note.isEmpty(); }
    };

    explicit CTableToothTag(CADODatabase& db);

    QString GetFieldName(int field) const override;
    QString GetCreateSql() const override;
    bool OnTableCreated() override;

    // The photo's row; an empty row when it has none (or the table cannot be read).
    SRow Load(const QString& photo);
    // The rows of many photos at once; photos without tags are left out.
    QHash<QString, SRow> LoadMany(const QStringList& photos);
    // Replaces the photo's tags in one transaction; an empty row removes them.
    bool Save(const QString& photo, const SRow& row);
    // The photo is now called `to`; its tags go with it, replacing any `to` had.
    bool Rename(const QString& from, const QString& to);
    // Every photo under folder `from` (a prefix ending with "/") is now under `to`.
    bool RenameFolder(const QString& from, const QString& to);
    bool Remove(const QString& photo);
    // Photos tagged with tooth `fdi` (any when 0) and finding `finding` (any when empty).
    QStringList PhotosWith(int fdi, const QString& finding);

private:
    bool Run(const QString& statement, const QVariantList& params);
};
