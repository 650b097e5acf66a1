#pragma once

#include "CTableBase.h"
#include "SAuditRow.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The audit trail ("AuditLog"): rows are only ever added, numbered from 1 without gaps.
class CTableAuditLog : public CTableBase
{
public:
    enum EField
    {
        FieldId,
        FieldTime,
        FieldAccount,
        FieldPC,
        FieldAction,
        FieldPatient,
        FieldPhotoPath,
        FieldPhotoSha256,
        FieldResult,
        FieldDetail,
        FieldHash,
        FieldCount
    };

    // What the audit page asks for; empty texts and invalid times do not filter.
    struct SFilter
    {
        QDateTime from;
        QDateTime to;
        QString account;
        QString patient;
        QString action;
        int limit = 0;
    };

    explicit CTableAuditLog(CADODatabase& db);

    QString GetFieldName(int field) const override;
    QString GetCreateSql() const override;
    bool OnTableCreated() override;

    bool Insert(const SAuditRow& row);
    // Adds the rows in one transaction: all of them or none.
    bool InsertAll(const QList<SAuditRow>& rows);
    // The newest row; nullopt when there is none. `ok` false when the table could not be read.
    std::optional<SAuditRow> Last(bool& ok);
    // Every row in order of its number, until `visit` returns false. False when reading failed.
    bool ForEach(const std::function<bool(const SAuditRow&)>& visit);
    // The rows that match, newest first.
    QList<SAuditRow> Select(const SFilter& filter);
    // The distinct values of a text column (accounts, actions), for the page's filters.
    QStringList Distinct(int field);

private:
    QString Columns() const;
};
