#pragma once

#include <QString>

class IDbBackend;

// The statements of the program are written in the JET dialect (bracketed names, "text (n)",
// "Memo", "Int", "Date", "TOP n"). This finds those forms and asks a backend for its words for
// them: column definitions and the paging clause.
class CJetSql
{
public:
    static QString Translate(const QString& statement, const IDbBackend& backend);
    static QString TranslateCreateTable(const QString& statement, const IDbBackend& backend);
    static QString TranslateTop(const QString& statement, const IDbBackend& backend);
    // Puts a backslash before '%', '_' and '\' so typed text matches literally in LIKE ... ESCAPE '\'.
    static QString EscapeLike(const QString& text);
};
