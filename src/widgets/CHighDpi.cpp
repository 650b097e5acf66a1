/*
 * On only in a GUI application whose QT_ENABLE_HIGHDPI_SCALING is exactly "0" (unset means off)
 * and whose screen reports 120 DPI or more.
 */
#include "CHighDpi.h"

#include <QGuiApplication>
#include <QScreen>

bool CHighDpi::IsOn()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") != QLatin1String("0"))
        return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->logicalDotsPerInch() >= 120;
}
