#include "CJetSql.h"

#include <QRegularExpression>

QString CJetSql::Translate(const QString& statement)
{
    const QString trimmed = statement.trimmed();
    if (trimmed.startsWith(QLatin1String("create table"), Qt::CaseInsensitive))
        return TranslateCreateTable(trimmed);
    if (trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return TranslateTop(trimmed);
    return trimmed;
}

QString CJetSql::TranslateCreateTable(const QString& statement)
{
    QString sql = statement;
    static const QRegularExpression text(QStringLiteral(R"(\[(\w+)\]\s+text\s*\(\s*(\d+)\s*\))"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression memo(QStringLiteral(R"(\[(\w+)\]\s+(?:Memo|LongText)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression integer(QStringLiteral(R"(\[(\w+)\]\s+(?:Int|Integer|Short|Long)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression date(QStringLiteral(R"(\[(\w+)\]\s+(?:Date|DateTime)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    sql.replace(text, QStringLiteral(R"([\1] TEXT COLLATE NOCASE CHECK(length([\1]) <= \2))"));
    sql.replace(memo, QStringLiteral(R"([\1] TEXT COLLATE NOCASE)"));
    sql.replace(integer, QStringLiteral(R"([\1] INTEGER)"));
    sql.replace(date, QStringLiteral(R"([\1] TEXT)"));
    return sql;
}

QString CJetSql::TranslateTop(const QString& statement)
{
    static const QRegularExpression top(QStringLiteral(R"(^(select\s+(?:distinct\s+)?)top\s+(\d+)\s+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = top.match(statement);
    if (!m.hasMatch())
        return statement;
    QString sql = m.captured(1) + statement.mid(m.capturedEnd(0));
    while (sql.endsWith(QLatin1Char(';')) || sql.endsWith(QLatin1Char(' ')))
        sql.chop(1);
    return sql + QStringLiteral(" LIMIT ") + m.captured(2);
}

QString CJetSql::EscapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}
