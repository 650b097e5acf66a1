#include "app/CCommandLine.h"
#include "app/CHeadlessRunner.h"
#include "app/CQuillmarkApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    // Decided before any application object exists: the headless run must not need a display.
    if (CCommandLine::WantsExport(argc, argv)) {
        // A report's fonts need a GUI application; the offscreen platform needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return CHeadlessRunner::Main(QCoreApplication::arguments());
    }
    if (CCommandLine::WantsNoDisplay(argc, argv)) {
        QCoreApplication app(argc, argv);
        return CHeadlessRunner::Main(QCoreApplication::arguments());
    }
    QApplication app(argc, argv);
    // Lets the desktop pair the window with the installed quillmark.desktop (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmark"));
    CQuillmarkApp quillmark;
    return quillmark.Run(QCoreApplication::arguments());
}
