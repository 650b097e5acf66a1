/*
 * Builds WHERE fragments as bracketed SQL text plus a list of bound values. Each factory first
 * checks the column name with IsPlainName and returns an invalid condition when the check fails.
 * The constructor marks a condition invalid when its '?' count differs from its value count, and
 * And carries invalidity through to the joined result.
 */
#include "CSqlCondition.h"

#include "CJetSql.h"

#include <QRegularExpression>

#include <utility>

namespace {
// The time part is literal text, so every date formats as midnight of that day.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd 00:00:00");
}

CSqlCondition::CSqlCondition(QString text, QVariantList values)
    : m_strText(std::move(text)), m_values(std::move(values))
{
    // Example: "([a] = ?) And [b] = '?'" counts one placeholder, so it is valid only with exactly
    // one value.
    m_bValid = CountPlaceholders(m_strText) == m_values.size();
}

CSqlCondition CSqlCondition::Invalid()
{
    CSqlCondition c;
    c.m_bValid = false;
    return c;
}

bool CSqlCondition::IsPlainName(const QString& column)
{
    // Only letters, digits and underscore are accepted, so a name cannot close the brackets or add
    // SQL.
    static const QRegularExpression plain(QStringLiteral(R"(^\w+$)"));
    return plain.match(column).hasMatch();
}

int CSqlCondition::CountPlaceholders(const QString& text)
{
    int count = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            // Inside a literal only the same quote ends it; a doubled quote closes and reopens the
            // literal, which leaves the count unaffected.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            ++count;
        }
    }
    return count;
}

CSqlCondition CSqlCondition::Equals(const QString& column, const QVariant& value)
{
    if (!IsPlainName(column))
        return Invalid();
    return CSqlCondition(QStringLiteral("([%1] = ?)").arg(column), {value});
}

CSqlCondition CSqlCondition::Contains(const QString& column, const QString& text)
{
    if (!IsPlainName(column))
        return Invalid();
    const QString pattern = QLatin1Char('%') + CJetSql::EscapeLike(text) + QLatin1Char('%');
    return CSqlCondition(QStringLiteral("([%1] Like ? ESCAPE '\\')").arg(column), {pattern});
}

CSqlCondition CSqlCondition::Between(const QString& column, const QVariant& from, const QVariant& to)
{
    if (!IsPlainName(column))
        return Invalid();
    return CSqlCondition(QStringLiteral("([%1] Between ? And ?)").arg(column), {from, to});
}

CSqlCondition CSqlCondition::DateBetween(const QString& column, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return Invalid();
    // Both ends are inclusive at midnight, so a value at 09:30 on the last day falls outside.
    return Between(column, from.toString(kDateTimeFormat), to.toString(kDateTimeFormat));
}

CSqlCondition CSqlCondition::DaysBetween(const QString& column, QDate first, QDate last)
{
    if (!first.isValid() || !last.isValid() || !IsPlainName(column))
        return Invalid();
    if (last < first)
        std::swap(first, last);
    // Half-open range: from midnight of the first day, included, to midnight of the day after the
    // last, excluded, so the whole last day is inside.
    return CSqlCondition(QStringLiteral("([%1] >= ? And [%1] < ?)").arg(column),
                         {first.toString(kDateTimeFormat), last.addDays(1).toString(kDateTimeFormat)});
}

CSqlCondition CSqlCondition::And(const CSqlCondition& other) const
{
    if (!m_bValid || !other.m_bValid)
        return Invalid();
    if (other.IsEmpty())
        return *this;
    if (IsEmpty())
        return other;
    CSqlCondition joined;
    joined.m_strText = m_strText + QStringLiteral(" And ") + other.m_strText;
    // Values are joined in the same order as the texts, which keeps each '?' paired with its
    // value.
    joined.m_values = m_values + other.m_values;
    return joined;
}
