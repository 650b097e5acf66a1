// Screenshots of the backup in the window: qm_backup_shots OUTDIR en|zh
// The main window after a daily backup (status bar pane) and the backup settings box.
#include "app/CMainData.h"
#include "app/CMainFrame.h"
#include "app/CQuillmarkApp.h"
#include "app/CStartup.h"
#include "backup/CBackupScheduler.h"
#include "backup/CBackupSettingsBox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // Exactly two arguments must follow the program name, the output folder and the language; any
    // other count exits with 2 before anything is built.
    if (args.size() != 3)
        return 2;
    const QString out = args.at(1);
    // Only "zh" selects Chinese. The second argument to CStartup::Run is then 0, and any other
    // language passes 1.
    const bool chinese = args.at(2) == QLatin1String("zh");
    QTemporaryDir home;
    QTemporaryDir dest;
    CMainData data(home.path());
    QString error;
    if (!CStartup::Run(data, chinese ? 0 : 1, error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    CQuillmarkApp::ApplyStyle();
    QDir().mkpath(home.filePath(QStringLiteral("Images/CAM1")));
    QFile photo(home.filePath(QStringLiteral("Images/CAM1/20261213_093000_000.jpg")));
    // Writes a 50000-byte photo into the temporary data folder so the backup has a file to copy. A
    // failed open or a short write exits with 1.
    if (!photo.open(QIODevice::WriteOnly) || photo.write(QByteArray(50000, 'x')) != 50000)
        return 1;
    photo.close();
    // Both settings are written before the frame is built, so the frame's scheduler finds them in
    // place.
    data.Settings().Set(QLatin1String(CBackupScheduler::FolderKey), dest.path());
    data.Settings().Set(QLatin1String(CBackupScheduler::TimeKey), QStringLiteral("12:30"));

    CMainFrame frame(data, 43100);
    QSignalSpy finished(frame.GetBackupScheduler(), &CBackupScheduler::finished);
    frame.resize(1100, 700);
    frame.show();
    // If the scheduler does not signal finished within 30 seconds, the program exits with 1 and
    // saves no picture.
    if (!finished.wait(30000))
        return 1;
    // Lets pending events run so the window shows the finished state before it is grabbed.
    QTest::qWait(300);
    frame.grab().save(out + QStringLiteral("/backup-status-") + args.at(2) + QStringLiteral(".png"));

    // The dialog is a child of the frame. The settings box shares the frame's scheduler, data
    // settings and folders.
    QDialog sheet(&frame);
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(new CBackupSettingsBox(data.Settings(), data.Folders(), frame.GetBackupScheduler(), &sheet));
    sheet.resize(520, 220);
    sheet.show();
    QTest::qWait(300);
    sheet.grab().save(out + QStringLiteral("/backup-settings-") + args.at(2) + QStringLiteral(".png"));
    return 0;
}
