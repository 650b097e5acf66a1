#pragma once

#include <QByteArrayView>
#include <QString>

// One event of the audit trail as it is stored. `time` is UTC in ISO form with milliseconds;
// `hash` chains the row to the one before it.
struct SAuditRow
{
    qint64 id = 0;
    QString time;
    QString account;
    QString pc;
    QString action;
    QString patient;
    QString photoPath;
    QString photoSha256;
    QString result;
    QString detail;
    QString hash;
};

// The same row as its stored UTF-8 text, for reading a long trail without making a string per field:
// the fields in the table's column order (number, time, account, PC, action, patient, photo path,
// photo hash, result, detail, hash), valid only while the row is visited.
struct SAuditRowText
{
    static constexpr int kFields = 11;
    QByteArrayView fields[kFields];
};
