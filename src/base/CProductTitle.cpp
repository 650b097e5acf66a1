/*
 * Product name, then the version's first two parts: "2.5.1" gives "V2.5".
 */
#include "CProductTitle.h"

QString CProductTitle::Text()
{
    const QString version = QStringLiteral(QUILLMARK_VERSION);
    return QStringLiteral("Quillmark V") + version.section(QLatin1Char('.'), 0, 1);
}
