#pragma once

#include <QString>

// English texts with a count are written once, as "%n photo(s)"; the Chinese needs no plural. For
// the English text shown, "(s)" becomes "s" unless the count is one, so the user reads "3 photos"
// and "1 photo".
class CPlural
{
public:
    static QString English(QString text, int count);
};
