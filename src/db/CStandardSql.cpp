/*
 * Builds the SQL text that both the SQLite and PostgreSQL backends accept, with every name in
 * square brackets. Upsert leaves the values to ? placeholders, while Page writes its numbers into
 * the text.
 */
#include "CStandardSql.h"

QString CStandardSql::Upsert(const QString& table, const QString& key, const QStringList& columns)
{
    // The key comes first, so the first ? is the key's value and the rest follow `columns` in
    // order.
    QStringList names{QLatin1Char('[') + key + QLatin1Char(']')};
    QStringList sets;
    for (const QString& column : columns) {
        names << QLatin1Char('[') + column + QLatin1Char(']');
        sets << QStringLiteral("[%1]=excluded.[%1]").arg(column);
    }
    // Upsert("T","Id",{"A","B"}) gives INSERT INTO [T] ([Id],[A],[B]) VALUES (?,?,?) ON
    // CONFLICT([Id]) DO UPDATE SET [A]=excluded.[A],[B]=excluded.[B].
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3) ON CONFLICT([%4]) DO UPDATE SET %5")
        .arg(table, names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')),
             key, sets.join(QLatin1Char(',')));
}

QString CStandardSql::Page(int count, int skip)
{
    // Page(20,0) gives " LIMIT 20" and Page(20,40) gives " LIMIT 20 OFFSET 40"; the leading space
    // lets callers append the result directly.
    return skip > 0 ? QStringLiteral(" LIMIT %1 OFFSET %2").arg(count).arg(skip)
                    : QStringLiteral(" LIMIT %1").arg(count);
}
