// Roles and the audit trail as a person meets them: the login, the window's limits, the account
// dialog's role and the audit page.
#include "CTempDataFolder.h"
#include "app/CDialogLogin.h"
#include "app/CMainFrame.h"
#include "app/CMainView.h"
#include "audit/CAuditModel.h"
#include "audit/CAuditPage.h"
#include "db/CTableAuditLog.h"
#include "db/CTableUserInfo.h"
#include "patients/CAccountListView.h"
#include "patients/CDialogPatient.h"
#include "patients/CDialogUser.h"
#include "patients/CPatientListView.h"
#include "widgets/CMessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Each test gets its own data folder. Accounts, logins and audit rows are read and written through
// that folder's database.
class AuditGuiTest : public ::testing::Test
{
protected:
    // The tests queue dialog answers and read shown texts through the message-box seam, so it is
    // reset after each test.
    void TearDown() override { CMessageBox::ResetSeam(); }

    CMainData& Data() { return m_folder.Data(); }

    // Stores an account whose code doubles as its name, with password "pw" and the given role
    // flag. A failed add aborts only this helper, not the calling test, as a fatal gtest assertion
    // does in a subroutine.
    void AddAccount(const QString& code, int flag)
    {
        CTableUserInfo user(Data().Database());
        user.m_strCode = code;
        user.m_strName = code;
        user.m_strPassword = QStringLiteral("pw");
        user.m_nFlag = flag;
        ASSERT_TRUE(user.Add());
    }

    // Types into the dialog's named boxes and calls OnLogin directly, without showing the dialog.
    // An accepted result is a successful login.
    bool Login(const QString& code, const QString& password)
    {
        CDialogLogin dialog(Data());
        dialog.findChild<QLineEdit*>(QStringLiteral("account"))->setText(code);
        dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
        dialog.OnLogin();
        return dialog.result() == QDialog::Accepted;
    }

    // Every audit row, newest first, as the tests below rely on.
    QList<SAuditRow> Rows() { return CTableAuditLog(Data().Database()).Select({}); }

    // The events recorded after row `after`, oldest first, as "action result patient detail account".
    QStringList EventsAfter(qint64 after)
    {
        QStringList events;
        for (const SAuditRow& row : Rows()) {
            // The rows come newest first, so prepending turns them into oldest first. With rows
            // 12, 11, 10 and after = 10, 12 is added and then 11 goes in front of it, giving 11,
            // 12.
            if (row.id > after)
                events.prepend(QStringList{row.action, row.result, row.patient, row.detail, row.account}.join(u' '));
        }
        return events;
    }
    // The newest row's id, or 0 for an empty trail, so EventsAfter(0) then returns every row.
    qint64 LastId()
    {
        const QList<SAuditRow> rows = Rows();
        return rows.isEmpty() ? 0 : rows.first().id;
    }

    // The second argument depends on the process id. For pid 1234, 1234 % 300 = 34, giving 46268.
    // It is always even and lies between 46200 and 46798, so processes whose pids differ modulo
    // 300 get different values.
    std::unique_ptr<CMainFrame> MakeFrame()
    {
        return std::make_unique<CMainFrame>(Data(), 46200 + 2 * int(QCoreApplication::applicationPid() % 300));
    }

    CTempDataFolder m_folder;
};
} // namespace

// Rows come newest first. rows[2] is the wrong password, rows[1] the unknown account and rows[0]
// the accepted login, which must also set the session's role.
TEST_F(AuditGuiTest, LoginsAreRecordedAndGiveTheRole)
{
    AddAccount(QStringLiteral("amy"), CTableUserInfo::FlagAssistant);
    EXPECT_FALSE(Login(QStringLiteral("amy"), QStringLiteral("nope")));
    EXPECT_FALSE(Login(QStringLiteral("ghost"), QStringLiteral("pw")));
    ASSERT_TRUE(Login(QStringLiteral("amy"), QStringLiteral("pw")));
    EXPECT_EQ(Data().Account().Role(), CRights::Assistant);
    const QList<SAuditRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].action, QStringLiteral("login.failed"));
    EXPECT_EQ(rows[2].account, QStringLiteral("amy"));
    EXPECT_EQ(rows[2].result, QStringLiteral("refused"));
    EXPECT_EQ(rows[1].account, QStringLiteral("ghost"));
    EXPECT_EQ(rows[0].action, QStringLiteral("login"));
    EXPECT_EQ(rows[0].account, QStringLiteral("amy"));
}

// The assistant logs in before the frame is built. Each limited shortcut must be disabled, with a
// tooltip naming the role.
TEST_F(AuditGuiTest, TheWindowFollowsTheRole)
{
    AddAccount(QStringLiteral("amy"), CTableUserInfo::FlagAssistant);
    ASSERT_TRUE(Login(QStringLiteral("amy"), QStringLiteral("pw")));
    auto frame = MakeFrame();
    const auto shortcut = [&frame](int command) {
        return frame->findChild<QAbstractButton*>(QStringLiteral("shortcut_%1").arg(command));
    };
    for (int command : {int(CMainFrame::CmdAccounts), int(CMainFrame::CmdSettings), int(CMainFrame::CmdAudit)}) {
        SCOPED_TRACE(command);
        ASSERT_NE(shortcut(command), nullptr);
        EXPECT_FALSE(shortcut(command)->isEnabled());
        EXPECT_TRUE(shortcut(command)->toolTip().contains(QStringLiteral("Assistant")));
    }
    EXPECT_EQ(shortcut(CMainFrame::CmdAccounts)->toolTip(),
              CRights::RefusalText(CRights::Assistant, CRights::ManageAccounts));
    EXPECT_TRUE(shortcut(CMainFrame::CmdPatients)->isEnabled());
    QAction* remove = frame->GetMainView()->GetPatientList()->GetToolAction(CPatientListView::CmdDelete);
    ASSERT_NE(remove, nullptr);
    // The page's own enabling (a row selected) cannot turn a limited command on.
    remove->setEnabled(true);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), CRights::RefusalText(CRights::Assistant, CRights::DeletePhotos));

    // Changing the session's role on the live frame must re-enable the limited commands without
    // rebuilding the window.
    Data().Account().LogIn(QStringLiteral("Admin"), QStringLiteral("Admin"), CRights::Administrator);
    EXPECT_TRUE(shortcut(CMainFrame::CmdAccounts)->isEnabled());
    EXPECT_TRUE(shortcut(CMainFrame::CmdAudit)->isEnabled());
    remove->setEnabled(true);
    EXPECT_TRUE(remove->isEnabled());
    frame->OnShortcut(CMainFrame::CmdAudit);
    EXPECT_EQ(frame->GetMainView()->CurrentPage(), CMainView::PageAudit);
    // Back to an assistant: the page it may not see is left.
    Data().Account().LogIn(QStringLiteral("amy"), QStringLiteral("amy"), CRights::Assistant);
    // Once the audit page is forbidden, the frame is expected to move to the devices shortcut.
    EXPECT_EQ(frame->CheckedShortcut(), CMainFrame::CmdDevices);
}

// Adding, changing and deleting a patient and an account on the window's pages each leave their row.
TEST_F(AuditGuiTest, ThePagesOfTheWindowRecordAddsChangesAndDeletes)
{
    // An administrator, so none of the commands below is limited.
    Data().Account().LogIn(QStringLiteral("Admin"), QStringLiteral("Admin"), CRights::Administrator);
    auto frame = MakeFrame();
    // A dialog answer that types into its boxes and presses OK.
    using SBoxes = QList<std::pair<const char*, QString>>;
    // Builds a dialog answer that types each text into the line edit of that object name and then
    // presses OK. Any dialog that is not a patient dialog is cast to CDialogUser, so only these
    // two kinds may be answered this way.
    const auto fill = [](const SBoxes& boxes) {
        return [boxes](QDialog& d) {
            for (const auto& [box, text] : boxes)
                d.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(text);
            if (auto* patient = qobject_cast<CDialogPatient*>(&d))
                patient->OnOK();
            else
                static_cast<CDialogUser&>(d).OnOK();
            return d.result();
        };
    };
    // The key of the selected row, but only when exactly one row is selected. Any other selection
    // gives an empty key, which the assertions treat as a failure.
    const auto chosenKey = [](CRecordListView* page) {
        const QList<int> rows = page->GetSelectedRows();
        return rows.size() == 1 ? page->RowKey(rows.first()) : QString();
    };

    frame->OnShortcut(CMainFrame::CmdPatients);
    CPatientListView* patients = frame->GetMainView()->GetPatientList();
    // Events before this id are ignored, so only this part's rows are compared.
    qint64 mark = LastId();
    CMessageBox::QueueDialogAnswer(fill({{"patientName", QStringLiteral("Ann")}}));
    patients->SendCommand(CPatientListView::CmdAdd);
    const QString id = chosenKey(patients);
    ASSERT_FALSE(id.isEmpty());
    CMessageBox::QueueDialogAnswer(fill({{"patientName", QStringLiteral("Ann Lee")}}));
    patients->SendCommand(CPatientListView::CmdModify);
    ASSERT_EQ(chosenKey(patients), id);
    // Answers the confirmation that the delete asks for.
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    patients->SendCommand(CPatientListView::CmdDelete);
    EXPECT_EQ(patients->GetRowCount(), 0);
    // Adding a patient is expected to record an opening right after the add. The double space is
    // the empty detail between patient and account.
    EXPECT_EQ(EventsAfter(mark),
              QStringList({"patient.added done " + id + "  Admin", "patient.opened done " + id + "  Admin",
                           "patient.changed done " + id + "  Admin", "patient.deleted done " + id + "  Admin"}));

    frame->OnShortcut(CMainFrame::CmdAccounts);
    CAccountListView* accounts = frame->GetMainView()->GetAccountList();
    // A new mark, so the patient rows above stay out of the account comparison.
    mark = LastId();
    CMessageBox::QueueDialogAnswer(
        fill({{"accountCode", QStringLiteral("nurse")}, {"accountName", QStringLiteral("Nurse")}}));
    accounts->SendCommand(CAccountListView::CmdAdd);
    ASSERT_EQ(chosenKey(accounts), QStringLiteral("nurse"));
    CMessageBox::QueueDialogAnswer(fill({{"accountName", QStringLiteral("Nurse Kim")}}));
    accounts->SendCommand(CAccountListView::CmdModify);
    // Both chosen: the new account goes, the administrator is refused and stays.
    accounts->GetReportControl()->selectAll();
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    accounts->SendCommand(CAccountListView::CmdDelete);
    ASSERT_EQ(accounts->GetRowCount(), 1);
    // Two rows for the add and the change, then the two deletes.
    QStringList events = EventsAfter(mark);
    // The order of the two deletes follows the rows' order; compare them as a set.
    ASSERT_EQ(events.size(), 4);
    // Only the two deletes are sorted. "done" sorts before "refused", so the new account's delete
    // comes first.
    std::sort(events.begin() + 2, events.end());
    EXPECT_EQ(events, QStringList({"account.added done  nurse Admin", "account.changed done  nurse Admin",
                                   "account.deleted done  nurse Admin", "account.deleted refused  Admin Admin"}));
    // The trail must still verify after the adds, changes and the refused delete.
    EXPECT_TRUE(Data().Audit().Verify().Ok());
}

TEST_F(AuditGuiTest, TheAccountDialogStoresTheRoleAndKeepsOneAdministrator)
{
    {
        CDialogUser dialog(Data().Database());
        dialog.findChild<QLineEdit*>(QStringLiteral("accountCode"))->setText(QStringLiteral("amy"));
        dialog.findChild<QLineEdit*>(QStringLiteral("accountName"))->setText(QStringLiteral("Amy"));
        auto* role = dialog.findChild<QComboBox*>(QStringLiteral("accountRole"));
        ASSERT_NE(role, nullptr);
        // The role box is expected to start on Dentist for a new account.
        EXPECT_EQ(role->currentText(), QStringLiteral("Dentist")) << "a new account is a dentist, as before";
        // Chosen by item data, the stored flag, not by the text shown.
        role->setCurrentIndex(role->findData(CTableUserInfo::FlagAssistant));
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    CTableUserInfo amy(Data().Database());
    ASSERT_TRUE(amy.Load(QStringLiteral("amy")));
    EXPECT_EQ(amy.m_nFlag, CTableUserInfo::FlagAssistant);

    // Opens the dialog on the existing Admin account and tries to demote it to an ordinary user.
    // It returns whether the dialog accepted.
    const auto demoteAdmin = [this] {
        CDialogUser dialog(Data().Database(), QStringLiteral("Admin"));
        auto* role = dialog.findChild<QComboBox*>(QStringLiteral("accountRole"));
        EXPECT_EQ(role->currentData().toInt(), CTableUserInfo::FlagAdmin);
        role->setCurrentIndex(role->findData(CTableUserInfo::FlagUser));
        dialog.OnOK();
        return dialog.result() == QDialog::Accepted;
    };
    // Answers the refusal message, which must be the only text shown.
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(demoteAdmin()) << "the only administrator";
    EXPECT_EQ(CMessageBox::TakeShownTexts().size(), 1);
    // With amy also an administrator, Admin is no longer the only one and may be demoted.
    amy.m_nFlag = CTableUserInfo::FlagAdmin;
    ASSERT_TRUE(amy.Modify(QStringLiteral("amy"), false));
    EXPECT_TRUE(demoteAdmin());
    CTableUserInfo admin(Data().Database());
    ASSERT_TRUE(admin.Load(QStringLiteral("Admin")));
    EXPECT_EQ(admin.m_nFlag, CTableUserInfo::FlagUser);
}

TEST_F(AuditGuiTest, TheAuditPageFiltersSortsExportsAndRecordsItsUse)
{
    CAuditLog& log = Data().Audit();
    for (const char* account : {"amy", "bob", "amy"}) {
        log.SetAccount(QString::fromLatin1(account));
        CAuditLog::SSubject subject;
        subject.patient = QStringLiteral("P-%1").arg(QString::fromLatin1(account));
        // The detail starts with '=' and holds a comma and quotes, to exercise the CSV escaping
        // checked below.
        subject.detail = QStringLiteral("=cmd, \"quoted\"");
        log.Record(CAuditAction::PatientOpened, subject);
    }
    log.SetAccount(QStringLiteral("Admin"));
    CAuditPage page(log, Data().Database());
    // Activating the page is expected to record its own viewing, which makes the fourth row.
    page.OnActivated();
    EXPECT_EQ(page.Model()->rowCount(), 4) << "three events and the page's own opening";
    EXPECT_EQ(page.ChainLabel()->text(), QStringLiteral("The audit trail is intact: 4 rows."));

    // Filters by the account stored as item data. Two of amy's events match.
    page.AccountBox()->setCurrentIndex(page.AccountBox()->findData(QStringLiteral("amy")));
    page.Refresh();
    EXPECT_EQ(page.Model()->rowCount(), 2);
    // Index 0 is expected to lift the account filter. The patient filter matches a part of the
    // name, so "bob" finds "P-bob".
    page.AccountBox()->setCurrentIndex(0);
    page.PatientEdit()->setText(QStringLiteral("bob"));
    page.Refresh();
    ASSERT_EQ(page.Model()->rowCount(), 1);
    EXPECT_EQ(page.Model()->Rows().first().account, QStringLiteral("bob"));
    page.PatientEdit()->clear();
    // Only the page's own audit.viewed row matches this action.
    page.ActionBox()->setCurrentIndex(page.ActionBox()->findData(QStringLiteral("audit.viewed")));
    page.Refresh();
    EXPECT_EQ(page.Model()->rowCount(), 1);
    // A range from 9 to 3 days ago, which holds none of today's rows.
    page.FromEdit()->setDate(QDate::currentDate().addDays(-9));
    page.ToEdit()->setDate(QDate::currentDate().addDays(-3));
    page.Refresh();
    EXPECT_EQ(page.Model()->rowCount(), 0) << "nothing happened a week ago";
    // Today's range with every action again, so all rows are in the table before the export.
    page.FromEdit()->setDate(QDate::currentDate());
    page.ToEdit()->setDate(QDate::currentDate());
    page.ActionBox()->setCurrentIndex(0);
    page.Refresh();

    // Sorted by account, ascending: the export follows the table's order.
    page.Table()->sortByColumn(CAuditModel::ColAccount, Qt::AscendingOrder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("audit.csv"));
    ASSERT_TRUE(page.ExportTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A header and four rows, so at least five lines.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 5);
    // The header starts with the UTF-8 byte order mark.
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBFId,Time (UTC),Account"));
    // Ascending by account puts Admin before amy, and the export follows that order.
    EXPECT_TRUE(lines[1].contains(",Admin,"));
    EXPECT_TRUE(lines[2].contains(",amy,"));
    // The cell is expected with an apostrophe in front of the '=', its quotes doubled and the
    // whole cell quoted.
    EXPECT_TRUE(lines[2].contains(",\"'=cmd, \"\"quoted\"\"\",")) << lines[2].toStdString();
    // The export itself is recorded as the newest row.
    EXPECT_EQ(Rows().first().action, QStringLiteral("audit.exported"));
    EXPECT_TRUE(log.Verify().Ok());
}
