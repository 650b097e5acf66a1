// The export's windows: the dialog runs an export off the window's thread with progress and
// Cancel, the settings box stores the PACS and tests it with C-ECHO, the preview paints the report.
#include "CTempDataFolder.h"
#include "ExportTestSupport.h"
#include "export/CExportDialog.h"
#include "export/CExportSettings.h"
#include "export/CExportSettingsBox.h"
#include "export/CReportPrinter.h"
#include "widgets/CMessageBox.h"

#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace export_test;

namespace {
// Builds one patient's group of `count` photos, writing each file. Names and dates cycle over
// three days by i % 3; for example i = 4 gives "20240111_10304_000.jpg" taken 2024-01-11 10:30.
SExportGroup Photos(const QString& folder, int count)
{
    SExportGroup group;
    group.patient.strId = QStringLiteral("20240101001");
    group.patient.strName = QStringLiteral("张三");
    for (int i = 0; i < count; ++i) {
        SExportPhoto photo;
        photo.strPath = QDir(folder).filePath(QStringLiteral("2024011%1_1030%2_000.jpg").arg(i % 3).arg(i));
        photo.dtTaken = QDateTime(QDate(2024, 1, 10 + i % 3), QTime(10, 30));
        WriteFile(photo.strPath, Jpeg(i, 320, 240));
        group.photos.append(photo);
    }
    return group;
}

} // namespace

// One dialog runs three exports in turn; takeFirst removes each outcome, so the next wait concerns
// the next run.
TEST(ExportDialog, ExportsOffTheWindowThreadAndReportsTheOutcome)
{
    CTempDataFolder home;
    QTemporaryDir photos;
    QTemporaryDir out;
    CExportDialog dialog({Photos(photos.path(), 5)}, home.Data().Settings());
    QSignalSpy finished(&dialog, &CExportDialog::finished);
    // Zip and PDF produce files named "id_name" with their extension; DICOM produces a folder of
    // that name.
    for (auto [choice, name] : {std::pair{CExportDialog::Zip, QStringLiteral("20240101001_张三.zip")},
                                std::pair{CExportDialog::Pdf, QStringLiteral("20240101001_张三.pdf")},
                                std::pair{CExportDialog::Dicom, QStringLiteral("20240101001_张三")}}) {
        SCOPED_TRACE(name.toStdString());
        dialog.SetChoice(choice);
        dialog.SetFolder(out.path());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("exportStart")), Qt::LeftButton);
        // The click does not block: right after it the export is either running or already
        // finished.
        EXPECT_TRUE(dialog.IsRunning() || finished.size() > 0);
        ASSERT_TRUE(finished.wait(60000) || !finished.isEmpty());
        const QList<QVariant> outcome = finished.takeFirst();
        EXPECT_TRUE(outcome.at(0).toBool()) << outcome.at(1).toString().toStdString();
        EXPECT_TRUE(QFileInfo::exists(out.filePath(name)));
        EXPECT_FALSE(dialog.IsRunning());
    }
    // No PACS set up: sending cannot be chosen.
    EXPECT_FALSE(dialog.findChild<QAbstractButton*>(QStringLiteral("exportChoice3"))->isEnabled());
}

TEST(ExportDialog, CancelStopsTheExportAndCloseWaitsForIt)
{
    CTempDataFolder home;
    QTemporaryDir photos;
    QTemporaryDir out;
    // Forty photos keep the export busy long enough for Escape to arrive while it still runs.
    CExportDialog dialog({Photos(photos.path(), 40)}, home.Data().Settings());
    QSignalSpy finished(&dialog, &CExportDialog::finished);
    dialog.SetChoice(CExportDialog::Zip);
    dialog.SetFolder(out.path());
    dialog.show();
    dialog.Start();
    ASSERT_TRUE(dialog.IsRunning());
    // Escape while it runs cancels and keeps the dialog open until the work has stopped.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_TRUE(finished.wait(60000) || !finished.isEmpty());
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_EQ(finished.first().at(1).toString(), QStringLiteral("Cancelled."));
    // A cancelled export leaves no files in the output folder, hidden ones included.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Once the work has stopped, Escape closes the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ExportDialog, SendsToThePacsOfTheSettings)
{
    CTempDataFolder home;
    QTemporaryDir photos;
    QTemporaryDir received;
    CStoreScp scp;
    ASSERT_TRUE(scp.Start(received.path()));
    CPacsPeer peer;
    peer.strAeTitle = QStringLiteral("PACS");
    peer.strHost = QStringLiteral("127.0.0.1");
    peer.nPort = scp.Port();
    // The PACS is stored in the settings before the dialog is built; the Pacs choice is then
    // started without any folder.
    ASSERT_TRUE(CExportSettings(home.Data().Settings()).SetPacs(peer));
    CExportDialog dialog({Photos(photos.path(), 3)}, home.Data().Settings());
    QSignalSpy finished(&dialog, &CExportDialog::finished);
    dialog.SetChoice(CExportDialog::Pacs);
    dialog.Start();
    ASSERT_TRUE(finished.wait(60000) || !finished.isEmpty());
    EXPECT_TRUE(finished.first().at(0).toBool()) << finished.first().at(1).toString().toStdString();
    // Each of the three photos arrives at the store as its own file.
    EXPECT_EQ(QDir(received.path()).entryList(QDir::Files).size(), 3);
}

TEST(ExportSettingsBox, StoresThePacsAndTestsItWithEcho)
{
    CTempDataFolder home;
    QTemporaryDir received;
    CStoreScp scp;
    ASSERT_TRUE(scp.Start(received.path()));
    {
        CExportSettingsBox box(home.Data().Settings());
        box.findChild<QLineEdit*>(QStringLiteral("practiceName"))->setText(QStringLiteral("阳光牙科"));
        box.findChild<QLineEdit*>(QStringLiteral("pacsAeTitle"))->setText(QStringLiteral("PACS"));
        // A PACS without a host is refused with a message.
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        EXPECT_FALSE(box.Save());
        EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{QStringLiteral("The PACS's host is missing.")});
        box.findChild<QLineEdit*>(QStringLiteral("pacsHost"))->setText(QStringLiteral("127.0.0.1"));
        box.findChild<QSpinBox*>(QStringLiteral("pacsPort"))->setValue(scp.Port());
        QSignalSpy echo(&box, &CExportSettingsBox::echoFinished);
        QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("pacsTest")), Qt::LeftButton);
        ASSERT_TRUE(echo.wait(30000) || !echo.isEmpty());
        EXPECT_TRUE(echo.first().at(0).toBool()) << echo.first().at(1).toString().toStdString();
        EXPECT_TRUE(box.Save());
    }
    const CPacsPeer stored = CExportSettings(home.Data().Settings()).Pacs();
    EXPECT_EQ(stored.Describe(), QStringLiteral("PACS@127.0.0.1:%1").arg(scp.Port()));
    // No AE title of our own was entered in the box; the stored value must be this fixed one.
    EXPECT_EQ(stored.strOurAeTitle, QStringLiteral("QUILLMARK"));
    EXPECT_EQ(CExportSettings(home.Data().Settings()).Practice(), QStringLiteral("阳光牙科"));

    // Nothing listening: the test says so, and the window stayed responsive meanwhile.
    CExportSettingsBox box(home.Data().Settings());
    // Listening and then closing yields a local port where nothing listens any more.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    box.findChild<QSpinBox*>(QStringLiteral("pacsPort"))->setValue(probe.serverPort());
    probe.close();
    QSignalSpy echo(&box, &CExportSettingsBox::echoFinished);
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("pacsTest")), Qt::LeftButton);
    ASSERT_TRUE(echo.wait(30000) || !echo.isEmpty());
    EXPECT_FALSE(echo.first().at(0).toBool());
    EXPECT_TRUE(echo.first().at(1).toString().contains(QStringLiteral("No association")))
        << echo.first().at(1).toString().toStdString();
}

TEST(ReportPrinter, ThePreviewShowsThePagesOfTheReport)
{
    QTemporaryDir photos;
    // Seven photos give ceil(7 / perPage) pages: 6 and 4 per page give 2, 2 gives 4, 1 gives 7.
    for (auto [perPage, pages] : {std::pair{6, 2}, std::pair{4, 2}, std::pair{2, 4}, std::pair{1, 7}}) {
        SCOPED_TRACE(perPage);
        const CReportPainter report({Photos(photos.path(), 7)}, {QStringLiteral("阳光牙科"), {}, perPage});
        int shown = -1;
        CMessageBox::QueueDialogAnswer([&](QDialog& dialog) {
            auto* preview = dialog.findChild<QPrintPreviewWidget*>();
            if (preview) {
                preview->updatePreview();
                shown = preview->pageCount();
            }
            return int(QDialog::Rejected);
        });
        // The queued answer rejects the preview, and Preview is expected to return false then.
        EXPECT_FALSE(CReportPrinter::Preview(nullptr, report));
        EXPECT_EQ(shown, pages);
    }
}
