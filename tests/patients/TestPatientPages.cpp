#include "CTempDataFolder.h"
#include "GuiPieces.h"
#include "base/CClock.h"
#include "db/CTablePatient.h"
#include "db/CTableUserInfo.h"
#include "patients/CAccountListView.h"
#include "patients/CDialogPatientFind.h"
#include "patients/CDialogUser.h"
#include "patients/CPatientFiles.h"
#include "patients/CPatientListView.h"
#include "widgets/CMessageBox.h"
#include "widgets/CReportModel.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
class Pages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMessageBox::ResetSeam();
        m_now = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        CClock::SetNowOverride([this] { return m_now; });
    }
    void TearDown() override
    {
        CClock::Reset();
        CMessageBox::ResetSeam();
    }

    CTablePatient AddPatient(const QString& name, int sex = 2, int married = 2)
    {
        CTablePatient p(m_folder.Data().Database());
        p.m_strName = name;
        p.m_nSex = sex;
        p.m_nMarried = married;
        EXPECT_EQ(CPatientFiles::Save(p, true, m_folder.Data().Folders().Patient(), nullptr),
                  CPatientFiles::EResult::Saved);
        QDir().mkpath(p.GetFolder(m_folder.Data().Folders().Patient()));
        m_now = m_now.addSecs(60);
        return p;
    }

    CTempDataFolder m_folder;
    QDateTime m_now;
};
} // namespace

TEST_F(Pages, ThePatientPageListsNewestFirstFindsAndDeletes)
{
    const CTablePatient ann = AddPatient(QStringLiteral("Ann"), 1, 1);
    const CTablePatient bob = AddPatient(QStringLiteral("Bob"), 0, 0);
    const CTablePatient ann2 = AddPatient(QStringLiteral("Ann"));
    CPatientListView view(m_folder.Data().Settings(), PatientPieces(m_folder.Data()));
    view.Create();
    view.SendCommand(CPatientListView::CmdRefresh);
    ASSERT_EQ(view.GetRowCount(), 3);
    EXPECT_EQ(view.GetRowID(0), ann2.m_strID);
    EXPECT_EQ(view.GetItemText(2, 2), QStringLiteral("Ann"));
    EXPECT_EQ(view.GetItemText(2, 3), QStringLiteral("Women"));
    EXPECT_EQ(view.GetItemText(2, 5), QStringLiteral("unmarried"));
    EXPECT_EQ(view.GetItemText(1, 3), QStringLiteral("Man"));
    EXPECT_EQ(view.GetItemText(0, 3), QString());
    EXPECT_EQ(view.GetItemText(0, 4), QString());
    EXPECT_EQ(view.GetItemText(0, 7), QStringLiteral("2024-03-05 10:02:00"));
    EXPECT_FALSE(view.GetToolAction(CPatientListView::CmdModify)->isEnabled());

    // Find: the query dialog's condition narrows the list.
    CMessageBox::QueueDialogAnswer([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("queryName"))->setText(QStringLiteral("ann"));
        static_cast<CDialogPatientFind&>(d).OnQuery();
        return d.result();
    });
    view.SendCommand(CPatientListView::CmdFind);
    ASSERT_EQ(view.GetRowCount(), 2);

    // Delete the first Ann: the second Ann's folder stays.
    view.SendCommand(CPatientListView::CmdRefresh);
    ASSERT_TRUE(view.SelectRow(2));
    EXPECT_TRUE(view.GetToolAction(CPatientListView::CmdModify)->isEnabled());
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    view.SendCommand(CPatientListView::CmdDelete);
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{"Confirm deletion of the current selection?"});
    ASSERT_EQ(view.GetRowCount(), 2);
    const QString root = m_folder.Data().Folders().Patient();
    EXPECT_FALSE(QFileInfo::exists(ann.GetFolder(root)));
    EXPECT_TRUE(QFileInfo::exists(ann2.GetFolder(root)));
    EXPECT_NE(ann.GetFolder(root), ann2.GetFolder(root));

    // Sorting by name, then back to the number order on Refresh.
    view.OnSortOrderChanged(2, Qt::AscendingOrder);
    EXPECT_EQ(view.GetItemText(0, 2), QStringLiteral("Ann"));
    view.OnSortOrderChanged(2, Qt::DescendingOrder);
    EXPECT_EQ(view.GetItemText(0, 2), QStringLiteral("Bob"));
    view.SendCommand(CPatientListView::CmdRefresh);
    EXPECT_EQ(view.GetRowID(0), ann2.m_strID);
    view.Destroy();
}

TEST_F(Pages, TheAccountPageAddsAndKeepsTheAdministrator)
{
    CAccountListView view(m_folder.Data().Settings(), m_folder.Data().Database());
    view.Create();
    view.SendCommand(CAccountListView::CmdRefresh);
    ASSERT_EQ(view.GetRowCount(), 1);
    EXPECT_EQ(view.GetRowCode(0), QStringLiteral("Admin"));

    CMessageBox::QueueDialogAnswer([](QDialog& d) {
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
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    view.SendCommand(CAccountListView::CmdDelete);
    ASSERT_EQ(view.GetRowCount(), 1);
    EXPECT_EQ(view.GetRowCode(0), QStringLiteral("Admin"));
    view.Destroy();
}
