// Runs the windowed program as a user who logs in: the real application object, the login answered
// through the test seam. Prints "window" once the main window is up and "ended <code>" at the end.
#include "app/CMainFrame.h"
#include "app/CQuillmarkApp.h"
#include "widgets/CMessageBox.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Accepted); }); // the login
    CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Rejected); }); // the search at the first show
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [poll] {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (qobject_cast<CMainFrame*>(window) && window->isVisible()) {
                poll->stop();
                std::printf("window\n");
                std::fflush(stdout);
                return;
            }
        }
    });
    poll->start(50);

    CQuillmarkApp quillmark;
    const int code = quillmark.Run(QCoreApplication::arguments());
    std::printf("ended %d\n", code);
    std::fflush(stdout);
    return code;
}
