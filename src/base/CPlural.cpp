/*
 * Replaces each "(s)": count 1 drops it, any other adds "s".
 */
#include "CPlural.h"

QString CPlural::English(QString text, int count)
{
    return text.replace(QLatin1String("(s)"), count == 1 ? QString() : QStringLiteral("s"));
}
