// The whole windowed run: a real login, then no input until the window logs off by itself.
#include "app/CDialogLogin.h"
#include "app/CMainFrame.h"
#include "app/CQuillmarkApp.h"
#include "db/CADODatabase.h"
#include "db/CTableAuditLog.h"
#include "http/CHttpService.h"
#include "widgets/CMessageBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

TEST(AutoLogoff, WindowReturnsToTheLoginWhileTheServiceRuns)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    CQuillmarkApp::SetIdleLimitMs(400);
    CMessageBox::ResetSeam();
    CMessageBox::QueueDialogAnswer([](QDialog& dialog) {
        auto& login = static_cast<CDialogLogin&>(dialog);
        login.OnLogin(); // the first start's administrator and default password are filled in
        return login.result();
    });
    CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Rejected); }); // the search at the first show

    bool sawWindow = false;
    bool sawLogin = false;
    bool serviceRan = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CMainFrame* frame = nullptr;
        CDialogLogin* login = nullptr;
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (auto* f = qobject_cast<CMainFrame*>(window))
                frame = f;
            if (auto* l = qobject_cast<CDialogLogin*>(window); l && l->isVisible())
                login = l;
        }
        if (frame && frame->isVisible())
            sawWindow = true;
        if (sawWindow && frame && !frame->isVisible() && login && !sawLogin) {
            sawLogin = true;
            serviceRan = frame->GetHttpService() && frame->GetHttpService()->Status() == CHttpService::Started;
            login->reject(); // closing the login ends the program
        }
    });
    poll.start(20);
    // A bound on the whole run, should the logoff never come.
    QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(3); });

    {
        CQuillmarkApp quillmark;
        EXPECT_EQ(quillmark.Run({QStringLiteral("quillmark"), QStringLiteral("--home"), home.path()}), 0);
    }
    CQuillmarkApp::SetIdleLimitMs(-1);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(sawLogin);
    EXPECT_TRUE(serviceRan) << "the photo service keeps running behind the login";

    CADODatabase db;
    QString error;
    ASSERT_TRUE(db.OpenFile(home.filePath(QStringLiteral("appinfo.adb")), error));
    QStringList actions;
    const QList<SAuditRow> rows = CTableAuditLog(db).Select({});
    for (const SAuditRow& row : rows)
        actions.prepend(row.action);
    EXPECT_EQ(actions, (QStringList{QStringLiteral("login"), QStringLiteral("logoff.auto")}));
    EXPECT_EQ(rows.last().account, QStringLiteral("Admin"));
}
