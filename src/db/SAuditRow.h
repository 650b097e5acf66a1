#pragma once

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
