#include "CFolderName.h"

bool CFolderName::IsSafe(const QString& name, int maxLength)
{
    if (name.isEmpty() || name.size() > maxLength)
        return false;
    bool onlyDots = true;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
        switch (c.unicode()) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return false;
        default:
            break;
        }
        if (c != QLatin1Char('.'))
            onlyDots = false;
    }
    return !onlyDots;
}
