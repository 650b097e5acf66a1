#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The condition of a WHERE clause: SQL text written by the program, with a '?' for every value,
// and the values themselves, which travel as bound parameters. Typed text never enters the SQL
// text itself, so quotes, wildcards and SQL fragments in it match only literally.
class CSqlCondition
{
public:
    CSqlCondition() = default;
    // `text` comes from the program, never from the user; `values` fill its placeholders in order.
    CSqlCondition(QString text, QVariantList values);

    // ([column] = ?)
    static CSqlCondition Equals(const QString& column, const QVariant& value);
    // ([column] Like ? ESCAPE '\') with the typed text anywhere in the value, wildcards taken literally.
    static CSqlCondition Contains(const QString& column, const QString& text);
    // ([column] Between ? And ?)
    static CSqlCondition Between(const QString& column, const QVariant& from, const QVariant& to);
    // Dates are stored as "yyyy-MM-dd HH:mm:ss"; the range runs from midnight of `from` to midnight
    // of `to`, both included.
    static CSqlCondition DateBetween(const QString& column, const QDate& from, const QDate& to);

    // Every moment of the days `first` to `last` (swapped when given in the wrong order), and no
    // other: from the start of the first day up to, not including, the start of the day after the last.
    static CSqlCondition DaysBetween(const QString& column, QDate first, QDate last);

    // Both conditions, joined by " And "; an empty side drops out.
    CSqlCondition And(const CSqlCondition& other) const;

    bool IsEmpty() const { return m_strText.isEmpty(); }
    // False for a condition built on a column name that is not a plain identifier, or whose number
    // of placeholders differs from its number of values; such a condition is never run.
    bool IsValid() const { return m_bValid; }
    const QString& Text() const { return m_strText; }
    const QVariantList& Values() const { return m_values; }

    static bool IsPlainName(const QString& column);
    // Counts '?' outside quoted literals.
    static int CountPlaceholders(const QString& text);

private:
    static CSqlCondition Invalid();

    QString m_strText;
    QVariantList m_values;
    bool m_bValid = true;
};
