#include "CFolderName.h"

#include <QStringView>

qsizetype CFolderName::Length(const QString& name)
{
    qsizetype length = 0;
    for (const QChar c : name) {
        if (!c.isLowSurrogate())
            ++length;
    }
    return length;
}

bool CFolderName::IsReservedOnWindows(const QString& name)
{
    // The device names hold for the part before the first dot, trailing spaces dropped: "nul.txt"
    // and "COM1 .jpg" name the device too.
    QStringView stem(name);
    const qsizetype dot = stem.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        stem = stem.left(dot);
    while (!stem.isEmpty() && stem.back() == QLatin1Char(' '))
        stem.chop(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (stem.compare(QLatin1String(device), Qt::CaseInsensitive) == 0)
            return true;
    }
    if (stem.size() != 4)
        return false;
    const QStringView port = stem.left(3);
    const bool isPort = port.compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0 ||
                        port.compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0;
    // COM0 and LPT0 are reserved too, as are the superscript digits.
    const char16_t digit = stem.at(3).unicode();
    return isPort &&
           ((digit >= u'0' && digit <= u'9') || digit == u'\u00b9' || digit == u'\u00b2' || digit == u'\u00b3');
}

bool CFolderName::IsSafe(const QString& name, int maxLength)
{
    if (name.isEmpty() || Length(name) > maxLength || name.toUtf8().size() > kMaxBytes)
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
    if (onlyDots)
        return false;
    // Windows drops a final dot or space: "Eve." would be the folder of "Eve" there.
    const QChar last = name.back();
    return last != QLatin1Char('.') && last != QLatin1Char(' ') && !IsReservedOnWindows(name);
}
