#pragma once

#include <QString>

// The statements of the program are written in the JET dialect (bracketed names, "text (n)",
// "Memo", "Int", "Date", "TOP n"). This maps those forms to SQLite. Text columns compare without
// regard to letter case, and a text longer than its declared size is refused, as JET does.
class CJetSql
{
public:
    static QString Translate(const QString& statement);
    static QString TranslateCreateTable(const QString& statement);
    static QString TranslateTop(const QString& statement);
    // Puts a backslash before '%', '_' and '\' so typed text matches literally in LIKE ... ESCAPE '\'.
    static QString EscapeLike(const QString& text);
};
