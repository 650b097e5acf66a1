// Plays the old copy of a restart: the real application object, logged in through the test seam,
// opens the settings sheet, switches the language, presses OK and answers Yes. The new copy it
// starts is the program itself.
#include "app/CMainFrame.h"
#include "app/CQuillmarkApp.h"
#include "settings/CRestart.h"
#include "settings/CSettingsSheet.h"
#include "widgets/CMessageBox.h"

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CRestart::SetProgram(QStringLiteral(QM_BINARY_DIR "/src/quillmark"));

    CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Accepted); }); // the login
    // The device search at the first show comes before the sheet: it is closed and the answer waits.
    static std::function<int(QDialog&)> answer;
    answer = [](QDialog& dialog) {
        auto* found = qobject_cast<CSettingsSheet*>(&dialog);
        if (!found) {
            CMessageBox::QueueDialogAnswer(answer);
            return int(QDialog::Rejected);
        }
        CSettingsSheet& sheet = *found;
        sheet.show();
        sheet.GetTabs()->setCurrentIndex(CSettingsSheet::PageSystemSet);
        auto* chinese = sheet.findChild<QRadioButton*>(QStringLiteral("languageChinese"));
        auto* english = sheet.findChild<QRadioButton*>(QStringLiteral("languageEnglish"));
        (chinese->isChecked() ? english : chinese)->click();
        CMessageBox::QueueAnswer(QMessageBox::Yes);
        sheet.accept();
        return sheet.result();
    };
    CMessageBox::QueueDialogAnswer(answer);
    // Once the main window is up, click Settings as the user does.
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [poll] {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (auto* frame = qobject_cast<CMainFrame*>(window); frame && frame->isVisible()) {
                poll->stop();
                std::printf("settings\n");
                std::fflush(stdout);
                frame->OnShortcut(CMainFrame::CmdSettings);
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
