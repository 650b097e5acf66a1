/*
 * Rewrites JET-style statements for another backend by matching their text. CREATE TABLE and ALTER
 * TABLE go through TranslateCreateTable, SELECT goes through TranslateTop, and anything else comes
 * back trimmed but unchanged. Each translation keeps the statement's text between matches and
 * replaces only the matched pieces with the backend's words.
 */
#include "CJetSql.h"

#include "IDbBackend.h"

#include <QRegularExpression>

QString CJetSql::Translate(const QString& statement, const IDbBackend& backend)
{
    const QString trimmed = statement.trimmed();
    if (trimmed.startsWith(QLatin1String("create table"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("alter table"), Qt::CaseInsensitive))
        return TranslateCreateTable(trimmed, backend);
    if (trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return TranslateTop(trimmed, backend);
    return trimmed;
}

QString CJetSql::TranslateCreateTable(const QString& statement, const IDbBackend& backend)
{
    // One pass over the column definitions, each asked of the backend.
    static const QRegularExpression column(
        QStringLiteral(R"(\[(\w+)\]\s+(?:(text)\s*\(\s*(\d+)\s*\)|(Memo|LongText)\b|(Int|Integer|Short|Long)\b|)"
                       R"((Date|DateTime)\b))"),
        QRegularExpression::CaseInsensitiveOption);
    QString sql;
    qsizetype done = 0;
    for (auto it = column.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = QLatin1Char('[') + m.captured(1) + QLatin1Char(']');
        // Date is the default because it is the only alternative left when groups 2, 4 and 5 are
        // empty. For a non-text kind group 3 is empty, so the length passed is 0.
        IDbBackend::EColumn kind = IDbBackend::EColumn::Date;
        if (m.capturedLength(2) > 0)
            kind = IDbBackend::EColumn::Text;
        else if (m.capturedLength(4) > 0)
            kind = IDbBackend::EColumn::Memo;
        else if (m.capturedLength(5) > 0)
            kind = IDbBackend::EColumn::Int;
        // Text since the previous match, such as a constraint clause, is copied unchanged ahead of
        // the backend's column definition.
        sql += statement.mid(done, m.capturedStart(0) - done);
        sql += backend.ColumnDef(kind, name, m.captured(3).toInt());
        done = m.capturedEnd(0);
    }
    return sql + statement.mid(done);
}

QString CJetSql::TranslateTop(const QString& statement, const IDbBackend& backend)
{
    static const QRegularExpression top(QStringLiteral(R"(^(select\s+(?:distinct\s+)?)top\s+(\d+)\s+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Only a TOP right after SELECT or SELECT DISTINCT at the very start is rewritten: "select top
    // 5 * from T;" becomes "select * from T" followed by the backend's clause for 5 rows.
    const QRegularExpressionMatch m = top.match(statement);
    if (!m.hasMatch())
        return statement;
    QString sql = m.captured(1) + statement.mid(m.capturedEnd(0));
    // Trailing semicolons and spaces go, so the paging clause ends the statement.
    while (sql.endsWith(QLatin1Char(';')) || sql.endsWith(QLatin1Char(' ')))
        sql.chop(1);
    return sql + backend.Page(m.captured(2).toInt());
}

QString CJetSql::EscapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    // For example, "50%_a" becomes "50\%\_a".
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}
