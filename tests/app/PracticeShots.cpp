// Screenshots of a practice of several PCs, in one language: qm_practice_shots OUT_DIR en|zh.
// The system page's Practice box, and the main window's status bar while the practice server is
// away. Starts its own PostgreSQL server in a temporary folder; run it under Xvfb inside the
// loopback-only namespace (scripts/shots-practice.sh).
#include "app/CMainData.h"
#include "app/CMainFrame.h"
#include "app/CQuillmarkApp.h"
#include "settings/CSettingsSheet.h"
#include "settings/CTabPageSystemSet.h"
#include "widgets/CMessageBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "CPgServer.h"

#include <cstdio>

namespace {
bool Save(QWidget& widget, const QString& path)
{
    QTest::qWait(300);
    const bool ok = widget.window()->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qUtf8Printable(path));
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool zh = qstrcmp(argv[2], "zh") == 0;
    const QString suffix = zh ? QStringLiteral("-zh.png") : QStringLiteral("-en.png");
    QDir().mkpath(out);

    CPgServer server;
    QString why;
    if (!server.Start(why) || !server.CreateDatabase(QStringLiteral("practice"), why)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(why));
        return 1;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    const QString uri = server.Uri(QStringLiteral("practice"));
    // The window works on a real folder; the page shows the path a practice would choose.
    QDir().mkpath(home.filePath(QStringLiteral("practice")));
    CMainData data(home.path(), uri, home.filePath(QStringLiteral("practice")));
    data.Location().SetServer(uri, why);
    data.Location().SetPracticeFolder(QStringLiteral("/mnt/practice"));
    if (!data.OpenDatabase()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(data.GetOpenError()));
        return 1;
    }
    data.Language().Apply(zh ? ELanguage::Chinese : ELanguage::English);
    CQuillmarkApp::ApplyStyle();

    {
        auto sheet = CMainFrame::MakeSettingsSheet(data, nullptr, nullptr, nullptr);
        sheet->show();
        sheet->GetTabs()->setCurrentIndex(CSettingsSheet::PageSystemSet);
        QTest::qWait(200);
        auto* box = sheet->findChild<QGroupBox*>(QStringLiteral("practiceBox"));
        if (auto* scroll = sheet->GetSystemPage()->findChild<QScrollArea*>(); scroll && box)
            scroll->ensureWidgetVisible(box, 0, 0);
        if (!Save(*sheet, out + QStringLiteral("/settings-practice") + suffix))
            return 1;
    }

    // The device search that starts with the window is answered at once.
    CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Rejected); });
    data.Account().LogIn(QStringLiteral("Admin"), QStringLiteral("Adminstrator"), CRights::Administrator);
    CMainFrame frame(data);
    frame.resize(1200, 700);
    frame.show();
    QTest::qWait(500);
    server.Stop();
    auto* pane = frame.findChild<QLabel*>(QStringLiteral("practicePane"));
    QDeadlineTimer deadline(20000);
    while (pane && !pane->isVisible() && !deadline.hasExpired())
        QTest::qWait(100);
    const bool ok = pane && pane->isVisible() && Save(frame, out + QStringLiteral("/practice-offline") + suffix);
    frame.Shutdown();
    QTest::qWait(200);
    return ok ? 0 : 1;
}
