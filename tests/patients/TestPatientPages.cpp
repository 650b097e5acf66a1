/*
 * Drives the patient and account list pages the way a person would, against a throwaway data
 * folder, and checks what they list, what they ask and what they leave on disk. The Pages fixture
 * pins the clock and adds patients one minute apart, so the creation order and the created times
 * are known. No dialog or question waits for a person: each test queues an answer in CMessageBox
 * before the command that opens it, then reads back the texts that were shown. Undo is checked
 * through the CNotice a page leaves as its child, and for photos also through the data folder's
 * last action.
 */
#include "CTempDataFolder.h"
#include "GuiPieces.h"
#include "base/CClock.h"
#include "db/CTablePatient.h"
#include "db/CTableUserInfo.h"
#include "patients/CAccountListView.h"
#include "patients/CDialogPatient.h"
#include "patients/CDialogPatientFind.h"
#include "patients/CDialogUser.h"
#include "patients/CPatientFiles.h"
#include "patients/CPatientListView.h"
#include "patients/CPicPanel.h"
#include "patients/CPicStripModel.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CReportModel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class Pages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message box seam is reset at both ends of each test, so nothing one test queues or
        // leaves shown reaches another.
        CMessageBox::ResetSeam();
        m_now = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        // The clock reads m_now through this lambda, so each step AddPatient makes to m_now is
        // seen at once. The lambda captures this, so TearDown resets the clock before the fixture
        // goes.
        CClock::SetNowOverride([this] { return m_now; });
    }
    void TearDown() override
    {
        CClock::Reset();
        CMessageBox::ResetSeam();
    }

    // Saves a new patient at the time the clock now reads, makes its photo folder, then moves the
    // clock on a minute. The first patient of a test is created at 10:00, the second at 10:01 and
    // the third at 10:02.
    CTablePatient AddPatient(const QString& name, int sex = 2, int married = 2)
    {
        CTablePatient p(m_folder.Data().Database());
        p.m_strName = name;
        p.m_nSex = sex;
        p.m_nMarried = married;
        EXPECT_EQ(CPatientFiles::Save(p, true, m_folder.Data().Folders().Patient(), nullptr),
                  CPatientFiles::EResult::Saved);
        // The folder is made here so the delete and undo checks have a real folder whose existence
        // they can test.
        QDir().mkpath(p.GetFolder(m_folder.Data().Folders().Patient()));
        m_now = m_now.addSecs(60);
        return p;
    }

    // Throwaway data folder that holds the database, settings, patient folders, trash and last
    // action used by every test here.
    CTempDataFolder m_folder;
    // Time the overridden clock returns. SetUp starts it at 10:00 and AddPatient moves it on.
    QDateTime m_now;
};
} // namespace

TEST_F(Pages, ThePatientPageListsNewestFirstFindsAndDeletes)
{
    // Three patients go in a minute apart. Newest first puts the second Ann in row 0, Bob in row 1
    // and the first Ann in row 2.
    const CTablePatient ann = AddPatient(QStringLiteral("Ann"), 1, 1);
    const CTablePatient bob = AddPatient(QStringLiteral("Bob"), 0, 0);
    const CTablePatient ann2 = AddPatient(QStringLiteral("Ann"));
    CPatientListView view(m_folder.Data().Settings(), PatientPieces(m_folder.Data()));
    view.Create();
    view.SendCommand(CPatientListView::CmdRefresh);
    ASSERT_EQ(view.GetRowCount(), 3);
    EXPECT_EQ(view.GetRowID(0), ann2.m_strID);
    EXPECT_EQ(view.Rows().GetItemText(2, CPatientRows::ColName), QStringLiteral("Ann"));
    // The first Ann was saved with sex 1 and married 1, which show as Women and unmarried. Bob's
    // sex 0 shows as Man, and the second Ann's default sex 2 shows nothing.
    EXPECT_EQ(view.Rows().GetItemText(2, CPatientRows::ColSex), QStringLiteral("Women"));
    EXPECT_EQ(view.Rows().GetItemText(2, CPatientRows::ColMarried), QStringLiteral("unmarried"));
    EXPECT_EQ(view.Rows().GetItemText(1, CPatientRows::ColSex), QStringLiteral("Man"));
    EXPECT_EQ(view.Rows().GetItemText(0, CPatientRows::ColSex), QString());
    // No birth date was set, so the age cell is empty.
    EXPECT_EQ(view.Rows().GetItemText(0, CPatientRows::ColAge), QString());
    // The third patient was saved after two one-minute steps from 10:00, so its created time reads
    // 10:02:00.
    EXPECT_EQ(view.Rows().GetItemText(0, CPatientRows::ColCreated), QStringLiteral("2024-03-05 10:02:00"));
    // Refresh leaves no row chosen, so Modify starts disabled.
    EXPECT_FALSE(view.GetToolAction(CPatientListView::CmdModify)->isEnabled());

    // Find: the query dialog's condition narrows the list.
    CMessageBox::QueueDialogAnswer([](QDialog& d) {
        // The queued answer finds the name field by its object name, runs the query itself and
        // returns whatever result OnQuery left. The lower-case "ann" still finds both Anns.
        d.findChild<QLineEdit*>(QStringLiteral("queryName"))->setText(QStringLiteral("ann"));
        static_cast<CDialogPatientFind&>(d).OnQuery();
        return d.result();
    });
    view.SendCommand(CPatientListView::CmdFind);
    ASSERT_EQ(view.GetRowCount(), 2);

    // Delete the first Ann: the second Ann's folder stays.
    view.SendCommand(CPatientListView::CmdRefresh);
    // Refresh brings all three rows back in newest-first order, so row 2 is the first Ann again.
    // Choosing it enables Modify.
    ASSERT_TRUE(view.SelectRow(2));
    EXPECT_TRUE(view.GetToolAction(CPatientListView::CmdModify)->isEnabled());
    // Yes is queued before the command, so the confirmation question takes it without waiting.
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    view.SendCommand(CPatientListView::CmdDelete);
    // The question names the patient and what happens to the photos.
    EXPECT_EQ(
        CMessageBox::TakeShownTexts(),
        QStringList{QStringLiteral("Delete patient Ann (%1) and their 0 photos? They stay in the trash for 30 days.")
                        .arg(ann.m_strID)});
    ASSERT_EQ(view.GetRowCount(), 2);
    const QString root = m_folder.Data().Folders().Patient();
    EXPECT_FALSE(QFileInfo::exists(ann.GetFolder(root)));
    EXPECT_TRUE(QFileInfo::exists(ann2.GetFolder(root)));
    // Two patients with the same name have separate folders, so removing one leaves the other on
    // disk.
    EXPECT_NE(ann.GetFolder(root), ann2.GetFolder(root));
    // The notice says what went; its Undo brings the patient back with its folder, in its place.
    CNotice* notice = view.findChild<CNotice*>();
    // The page shows the notice as its own child, so findChild on the view reaches it.
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text(), QStringLiteral("Patient Ann (%1) moved to the trash.").arg(ann.m_strID));
    ASSERT_TRUE(notice->Click(QStringLiteral("Undo")));
    ASSERT_EQ(view.GetRowCount(), 3);
    // Undo puts the first Ann back in row 2, her place by creation order, not at the top.
    EXPECT_EQ(view.GetRowID(2), ann.m_strID);
    EXPECT_TRUE(QFileInfo::exists(ann.GetFolder(root)));
    // Gone again for the rest.
    ASSERT_TRUE(view.SelectRow(2));
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    view.SendCommand(CPatientListView::CmdDelete);
    // The confirmation text is taken and dropped, so it does not stay among the shown texts.
    CMessageBox::TakeShownTexts();
    ASSERT_EQ(view.GetRowCount(), 2);

    // Sorting by name, then back to the number order on Refresh.
    view.Rows().OnSortOrderChanged(CPatientRows::ColName, Qt::AscendingOrder);
    // Ascending by name puts an Ann first, and descending puts Bob first.
    EXPECT_EQ(view.Rows().GetItemText(0, CPatientRows::ColName), QStringLiteral("Ann"));
    view.Rows().OnSortOrderChanged(CPatientRows::ColName, Qt::DescendingOrder);
    EXPECT_EQ(view.Rows().GetItemText(0, CPatientRows::ColName), QStringLiteral("Bob"));
    view.SendCommand(CPatientListView::CmdRefresh);
    // Refresh goes back to newest first, so the second Ann leads again.
    EXPECT_EQ(view.GetRowID(0), ann2.m_strID);
    view.Destroy();
}

// "Delete images" on a record says what it took off, with Undo, and Ctrl+Z puts it back in its
// place too. On OK the photo goes to the trash, and the patient page says so with Undo, as the
// browsers do; the program's Ctrl+Z takes it back as well.
TEST_F(Pages, PhotosTakenOffARecordComeBackByUndo)
{
    // Three JPEG photos are written into Ann's folder and listed in m_strMedicalImage as names
    // that each end in a comma. Three photos give three commas, which the end of the test counts.
    CTablePatient ann = AddPatient(QStringLiteral("Ann"));
    const QString folder = ann.GetFolder(m_folder.Data().Folders().Patient());
    const QStringList names{QStringLiteral("20240305080000.jpg"), QStringLiteral("20240305090000.jpg"),
                            QStringLiteral("20240305100000.jpg")};
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (const QString& name : names)
        ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name, "JPEG"));
    ann.m_strMedicalImage = names.join(QLatin1Char(',')) + QLatin1Char(',');
    // Modify stores the photo list, so the record opens with three photos in its strip.
    ASSERT_TRUE(ann.Modify());

    CPatientListView view(m_folder.Data().Settings(), PatientPieces(m_folder.Data()));
    view.Create();
    // The page is shown so that the record dialog opened from it can become active and take key
    // clicks.
    view.show();
    view.SendCommand(CPatientListView::CmdRefresh);
    ASSERT_TRUE(view.SelectRow(0));
    CMessageBox::QueueDialogAnswer([&](QDialog& d) {
        auto& record = static_cast<CDialogPatient&>(d);
        record.show();
        // The record must be the active window, or the Ctrl+Z click below would not reach the
        // panel.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&record));
        CPicPanel* panel = record.GetPicPanel();
        CPicStripModel* strip = panel->GetStrip();
        EXPECT_EQ(strip->rowCount(), 3);
        // Selects the middle photo, index 1, which is the one each delete below takes off.
        panel->Select(1);
        record.OnDeleteImages();
        // The photo leaves the strip at once, but the notice says its file only goes to the trash
        // on OK.
        EXPECT_EQ(strip->rowCount(), 2);
        EXPECT_EQ(record.Notice()->Text(),
                  QStringLiteral("%1 taken off the record. It goes to the trash when you press OK.").arg(names[1]));
        EXPECT_TRUE(record.Notice()->Click(QStringLiteral("Undo")));
        EXPECT_EQ(strip->rowCount(), 3);
        // Undo puts the photo back at index 1, its old place, not at the end of the strip.
        EXPECT_EQ(QFileInfo(strip->Path(1)).fileName(), names[1]);
        panel->Select(1);
        record.OnDeleteImages();
        // Ctrl+Z on the panel undoes the second take-off the same way the notice's Undo did.
        QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(strip->rowCount(), 3);
        EXPECT_EQ(QFileInfo(strip->Path(1)).fileName(), names[1]);
        // Taken off for good this time.
        panel->Select(1);
        record.OnDeleteImages();
        // OK saves the record with two photos. That sends the third take-off's file to the trash,
        // and the page then shows its own notice.
        record.OnOK();
        return d.result();
    });
    view.SendCommand(CPatientListView::CmdModify);
    EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + names[1]));
    // One photo gives exactly one trash entry.
    ASSERT_EQ(m_folder.Data().Trash().Entries().size(), 1);
    const QString said = QStringLiteral("1 photo of Ann (%1) moved to the trash.").arg(ann.m_strID);
    CNotice* notice = view.findChild<CNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text(), said);
    // The page notice and the data folder's last action carry the same text, so either can undo
    // it.
    EXPECT_EQ(m_folder.Data().LastAction().Text(), said);
    ASSERT_TRUE(notice->Click(QStringLiteral("Undo")));
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + names[1]));
    ASSERT_TRUE(ann.Load(ann.m_strID));
    // Three commas again means all three photo names are back in the saved record.
    EXPECT_EQ(ann.m_strMedicalImage.count(QLatin1Char(',')), 3);
    // Undoing through the notice also uses up the last action and empties the trash.
    EXPECT_FALSE(m_folder.Data().LastAction().CanUndo());
    EXPECT_TRUE(m_folder.Data().Trash().Entries().isEmpty());
}

TEST_F(Pages, TheAccountPageAddsAndKeepsTheAdministrator)
{
    // The account page takes the database directly, not the patient pieces.
    CAccountListView view(m_folder.Data().Settings(), m_folder.Data().Database());
    view.Create();
    view.SendCommand(CAccountListView::CmdRefresh);
    // A fresh data folder holds only the Admin account.
    ASSERT_EQ(view.GetRowCount(), 1);
    EXPECT_EQ(view.GetRowCode(0), QStringLiteral("Admin"));

    CMessageBox::QueueDialogAnswer([](QDialog& d) {
        // The answer fills the code and name fields by object name, then presses OK itself.
        d.findChild<QLineEdit*>(QStringLiteral("accountCode"))->setText(QStringLiteral("nurse"));
        d.findChild<QLineEdit*>(QStringLiteral("accountName"))->setText(QStringLiteral("Nurse"));
        static_cast<CDialogUser&>(d).OnOK();
        return d.result();
    });
    view.SendCommand(CAccountListView::CmdAdd);
    ASSERT_EQ(view.GetRowCount(), 2);
    // The new account is selected.
    ASSERT_EQ(view.GetSelectedRows().size(), 1);
    EXPECT_EQ(view.GetRowCode(view.GetSelectedRows().first()), QStringLiteral("nurse"));

    // Deleting both: the administrator stays, silently.
    view.GetReportControl()->selectAll();
    // Yes is queued for the one question the delete asks, for both selected rows together.
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    view.SendCommand(CAccountListView::CmdDelete);
    // Only the new account goes, and Admin is left as the single row.
    ASSERT_EQ(view.GetRowCount(), 1);
    EXPECT_EQ(view.GetRowCode(0), QStringLiteral("Admin"));
    view.Destroy();
}

// The list's keys reach the page's commands as a person would use them: Enter modifies the chosen
// patient, Delete deletes after asking, Ctrl+F finds; a key whose command is disabled does nothing.
// Sorting by a caption shows its arrow; Refresh goes back to the number order and clears it.
TEST_F(Pages, KeysReachTheCommandsAndRefreshClearsTheSortArrow)
{
    const CTablePatient ann = AddPatient(QStringLiteral("Ann"));
    const CTablePatient bob = AddPatient(QStringLiteral("Bob"));
    CPatientListView view(m_folder.Data().Settings(), PatientPieces(m_folder.Data()));
    view.Create();
    // The page is given a size, shown and made active, so key clicks reach the list and the header
    // has real caption positions to click.
    view.resize(900, 400);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.Refresh();
    QTableView* list = view.GetReportControl();
    ASSERT_EQ(view.GetRowCount(), 2);

    // Nothing chosen: Enter and Delete are silent.
    list->setFocus();
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Delete);
    // Neither key opened a dialog or asked a question while no row was chosen.
    EXPECT_TRUE(CMessageBox::TakeShownDialogs().isEmpty());
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());

    // Bob is newest, so row 1 is Ann, and Enter should open her record.
    ASSERT_TRUE(view.SelectRow(1));
    QString opened;
    CMessageBox::QueueDialogAnswer([&opened](QDialog& d) {
        opened = static_cast<CDialogPatient&>(d).GetPatient().m_strID;
        // The record is rejected, so opening it changes nothing in the list.
        return int(QDialog::Rejected);
    });
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened, ann.m_strID);

    CMessageBox::QueueDialogAnswer([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("queryName"))->setText(QStringLiteral("bob"));
        static_cast<CDialogPatientFind&>(d).OnQuery();
        return d.result();
    });
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    // The find dialog's "bob" leaves Bob as the only row.
    ASSERT_EQ(view.GetRowCount(), 1);
    EXPECT_EQ(view.GetRowID(0), bob.m_strID);

    ASSERT_TRUE(view.SelectRow(0));
    // No is queued, so Bob stays after the question is shown.
    CMessageBox::QueueAnswer(QMessageBox::No);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(
        CMessageBox::TakeShownTexts(),
        QStringList{QStringLiteral("Delete patient Bob (%1) and their 0 photos? They stay in the trash for 30 days.")
                        .arg(bob.m_strID)});
    ASSERT_EQ(view.GetRowCount(), 1);

    // A click on Name sorts by it and shows the arrow; Refresh clears both.
    view.Refresh();
    QHeaderView* header = list->horizontalHeader();
    // Clicks 5 pixels inside the left edge of the Name caption, halfway down the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(CPatientRows::ColName) + 5, header->height() / 2));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), int(CPatientRows::ColName));
    // By name, Ann comes before Bob.
    EXPECT_EQ(view.GetRowID(0), ann.m_strID);
    view.SendCommand(CPatientListView::CmdRefresh);
    EXPECT_FALSE(header->isSortIndicatorShown());
    // Refresh goes back to newest first, so Bob leads again.
    EXPECT_EQ(view.GetRowID(0), bob.m_strID);
    view.Destroy();
}

// The account page has the same keys (it has no Find).
TEST_F(Pages, TheAccountPageTakesTheKeysToo)
{
    CAccountListView view(m_folder.Data().Settings(), m_folder.Data().Database());
    view.Create();
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.Refresh();
    ASSERT_TRUE(view.SelectRow(0));
    QString opened;
    CMessageBox::QueueDialogAnswer([&opened](QDialog& d) {
        opened = static_cast<CDialogUser&>(d).GetAccount().m_strCode;
        return int(QDialog::Rejected);
    });
    // Enter on the keypad opens the chosen account, as Return does on the patient page.
    QTest::keyClick(view.GetReportControl(), Qt::Key_Enter);
    EXPECT_EQ(opened, QStringLiteral("Admin"));
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    QTest::keyClick(view.GetReportControl(), Qt::Key_Delete);
    // The account page asks a plain question that names no account.
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{"Confirm deletion of the current selection?"});
    // The only row is Admin, so it stays even after Yes.
    EXPECT_EQ(view.GetRowCount(), 1);
    view.Destroy();
}
