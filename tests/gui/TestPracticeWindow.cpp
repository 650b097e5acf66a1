// The main window of one PC of a practice: on a PostgreSQL server the test starts itself, with what
// other PCs change arriving through the server.
#include "CPgServer.h"
#include "app/CMainData.h"
#include "app/CMainFrame.h"
#include "app/CMainView.h"
#include "db/CDeviceNames.h"
#include "db/CPgBackend.h"
#include "db/CTablePatient.h"
#include "device/CDeviceListView.h"
#include "device/CDeviceSessionList.h"
#include "widgets/CMessageBox.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
class PracticeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString why;
        m_server = CPgServer::Shared(why);
        ASSERT_TRUE(m_server) << qPrintable(why);
        const QString name = CPgServer::DatabaseFor(m_dir.path());
        ASSERT_TRUE(m_server->CreateDatabase(name, why)) << qPrintable(why);
        m_uri = m_server->Uri(name);
        m_data = std::make_unique<CMainData>(m_dir.filePath(QStringLiteral("pc")), m_uri,
                                             m_dir.filePath(QStringLiteral("practice")));
        ASSERT_TRUE(m_data->OpenDatabase()) << qPrintable(m_data->GetOpenError());
        m_data->Account().LogIn(QStringLiteral("Admin"), QStringLiteral("Adminstrator"), CRights::Administrator);
    }
    void TearDown() override
    {
        m_frame.reset();
        m_data.reset();
        CMessageBox::ResetSeam();
    }

    // Another PC of the practice: its own connection to the server.
    std::unique_ptr<CADODatabase> OtherPc()
    {
        auto db = std::make_unique<CADODatabase>(std::make_unique<CPgBackend>());
        QString why;
        EXPECT_TRUE(db->OpenFile(m_uri, why)) << qPrintable(why);
        return db;
    }

    CMainFrame& Frame()
    {
        if (!m_frame)
            m_frame = std::make_unique<CMainFrame>(*m_data);
        return *m_frame;
    }

    QTemporaryDir m_dir;
    CPgServer* m_server = nullptr;
    QString m_uri;
    std::unique_ptr<CMainData> m_data;
    std::unique_ptr<CMainFrame> m_frame;
};
} // namespace

// Reception renames the camera of surgery 2: surgery 2's device list shows the new name, and the
// patient bound to the camera stays on its row under it.
TEST_F(PracticeWindow, ACameraRenamedOnAnotherPcIsRenamedInTheDeviceList)
{
    auto reception = OtherPc();
    ASSERT_TRUE(reception);
    CTablePatient patient(*reception);
    patient.m_strID = QStringLiteral("20240101001");
    patient.m_strName = QStringLiteral("Ann");
    patient.m_strBindDevice = QStringLiteral("CAM-5");
    ASSERT_TRUE(patient.Add());

    CDeviceListView* devices = Frame().GetMainView()->GetDeviceList();
    ASSERT_NE(devices, nullptr);
    devices->Sessions().MergeSearchResults({{QStringLiteral("cam-5"), QStringLiteral("CAM-5\n127.0.0.5")}});
    ASSERT_EQ(devices->GetRowCount(), 1);
    devices->RefreshBindings();
    EXPECT_EQ(devices->GetItemText(0, CDeviceListView::ItemName).trimmed(), QStringLiteral("CAM-5"));
    EXPECT_EQ(devices->GetItemText(0, CDeviceListView::ItemPatient), QStringLiteral("Ann (20240101001)"));

    ASSERT_TRUE(CDeviceNames(*reception).Set(QStringLiteral("CAM-5"), QStringLiteral("Surgery 2"), false));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return devices->GetItemText(0, CDeviceListView::ItemName).trimmed() == QStringLiteral("Surgery 2"); },
        10000));
    EXPECT_EQ(devices->GetItemText(0, CDeviceListView::ItemPatient), QStringLiteral("Ann (20240101001)"));
    // And again: every rename is followed, not only the first.
    ASSERT_TRUE(CDeviceNames(*reception).Set(QStringLiteral("CAM-5"), QStringLiteral("Chair 2"), false));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return devices->GetItemText(0, CDeviceListView::ItemName).trimmed() == QStringLiteral("Chair 2"); },
        10000));
    EXPECT_EQ(devices->GetItemText(0, CDeviceListView::ItemPatient), QStringLiteral("Ann (20240101001)"));
}
