#pragma once

#include <QString>
#include <QStringList>

// Statements both engines write the same way (SQLite and PostgreSQL share this syntax).
class CStandardSql
{
public:
    // INSERT ... ON CONFLICT(key) DO UPDATE of every column, with one placeholder per column.
    static QString Upsert(const QString& table, const QString& key, const QStringList& columns);
    // LIMIT count, and OFFSET skip when there is one.
    static QString Page(int count, int skip);
};
