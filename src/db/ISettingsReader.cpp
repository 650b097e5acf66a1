/*
 * Reads a setting as an integer from its leading optional sign and digits, on top of the Get that
 * subclasses supply.
 */
#include "ISettingsReader.h"

int ISettingsReader::GetInt(const QString& key, int def) const
{
    const QString text = Get(key, QString::number(def)).trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
        ++end;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    // For example " -7kg" gives -7 and "x" gives 0. Digits beyond the int range make toInt fail
    // and give 0.
    return text.left(end).toInt();
}
