// Screenshots of roles and the audit trail, in one language:
//   quillmark-shots-audit OUT_DIR en|zh
// The account dialog with its role, a command an assistant may not use with its tooltip, and the
// audit page. Runs on a throw-away data folder; run it under Xvfb inside the loopback-only namespace.
#include "CShotsRun.h"
#include "app/CMainData.h"
#include "app/CMainFrame.h"
#include "audit/CAuditLog.h"
#include "db/CTableUserInfo.h"
#include "patients/CDialogUser.h"
#include "widgets/CMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolTip>

namespace {
// Adds one account with the given code, name and role flag and a fixed password. main does not use
// the returned record.
CTableUserInfo Account(CADODatabase& db, const char* code, const char* name, int flag)
{
    CTableUserInfo user(db);
    user.m_strCode = QString::fromLatin1(code);
    user.m_strName = QString::fromLatin1(name);
    user.m_strPassword = QStringLiteral("1234");
    user.m_nFlag = flag;
    user.Add();
    return user;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CShotsRun run(argc, argv, "quillmark-shots-audit");
    // A nonzero Failure from setup ends the run, with that code as the exit status.
    if (run.Failure() != 0)
        return run.Failure();
    CMainData& data = run.Data();
    Account(data.Database(), "drchen", "Dr. Chen", CTableUserInfo::FlagUser);
    Account(data.Database(), "nurse", "Reception", CTableUserInfo::FlagAssistant);

    // A morning's events.
    CAuditLog& log = data.Audit();
    // Recorded before any SetAccount call, with the account named in the subject and a Refused
    // outcome.
    CAuditLog::SSubject failed;
    failed.account = QStringLiteral("nurse");
    failed.detail = QStringLiteral("wrong password");
    log.Record(CAuditAction::LoginFailed, CAuditAction::Refused, failed);
    // SetAccount attributes the records that follow. Clearing it with an empty string leaves the
    // photo-store record without an account.
    log.SetAccount(QStringLiteral("nurse"));
    log.Record(CAuditAction::Login);
    CAuditLog::SSubject patient;
    patient.patient = QStringLiteral("20240312001");
    log.Record(CAuditAction::PatientOpened, patient);
    log.SetAccount(QString());
    CAuditLog::SSubject photo;
    photo.patient = patient.patient;
    photo.photoPath = run.DataPath(QStringLiteral("Images/cam01/20240312_091500.jpg"));
    photo.photoSha256 = QStringLiteral("9f2c4e1d0b7a86c35e21f0d94a7b3c6e58d1a2b04c9e7f6a3d5b8c1e2f0a4d7b");
    photo.detail = QStringLiteral("camera cam01");
    log.Record(CAuditAction::PhotoStored, photo);
    log.SetAccount(QStringLiteral("drchen"));
    log.Record(CAuditAction::Login);
    log.Record(CAuditAction::PatientChanged, patient);
    // The export copies the photo subject and changes only the detail.
    CAuditLog::SSubject exported = photo;
    exported.detail = QStringLiteral("PDF");
    log.Record(CAuditAction::PhotoExported, exported);
    log.Record(CAuditAction::Logout);

    {
        // The account dialog for the assistant, showing its role.
        CDialogUser dialog(data.Database(), QStringLiteral("nurse"));
        dialog.show();
        CShotsRun::Save(dialog, run.ShotPath(QStringLiteral("account-role")));
    }

    // The device search that starts with the window is answered at once.
    CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Rejected); });
    // Logged in as an assistant, so the accounts command is disabled. Its tooltip is shown at the
    // button's centre.
    data.Account().LogIn(QStringLiteral("nurse"), QStringLiteral("Reception"), CRights::Assistant);
    {
        CMainFrame frame(data);
        frame.show();
        CShotsRun::Settle(800);
        // Shortcut buttons are found by the object name shortcut_ plus the command number. If the
        // button is not found, the shot is taken without a tooltip.
        if (auto* accounts =
                frame.findChild<QAbstractButton*>(QStringLiteral("shortcut_%1").arg(int(CMainFrame::CmdAccounts)))) {
            const QPoint at = accounts->mapToGlobal(accounts->rect().center());
            QToolTip::showText(at, accounts->toolTip(), accounts);
        }
        // Grabs the screen area instead of the widget, because the tooltip is a separate window
        // that a widget grab would leave out.
        CShotsRun::SaveScreen(frame.frameGeometry(), run.ShotPath(QStringLiteral("role-disabled-command")));
        QToolTip::hideText();
        // The frame is shut down and events are allowed to settle before the block ends and
        // destroys it.
        frame.Shutdown();
        CShotsRun::Settle();
    }

    // Logs in as an administrator, who may open the audit page, and sets the log to that account
    // too.
    data.Account().LogIn(QStringLiteral("Admin"), QStringLiteral("Adminstrator"), CRights::Administrator);
    log.SetAccount(QStringLiteral("Admin"));
    {
        // The new frame starts another device search, so another rejection is queued for it.
        CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Rejected); });
        CMainFrame frame(data);
        frame.show();
        CShotsRun::Settle(800);
        // Opens the audit page the way its shortcut would, showing the events recorded above.
        frame.OnShortcut(CMainFrame::CmdAudit);
        CShotsRun::Save(frame, run.ShotPath(QStringLiteral("audit-page")));
        frame.Shutdown();
        CShotsRun::Settle();
    }
    return 0;
}
