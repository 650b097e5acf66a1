// Photos leave the program from every window that shows them, as a person would do it: the
// browsers, the patient page and record, the viewer and compare, the settings' PACS and Wi-Fi code;
// photos dragged out carry their files, files dropped on a patient are filed for that patient.
#include "CTempDataFolder.h"
#include "ExportTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CMainView.h"
#include "app/CWindowActions.h"
#include "export/CExportDialog.h"
#include "export/CExportSettings.h"
#include "export/CExportSettingsBox.h"
#include "images/CDateImageModel.h"
#include "images/CDateImageView.h"
#include "images/CDateTreeModel.h"
#include "images/CDateTreeView.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPatientImageDialog.h"
#include "patients/CDialogPatient.h"
#include "patients/CPatientListView.h"
#include "patients/CPicPanel.h"
#include "patients/CPicStripModel.h"
#include "settings/CSettingsSheet.h"
#include "settings/CTabPageQRCode.h"
#include "settings/CTabPageSystemSet.h"
#include "viewer/CCompareWindow.h"
#include "viewer/CPhotoViewer.h"
#include "widgets/CMessageBox.h"
#include "widgets/IPhotoActions.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace export_test;

namespace {

// What the export dialog was opened with, read off its summary line.
struct SSeen
{
    // Set only when the queued answer meets a CExportDialog, so it stays false if no dialog opened
    // or another kind of dialog came first.
    bool shown = false;
    // Text of the dialog's "exportSummary" label; when an export was run, " | " and the finished
    // signal's message are appended to it.
    QString summary;
};

// Answers the next modal dialog as the export dialog: records its summary, optionally runs one
// export into `folder` and waits for it.
void ExpectExportDialog(SSeen& seen, const QString& folder = QString(),
                        CExportDialog::EChoice choice = CExportDialog::Zip)
{
    // The lambda holds `seen` by reference and copies `folder` and `choice`, so the SSeen must
    // outlive the modal run that calls it. A dialog that is not an export dialog is rejected
    // untouched.
    CMessageBox::QueueDialogAnswer([&seen, folder, choice](QDialog& dialog) {
        auto* exporter = dynamic_cast<CExportDialog*>(&dialog);
        if (!exporter)
            return int(QDialog::Rejected);
        seen.shown = true;
        seen.summary = exporter->findChild<QLabel*>(QStringLiteral("exportSummary"))->text();
        // With an empty folder only the summary is read and the dialog is accepted without
        // exporting anything.
        if (!folder.isEmpty()) {
            // The spy is attached before Start so that a finished signal emitted while Start runs
            // is still recorded.
            QSignalSpy finished(exporter, &CExportDialog::finished);
            exporter->SetChoice(choice);
            exporter->SetFolder(folder);
            exporter->Start();
            // wait() returns false on timeout and also when the signal had already fired before
            // waiting began; the dialog is rejected only when the spy is still empty.
            if (!finished.wait(60000) && finished.isEmpty())
                return int(QDialog::Rejected);
            // The second argument of finished is the outcome text, so the summary reads like "2
            // photos of Ann (20240101001) chosen. | ...", which the tests search for "exported".
            seen.summary += QStringLiteral(" | ") + finished.first().at(1).toString();
        }
        return int(QDialog::Accepted);
    });
}

// Answers the next modal dialog as the print preview; the number of pages it shows, -1 if none.
void ExpectPreview(int& pages)
{
    // Reset to -1 before queuing, so a test can tell "no preview appeared" from a preview with
    // zero pages.
    pages = -1;
    CMessageBox::QueueDialogAnswer([&pages](QDialog& dialog) {
        // A dialog without a QPrintPreviewWidget child leaves `pages` at -1.
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
            // updatePreview lays the report out first; without it pageCount may not yet reflect
            // the report's pages.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        // Rejecting closes the preview without printing.
        return int(QDialog::Rejected);
    });
}

// One file URL per path, in the given order; the caller owns the returned object.
QMimeData* FilesData(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Drags `paths` in from another program and drops them at `at` of `window`; whether it was taken.
// The events go where Qt sends them: the widget under the point, or its nearest parent that takes drops.
bool DropFiles(QWidget& window, const QPoint& at, const QStringList& paths)
{
    // childAt takes window coordinates and returns the deepest child there, or null when the point
    // is on the window itself or outside it.
    QWidget* under = window.childAt(at);
    QWidget* receiver = under ? under : &window;
    // Walks up to the first widget that accepts drops; if neither the widget nor any parent does,
    // the drop is refused.
    while (receiver && !receiver->acceptDrops())
        receiver = receiver->parentWidget();
    if (!receiver)
        return false;
    QWidget& target = *receiver;
    // The point is converted from window coordinates to the receiver's, since the events carry
    // positions local to the widget they are sent to.
    const QPoint pos = target.mapFrom(&window, at);
    // The events do not own the mime data; the unique_ptr keeps it alive across all three events
    // and frees it afterwards.
    std::unique_ptr<QMimeData> data(FilesData(paths));
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // A refused enter stops the drag here, as in Qt, so no move or drop is sent; for example, a
    // lone text file.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    // A drop is only delivered after the move was accepted, matching the order a real drag
    // follows.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

class ExportEntryTest : public ::testing::Test
{
protected:
    // The HTTP path points into the temporary home before any patient is added. Ann gets three
    // photos; Bo gets two, with a further argument of 10.
    void SetUp() override
    {
        CMainData& data = m_home.Data();
        data.Settings().Set(EParam::HttpPath, m_home.FilePath(QStringLiteral("Photos")));
        m_ann = AddPatient(data.Database(), data.Folders().Patient(), QStringLiteral("20240101001"),
                           QStringLiteral("Ann"), 3);
        m_bo = AddPatient(data.Database(), data.Folders().Patient(), QStringLiteral("20240101002"),
                          QStringLiteral("Bo"), 2, 10);
        // Asserting here ends the test before the frame is built if the patients were not created.
        ASSERT_EQ(m_ann.size(), 3);
        ASSERT_EQ(m_bo.size(), 2);
        // Built last, so the frame starts with both patients already in the database.
        m_frame = std::make_unique<CMainFrame>(data, 0);
    }
    void TearDown() override
    {
        // The frame and its windows are destroyed before the message-box seam is reset.
        m_frame.reset();
        CMessageBox::ResetSeam();
    }

    // The photo actions held by the frame's window actions; the viewer and compare windows receive
    // them through their context.
    IPhotoActions& Photos() { return m_frame->Actions().PhotoActions(); }

    // Adds each row to the selection with Select|Rows and never clears it, so the result is
    // exactly `rows` only when nothing was selected before.
    static void SelectRows(CDateImageView& list, const QList<int>& rows)
    {
        for (int row : rows)
            list.SelectionModel()->select(list.Model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Returns the first QAction with that object name found among the window's descendants, or
    // nullptr when there is none.
    static QAction* ActionNamed(QWidget& window, const QString& name)
    {
        for (QAction* action : window.findChildren<QAction*>(name))
            return action;
        return nullptr;
    }

    // Temporary data folder that supplies the database, settings and patient folders for the whole
    // fixture.
    CTempDataFolder m_home;
    // Paths of Ann's photos as returned by AddPatient, in their order; the viewer and compare
    // tests open them directly.
    QStringList m_ann;
    QStringList m_bo;
    std::unique_ptr<CMainFrame> m_frame;
    // Output folder for the exports, created per test and removed with the fixture.
    QTemporaryDir m_out;
};

// Export stays disabled until photos are chosen; choosing rows 0 and 2 gives a two-photo export
// and a two-page print.
TEST_F(ExportEntryTest, PatientBrowserExportsAndPrintsTheChosenPhotos)
{
    const auto browser = m_frame->Actions().MakePatientBrowser(m_frame.get());
    browser->show();
    // The browser fills itself asynchronously; this waits up to 10 s for the first refresh.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsRefreshed(); }, 10000));
    // FindTop looks up a top node by its "id-name" label and gives a negative value when no node
    // has it.
    const int ann = browser->TreeModel()->FindTop(QStringLiteral("20240101001-Ann"));
    ASSERT_GE(ann, 0);
    browser->Tree()->SelectNode(browser->TreeModel()->TopIndex(ann));
    // Selecting the node loads that patient's photos asynchronously; the wait ends once all three
    // of Ann's are listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->List()->Model()->rowCount() == 3; }, 5000));

    QAction* exportAction = ActionNamed(*browser, QStringLiteral("exportPhotos"));
    QAction* printAction = ActionNamed(*browser, QStringLiteral("printPhotos"));
    ASSERT_NE(exportAction, nullptr);
    ASSERT_NE(printAction, nullptr);
    // Nothing chosen: nothing to export.
    EXPECT_FALSE(exportAction->isEnabled());
    SelectRows(*browser->List(), {0, 2});
    ASSERT_TRUE(exportAction->isEnabled());

    SSeen seen;
    ExpectExportDialog(seen, m_out.path());
    // trigger() runs the modal dialog to its end, and the queued answer runs during it, so `seen`
    // is filled when trigger returns.
    exportAction->trigger();
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.summary.startsWith(QStringLiteral("2 photos of Ann (20240101001) chosen.")))
        << seen.summary.toStdString();
    EXPECT_TRUE(seen.summary.contains(QStringLiteral("exported"))) << seen.summary.toStdString();
    // The zip file is named "id_name", here "20240101001_Ann.zip".
    EXPECT_TRUE(QFileInfo::exists(m_out.filePath(QStringLiteral("20240101001_Ann.zip"))));

    int pages = 0;
    ExpectPreview(pages);
    // The two chosen photos give two pages in the preview.
    printAction->trigger();
    EXPECT_EQ(pages, 2);
}

// Camera photos have no patient, so the summary carries no "of name (id)" part.
TEST_F(ExportEntryTest, CameraBrowserExportsPhotosWithoutAPatient)
{
    const auto browser = m_frame->Actions().MakeCameraBrowser(QStringLiteral("cam1"), m_frame.get());
    browser->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsRefreshed(); }, 10000));
    // The photo is written straight into the camera's folder; the assertion right after Refresh
    // expects Refresh to update the list before it returns.
    const QString folder = browser->List()->Folder();
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("20240131_080000_000.jpg"), Jpeg(5)));
    browser->Refresh();
    ASSERT_EQ(browser->List()->Model()->rowCount(), 1);
    SelectRows(*browser->List(), {0});
    SSeen seen;
    // No folder given: only the summary is checked and nothing is exported.
    ExpectExportDialog(seen);
    ActionNamed(*browser, QStringLiteral("exportPhotos"))->trigger();
    EXPECT_EQ(seen.summary, QStringLiteral("1 photo chosen."));
}

// Choosing whole patients exports every photo they have (3 + 2 = 5) without any photo being
// chosen; the DICOM choice writes one folder per patient.
TEST_F(ExportEntryTest, PatientPageExportsEveryPhotoOfTheChosenPatients)
{
    // Switches the main view to the patient page, whose rows fill asynchronously.
    m_frame->OnShortcut(CMainFrame::CmdPatients);
    CPatientListView* page = m_frame->GetMainView()->GetPatientList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->GetRowCount() == 2; }, 5000));
    QAction* exportAction = page->GetToolAction(CPatientListView::CmdExport);
    ASSERT_NE(exportAction, nullptr);
    EXPECT_FALSE(exportAction->isEnabled());
    page->GetReportControl()->selectAll();
    ASSERT_TRUE(exportAction->isEnabled());
    SSeen seen;
    ExpectExportDialog(seen, m_out.path(), CExportDialog::Dicom);
    exportAction->trigger();
    EXPECT_TRUE(seen.summary.startsWith(QStringLiteral("5 photos chosen."))) << seen.summary.toStdString();
    // A folder per patient, every photo in it.
    EXPECT_EQ(QDir(m_out.filePath(QStringLiteral("20240101001_Ann"))).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(QDir(m_out.filePath(QStringLiteral("20240101002_Bo"))).entryList(QDir::Files).size(), 2);
}

TEST_F(ExportEntryTest, PatientRecordExportsThePatientAndPrintsTheChosenPhoto)
{
    m_frame->OnShortcut(CMainFrame::CmdPatients);
    CPatientListView* page = m_frame->GetMainView()->GetPatientList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->GetRowCount() == 2; }, 5000));
    // The row order is not fixed, so the row holding Bo's ID is looked up.
    const int row = page->GetRowID(0) == QStringLiteral("20240101002") ? 0 : 1;
    ASSERT_TRUE(page->SelectRow(row));

    SSeen seen;
    int allPages = 0;
    int onePage = 0;
    // The record opens; in it Export..., then Print... with nothing chosen, then with one photo.
    CMessageBox::QueueDialogAnswer([&](QDialog& dialog) {
        auto& record = dynamic_cast<CDialogPatient&>(dialog);
        // Export from the record covers all of Bo's photos, whatever is chosen in the strip.
        ExpectExportDialog(seen);
        record.findChild<QPushButton*>(QStringLiteral("exportImagesButton"))->click();
        // Both the selection and the current index are cleared, so Print... finds nothing chosen
        // and prints both photos.
        record.GetPicPanel()->clearSelection();
        record.GetPicPanel()->setCurrentIndex(QModelIndex());
        ExpectPreview(allPages);
        record.findChild<QPushButton*>(QStringLiteral("printImagesButton"))->click();
        // With one photo chosen, Print... prints just that one page.
        record.GetPicPanel()->Select(1);
        ExpectPreview(onePage);
        record.findChild<QPushButton*>(QStringLiteral("printImagesButton"))->click();
        return int(QDialog::Rejected);
    });
    // Opens the record for the selected row and returns after the queued answer has rejected it.
    page->SendCommand(CPatientListView::CmdModify);
    EXPECT_EQ(seen.summary, QStringLiteral("2 photos of Bo (20240101002) chosen."));
    EXPECT_EQ(allPages, 2);
    EXPECT_EQ(onePage, 1);
}

TEST_F(ExportEntryTest, FilesDroppedOnTheRecordJoinItsStripTogether)
{
    QTemporaryDir outside;
    const QString a = outside.filePath(QStringLiteral("a.jpg"));
    const QString b = outside.filePath(QStringLiteral("b.jpg"));
    const QString text = outside.filePath(QStringLiteral("notes.txt"));
    // The text file is there to check that drops keep only pictures.
    ASSERT_TRUE(WriteFile(a, Jpeg(21)) && WriteFile(b, Jpeg(22)) && WriteFile(text, "no picture"));
    // The record is built directly from the data's parts for Bo's ID, without going through the
    // frame.
    CDialogPatient record({m_home.Data().Database(), m_home.Data().Folders(), m_home.Data().Cameras(),
                           m_home.Data().Photos(), m_home.Data().Http(), m_home.Data().TrashRecords(),
                           m_home.Data().LastAction()},
                          QStringLiteral("20240101002"));
    record.show();
    const int before = record.GetPicPanel()->GetStrip()->rowCount();
    ASSERT_EQ(before, 2);
    // A text file alone is not taken at all.
    EXPECT_FALSE(DropFiles(record, record.GetPicPanel()->geometry().center(), {text}));
    // A mixed drop is taken: the two pictures are added in drop order and the text file is left
    // out.
    EXPECT_TRUE(DropFiles(record, record.GetPicPanel()->geometry().center(), {a, text, b}));
    ASSERT_EQ(record.GetPicPanel()->GetStrip()->rowCount(), before + 2);
    // mid(before) skips Bo's two existing photos and leaves only the dropped ones.
    EXPECT_EQ(record.StripPaths().mid(before), (QStringList{a, b}));
    // OK files them with the patient.
    record.OnOK();
    CTablePatient stored(m_home.Data().Database());
    ASSERT_TRUE(stored.Load(QStringLiteral("20240101002")));
    EXPECT_TRUE(stored.m_strMedicalImage.endsWith(QStringLiteral("a.jpg,b.jpg,")))
        << stored.m_strMedicalImage.toStdString();
}

TEST_F(ExportEntryTest, FilesDroppedOnAPatientInTheBrowserAreFiledForThatPatient)
{
    QTemporaryDir outside;
    // One of them has the name of a photo the patient already has: it is filed beside it.
    const QString taken = outside.filePath(QFileInfo(m_ann.first()).fileName());
    const QString fresh = outside.filePath(QStringLiteral("20240301_090000_000.jpg"));
    const QString text = outside.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(WriteFile(taken, Jpeg(31)) && WriteFile(fresh, Jpeg(32)) && WriteFile(text, "no picture"));

    const auto browser = m_frame->Actions().MakePatientBrowser(m_frame.get());
    browser->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsRefreshed(); }, 10000));
    // Bo is shown; the files are dropped on Ann's node.
    const int bo = browser->TreeModel()->FindTop(QStringLiteral("20240101002-Bo"));
    browser->Tree()->SelectNode(browser->TreeModel()->TopIndex(bo));
    const QModelIndex annNode =
        browser->TreeModel()->TopIndex(browser->TreeModel()->FindTop(QStringLiteral("20240101001-Ann")));
    QTreeView* tree = browser->Tree();
    // visualRect is in viewport coordinates; mapTo turns it into the browser's coordinates, which
    // DropFiles expects.
    const QPoint pos = tree->viewport()->mapTo(browser.get(), tree->visualRect(annNode).center());
    EXPECT_EQ(browser->DropTarget(pos), QStringLiteral("20240101001-Ann"));
    ASSERT_TRUE(DropFiles(*browser, pos, {taken, fresh, text}));

    CTablePatient ann(m_home.Data().Database());
    // Filing runs asynchronously; five commas mean Ann's three photos plus the two dropped
    // pictures, since the text file adds none.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ann.Load(QStringLiteral("20240101001")) && ann.m_strMedicalImage.count(u',') == 5; }, 5000))
        << ann.m_strMedicalImage.toStdString();
    const QString folder = ann.GetFolder(m_home.Data().Folders().Patient());
    // The clashing name gets "_2" before the extension, so a photo "X.jpg" is filed as "X_2.jpg".
    const QString renamed = QFileInfo(taken).completeBaseName() + QStringLiteral("_2.jpg");
    EXPECT_TRUE(ann.m_strMedicalImage.endsWith(renamed + u',' + QFileInfo(fresh).fileName() + u','));
    // The renamed file holds the dropped file's bytes, while the existing photo keeps its Jpeg(0)
    // bytes.
    EXPECT_EQ(ReadFile(folder + u'/' + renamed), ReadFile(taken));
    EXPECT_EQ(ReadFile(m_ann.first()), Jpeg(0)) << "the photo of that name stays as it was";
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/notes.txt")));
    // No hidden ".drop-*" files may remain in the patient folder after filing.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".drop-*")}, QDir::Files | QDir::Hidden).isEmpty());
    // The browser shows Ann with the new photos.
    EXPECT_EQ(browser->List()->PatientLabel(), QStringLiteral("20240101001-Ann"));
    EXPECT_EQ(browser->List()->Model()->rowCount(), 5);

    // Dropped on the list, they go to the patient shown.
    EXPECT_EQ(browser->DropTarget(browser->List()->mapTo(browser.get(), browser->List()->rect().center())),
              QStringLiteral("20240101001-Ann"));
}

// Both list views can start drags but accept none, and the model hands out copies of the selected
// photos' files.
TEST_F(ExportEntryTest, PhotosDraggedOutOfABrowserCarryTheirFiles)
{
    const auto browser = m_frame->Actions().MakePatientBrowser(m_frame.get());
    browser->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsRefreshed(); }, 10000));
    const int ann = browser->TreeModel()->FindTop(QStringLiteral("20240101001-Ann"));
    browser->Tree()->SelectNode(browser->TreeModel()->TopIndex(ann));
    CDateImageView& list = *browser->List();
    ASSERT_EQ(list.Model()->rowCount(), 3);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list.ThumbnailView()), static_cast<QAbstractItemView*>(list.DetailsView())}) {
        EXPECT_TRUE(view->dragEnabled());
        EXPECT_EQ(view->dragDropMode(), QAbstractItemView::DragOnly);
    }
    SelectRows(list, {0, 2});
    // What a drag of the selection hands to the other program: the files, copied.
    std::unique_ptr<QMimeData> data(list.Model()->mimeData(list.SelectionModel()->selectedIndexes()));
    ASSERT_TRUE(data);
    QStringList files;
    for (const QUrl& url : data->urls())
        files << QFileInfo(url.toLocalFile()).canonicalFilePath();
    QStringList expected;
    for (int row : {0, 2})
        expected << QFileInfo(list.Model()->PathAt(row)).canonicalFilePath();
    EXPECT_EQ(files, expected);
    // Copy only, so dragging photos out never moves them away from the patient.
    EXPECT_EQ(list.Model()->supportedDragActions(), Qt::CopyAction);
}

TEST_F(ExportEntryTest, ViewerAndCompareExportAndPrintWhatTheyShow)
{
    // With the frame's photo actions in the context, the viewer and compare windows offer export
    // and print.
    SPhotoContext context;
    context.photoActions = &Photos();
    {
        // The viewer opens Ann's photos at index 1, and its export and print cover only the photo
        // shown.
        CPhotoViewer viewer(m_ann, 1, context);
        QAction* exportAction = viewer.Action(QStringLiteral("exportPhotos"));
        ASSERT_NE(exportAction, nullptr);
        SSeen seen;
        ExpectExportDialog(seen);
        exportAction->trigger();
        EXPECT_EQ(seen.summary, QStringLiteral("1 photo of Ann (20240101001) chosen."));
        int pages = 0;
        ExpectPreview(pages);
        viewer.Action(QStringLiteral("printPhotos"))->trigger();
        EXPECT_EQ(pages, 1);
    }
    {
        // Photos of two patients side by side: one export with both.
        CCompareWindow compare({m_ann.first(), m_bo.first()}, context);
        SSeen seen;
        ExpectExportDialog(seen);
        ActionNamed(compare, QStringLiteral("exportPhotos"))->trigger();
        EXPECT_EQ(seen.summary, QStringLiteral("2 photos chosen."));
        int pages = 0;
        ExpectPreview(pages);
        ActionNamed(compare, QStringLiteral("printPhotos"))->trigger();
        EXPECT_EQ(pages, 2);
    }
    // Without the export, neither window offers it.
    CPhotoViewer plain(m_ann, 0, SPhotoContext());
    EXPECT_EQ(plain.Action(QStringLiteral("exportPhotos")), nullptr);
}

TEST_F(ExportEntryTest, SettingsHoldThePacsWithItsTestAndPrintTheWifiCode)
{
    QTemporaryDir received;
    // A local DICOM store listener that writes what it receives into `received` and reports its
    // port.
    CStoreScp scp;
    ASSERT_TRUE(scp.Start(received.path()));
    bool echoed = false;
    int qrPages = 0;
    // Answers the settings sheet that CmdSettings opens; all of its fields are filled and its
    // buttons clicked from inside this answer.
    CMessageBox::QueueDialogAnswer([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CSettingsSheet&>(dialog);
        sheet.show();
        // The export settings box sits on the system page; the sheet is shown and that tab made
        // current before its fields are filled.
        sheet.GetTabs()->setCurrentWidget(sheet.GetSystemPage());
        auto* box = sheet.GetSystemPage()->findChild<CExportSettingsBox*>();
        if (!box)
            return int(QDialog::Rejected);
        box->findChild<QLineEdit*>(QStringLiteral("practiceName"))->setText(QStringLiteral("Sunny Dental"));
        box->findChild<QLineEdit*>(QStringLiteral("pacsAeTitle"))->setText(QStringLiteral("PACS"));
        box->findChild<QLineEdit*>(QStringLiteral("pacsHost"))->setText(QStringLiteral("127.0.0.1"));
        box->findChild<QSpinBox*>(QStringLiteral("pacsPort"))->setValue(scp.Port());
        // echoFinished's first argument is whether the C-ECHO succeeded; the spy is attached
        // before the click.
        QSignalSpy echo(box, &CExportSettingsBox::echoFinished);
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("pacsTest")), Qt::LeftButton);
        // True only when the signal arrived and reported success.
        echoed = (echo.wait(30000) || !echo.isEmpty()) && echo.first().at(0).toBool();

        sheet.GetTabs()->setCurrentWidget(sheet.GetQRCodePage());
        CTabPageQRCode* qr = sheet.GetQRCodePage();
        auto* print = qr->findChild<QPushButton*>(QStringLiteral("printCode"));
        // Print is disabled until a code has been generated.
        EXPECT_FALSE(print->isEnabled());
        qr->findChild<QLineEdit*>(QStringLiteral("wifiAccount"))->setText(QStringLiteral("Clinic"));
        qr->findChild<QLineEdit*>(QStringLiteral("wifiPassword"))->setText(QStringLiteral("secret123"));
        QTest::mouseClick(qr->findChild<QPushButton*>(QStringLiteral("generateCode")), Qt::LeftButton);
        EXPECT_TRUE(print->isEnabled());
        ExpectPreview(qrPages);
        QTest::mouseClick(print, Qt::LeftButton);
        // Accepting the sheet stores the settings, which are read back once OnShortcut has
        // returned.
        sheet.accept();
        return int(QDialog::Accepted);
    });
    m_frame->OnShortcut(CMainFrame::CmdSettings);
    EXPECT_TRUE(echoed);
    EXPECT_EQ(qrPages, 1);
    const CPacsPeer stored = CExportSettings(m_home.Data().Settings()).Pacs();
    // Describe formats the peer as "AE@host:port".
    EXPECT_EQ(stored.Describe(), QStringLiteral("PACS@127.0.0.1:%1").arg(scp.Port()));
    EXPECT_EQ(CExportSettings(m_home.Data().Settings()).Practice(), QStringLiteral("Sunny Dental"));
}

} // namespace
