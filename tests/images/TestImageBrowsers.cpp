#include "CSimHttpClient.h"
#include "GuiPieces.h"
#include "TestDoubles.h"
#include "app/CMainData.h"
#include "app/CPhotoWindows.h"
#include "base/CClock.h"
#include "db/CTablePatient.h"
#include "http/CHttpService.h"
#include "images/CDateImageModel.h"
#include "images/CDateImageView.h"
#include "images/CDateTreeModel.h"
#include "images/CDateTreeView.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPatientImageDialog.h"
#include "teeth/CToothChart.h"
#include "teeth/CToothTagDialog.h"
#include "viewer/CCompareWindow.h"
#include "viewer/CPhotoViewer.h"
#include "widgets/CMessageBox.h"
#include "widgets/CPictureEx.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString kCode = QStringLiteral("CamA1");

QByteArray JpegBytes(QSize size = {320, 240})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    return bytes;
}

// A data folder whose path has capital letters, as a user's home often does.
class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = m_dir.filePath(QStringLiteral("Quillmark Data/Home"));
        ASSERT_TRUE(QDir().mkpath(m_home));
        m_data = std::make_unique<CMainData>(m_home);
        ASSERT_TRUE(m_data->OpenDatabase());
        CClock::SetNowOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(10, 0)); });
        CMessageBox::ResetSeam();
    }
    void TearDown() override
    {
        CMessageBox::ResetSeam();
        CClock::Reset();
    }

    QString DeviceFolder() const { return m_data->Folders().Images() + QLatin1Char('/') + kCode; }
    void WritePhotos(const QString& folder, const QStringList& names, const QByteArray& bytes = JpegBytes())
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : names) {
            QFile file(folder + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }
    // Shows a browser and waits for its first Refresh.
    static void ShowAndRefresh(CImageBrowserDialog& browser)
    {
        browser.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.IsRefreshed(); }, 5000));
    }
    static QStringList Rows(CImageBrowserDialog& browser)
    {
        QStringList names;
        for (int row = 0; row < browser.List()->Model()->rowCount(); ++row)
            names.append(browser.List()->Model()->Record(row).strName);
        return names;
    }
    static void SelectRows(CImageBrowserDialog& browser, const QStringList& names)
    {
        CDateImageModel* model = browser.List()->Model();
        browser.List()->SelectionModel()->clearSelection();
        for (const QString& name : names)
            browser.List()->SelectionModel()->select(model->index(model->FindRow(name), 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QTemporaryDir m_dir;
    QString m_home;
    std::unique_ptr<CMainData> m_data;
    CRecordingDesktop m_desktop;
    QStringList& m_opened = m_desktop.m_opened;
};
} // namespace

// Outside any namespace: the macro declares the resource's initialiser where it stands.
static void InitDeviceResources()
{
    Q_INIT_RESOURCE(device);
}

TEST(PictureEx, AnimatedGifPlaysAndOtherPicturesShowStill)
{
    InitDeviceResources();
    CPictureEx animated;
    ASSERT_TRUE(animated.LoadResource(QStringLiteral(":/device/searching.gif")));
    EXPECT_TRUE(animated.IsAnimated());
    EXPECT_GT(animated.FrameCount(), 1);
    EXPECT_EQ(animated.size(), animated.PictureSize());
    EXPECT_TRUE(animated.Draw());
    EXPECT_TRUE(animated.IsPlaying());
    animated.Stop();
    EXPECT_FALSE(animated.IsPlaying());

    CPictureEx still;
    ASSERT_TRUE(still.LoadMemory(JpegBytes({64, 40})));
    EXPECT_FALSE(still.IsAnimated());
    EXPECT_EQ(still.size(), QSize(64, 40));
    EXPECT_TRUE(still.Draw());
    EXPECT_FALSE(still.pixmap().isNull());

    EXPECT_FALSE(still.LoadMemory(QByteArray("not a picture")));
    EXPECT_FALSE(still.IsLoaded());
    EXPECT_TRUE(still.PictureSize().isEmpty());
    EXPECT_FALSE(still.Draw());
}

TEST_F(BrowserTest, DeviceTitleFollowsTheNameRule)
{
    EXPECT_EQ(CDeviceImageDialog::DeviceTitle(QStringLiteral(" Chair 2 "), QStringLiteral("AB12")),
              QStringLiteral("Chair 2(AB12)"));
    EXPECT_EQ(CDeviceImageDialog::DeviceTitle(QString(), QStringLiteral("AB12")), QStringLiteral("AB12"));
    EXPECT_EQ(CDeviceImageDialog::DeviceTitle(QStringLiteral("AB12"), QStringLiteral("AB12")), QStringLiteral("AB12"));
    ASSERT_TRUE(m_data->DeviceNames().Set(QStringLiteral("AB12"), QStringLiteral("Chair 2"), false));
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), QStringLiteral(" AB12 "),
                               PhotoRoot(*m_data));
    EXPECT_EQ(browser.windowTitle(), QStringLiteral("Chair 2(AB12)"));
}

TEST_F(BrowserTest, ACameraWithoutPhotosShowsTodayAndAnEmptyList)
{
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    ASSERT_EQ(tree->TopCount(), 1);
    ASSERT_EQ(tree->rowCount(tree->TopIndex(0)), 1);
    EXPECT_EQ(tree->index(0, 0, tree->TopIndex(0)).data().toString(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 0 images"));
    EXPECT_FALSE(browser.Action(CImageBrowserDialog::CmdOpen)->isEnabled());
    EXPECT_FALSE(browser.Action(CImageBrowserDialog::CmdDelete)->isEnabled());
}

TEST_F(BrowserTest, DaysNewestFirstAndThePhotosOfTheChosenDay)
{
    WritePhotos(DeviceFolder(), {QStringLiteral("20240130080000.jpg"), QStringLiteral("20240131080000.jpg"),
                                 QStringLiteral("20240131170000.jpg"), QStringLiteral("abc.jpg")});
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    const QModelIndex top = tree->TopIndex(0);
    ASSERT_EQ(tree->rowCount(top), 2);
    EXPECT_EQ(tree->index(0, 0, top).data().toString(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(tree->index(1, 0, top).data().toString(), QStringLiteral("2024-01-30"));
    EXPECT_EQ(Rows(browser), (QStringList{QStringLiteral("20240131170000.jpg"), QStringLiteral("20240131080000.jpg"),
                                          QStringLiteral("20240130080000.jpg")}));
    browser.Tree()->SelectNode(tree->index(1, 0, top));
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240130080000.jpg")});
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 1 images"));
    // Thumbnails arrive for the shown rows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !browser.List()->Model()->index(0, 0).data(CDateImageModel::ThumbnailRole).value<QImage>().isNull();
        },
        10000));
}

TEST_F(BrowserTest, AThousandPhotosOpenOnTheNewestDayAndFewerOnAllDays)
{
    for (const int count : {999, 1000}) {
        SCOPED_TRACE(count);
        QDir(DeviceFolder()).removeRecursively();
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("202401%1%2.jpg").arg(30 + i % 2).arg(100000 + i));
        WritePhotos(DeviceFolder(), names, QByteArray("x"));
        CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
        browser.List()->SetThumbnailMode(false);
        ShowAndRefresh(browser);
        const QModelIndex selected = browser.Tree()->SelectedNode();
        if (count < CDeviceImageDialog::kAllDaysLimit) {
            EXPECT_TRUE(CDateTreeModel::IsTop(selected));
            EXPECT_EQ(browser.List()->Model()->rowCount(), count);
        } else {
            EXPECT_EQ(selected.data().toString(), QStringLiteral("2024-01-31"));
            EXPECT_EQ(browser.List()->Model()->rowCount(), count / 2);
        }
        EXPECT_EQ(browser.StatusText(), QStringLiteral("Total %1 images").arg(browser.List()->Model()->rowCount()));
    }
}

TEST_F(BrowserTest, NoticesForThisCameraShowAndOthersAreIgnored)
{
    WritePhotos(DeviceFolder(), {QStringLiteral("20240130080000.jpg"), QStringLiteral("20240131080000.jpg")});
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    ASSERT_EQ(browser.List()->Model()->rowCount(), 2);

    // Another camera, an unknown day, a file that is not there: nothing changes.
    const QString other = m_data->Folders().Images() + QStringLiteral("/cam2");
    WritePhotos(other, {QStringLiteral("20240131090000.jpg")});
    browser.OnImageChanged(other + QStringLiteral("/20240131090000.jpg"), EPhotoChange::Stored);
    WritePhotos(DeviceFolder(), {QStringLiteral("20240101090000.jpg")});
    browser.OnImageChanged(DeviceFolder() + QStringLiteral("/20240101090000.jpg"), EPhotoChange::Stored);
    browser.OnImageChanged(DeviceFolder() + QStringLiteral("/20240131235959.jpg"), EPhotoChange::Stored);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(browser.List()->Model()->rowCount(), 2);

    // Today's photo, a path whose case differs from the folder on disk: added at the end.
    WritePhotos(DeviceFolder(), {QStringLiteral("20240131100000.jpg")});
    browser.OnImageChanged((DeviceFolder() + QStringLiteral("/20240131100000.jpg")).toLower(), EPhotoChange::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 3; }, 2000));
    EXPECT_EQ(Rows(browser).last(), QStringLiteral("20240131100000.jpg"));
    EXPECT_EQ(browser.Index().value(QStringLiteral("20240131")).size(), 2);

    // With the other day selected, a photo of today enters the index but not the list.
    browser.Tree()->SelectNode(browser.TreeModel()->DayIndex(QStringLiteral("20240130")));
    WritePhotos(DeviceFolder(), {QStringLiteral("20240131110000.jpg")});
    browser.OnImageChanged(DeviceFolder() + QStringLiteral("/20240131110000.jpg"), EPhotoChange::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Index().value(QStringLiteral("20240131")).size() == 3; }, 2000));
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240130080000.jpg")});

    // A deletion notice removes the row.
    browser.OnImageChanged(DeviceFolder() + QStringLiteral("/20240130080000.jpg"), EPhotoChange::Deleted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 0; }, 2000));
}

TEST_F(BrowserTest, DeleteAsksThenLeavesALockedPhotoSelected)
{
    const QStringList names{QStringLiteral("20240131080000.jpg"), QStringLiteral("20240131090000.jpg"),
                            QStringLiteral("20240131100000.jpg")};
    WritePhotos(DeviceFolder(), names);
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    SelectRows(browser, names);
    EXPECT_TRUE(browser.Action(CImageBrowserDialog::CmdDelete)->isEnabled());
    EXPECT_FALSE(browser.Action(CImageBrowserDialog::CmdOpen)->isEnabled());

    // No: nothing happens.
    CMessageBox::QueueAnswer(QMessageBox::No);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    EXPECT_EQ(browser.List()->Model()->rowCount(), 3);
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{QStringLiteral("Confirm deletion of the current selection?")});

    // One photo cannot be removed (a folder now stands in its place, as a locked file would).
    const QString locked = DeviceFolder() + QStringLiteral("/20240131090000.jpg");
    ASSERT_TRUE(QFile::remove(locked));
    ASSERT_TRUE(QDir().mkpath(locked + QStringLiteral("/inside")));
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240131090000.jpg")});
    EXPECT_TRUE(browser.List()->SelectedRows().isEmpty());
    EXPECT_FALSE(QFile::exists(DeviceFolder() + QStringLiteral("/20240131080000.jpg")));
    EXPECT_FALSE(QFile::exists(DeviceFolder() + QStringLiteral("/20240131100000.jpg")));
    EXPECT_TRUE(QFileInfo(locked).isDir());
}

TEST_F(BrowserTest, CtrlADeleteKeyAndOpen)
{
    const QStringList names{QStringLiteral("20240131080000.jpg"), QStringLiteral("20240131090000.jpg")};
    WritePhotos(DeviceFolder(), names);
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    CPhotoWindows windows(*m_data);
    browser.SetPhotoContext(windows.ListContext());
    ShowAndRefresh(browser);

    // Open with nothing selected does nothing.
    EXPECT_FALSE(browser.List()->OpenSelected());
    // The list's order (newest first).
    CDateImageModel* model = browser.List()->Model();
    const QStringList paths{model->PathAt(0), model->PathAt(1)};
    EXPECT_EQ(paths[1], DeviceFolder() + QLatin1Char('/') + names[0]);
    // Open, Enter and a double click show the photo in the viewer, next and previous within the list.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        SelectRows(browser, {names[0]});
        QListView* view = browser.List()->ThumbnailView();
        view->setCurrentIndex(browser.List()->Model()->index(1, 0));
        if (way == 0) {
            browser.SendCommand(CImageBrowserDialog::CmdOpen);
        } else if (way == 1) {
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            const QPoint at = view->visualRect(view->currentIndex()).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        QPointer<CPhotoViewer> viewer = browser.findChild<CPhotoViewer*>();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->Paths().join(QLatin1Char('|')).toStdString(), paths.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(viewer->CurrentIndex(), 1);
        viewer->Previous();
        EXPECT_EQ(viewer->CurrentPath(), paths[0]);
        viewer->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }, 5000));
    }
    EXPECT_TRUE(m_opened.isEmpty());

    // The desktop's viewer stays as a command of the list's menu.
    SelectRows(browser, {names[0]});
    QMenu menu;
    browser.FillMenu(menu);
    auto* desktop = menu.findChild<QAction*>(QStringLiteral("menu_%1").arg(CImageBrowserDialog::CmdOpenDesktop));
    ASSERT_NE(desktop, nullptr);
    ASSERT_TRUE(desktop->isEnabled());
    desktop->trigger();
    EXPECT_EQ(m_opened, QStringList{paths[1]});

    for (const bool thumbnails : {true, false}) {
        SCOPED_TRACE(thumbnails);
        browser.SendCommand(thumbnails ? CImageBrowserDialog::CmdThumbnail : CImageBrowserDialog::CmdDetails);
        QAbstractItemView* view = thumbnails ? static_cast<QAbstractItemView*>(browser.List()->ThumbnailView())
                                             : static_cast<QAbstractItemView*>(browser.List()->DetailsView());
        EXPECT_TRUE(view->isVisible());
        browser.List()->SelectionModel()->clearSelection();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(browser.List()->SelectedRows().size(), 2);
    }
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    QTest::keyClick(browser.List()->DetailsView(), Qt::Key_Delete);
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
    EXPECT_TRUE(QDir(DeviceFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(BrowserTest, PatientBrowserListsEachPatientWithItsDays)
{
    CTablePatient test(m_data->Database());
    test.m_strID = test.MakeNewId();
    test.m_strName = QStringLiteral("test");
    test.m_strMedicalImage = QStringLiteral("20240131093015.jpg,20240130080000.jpg,");
    ASSERT_TRUE(test.Add());
    CTablePatient demo(m_data->Database());
    demo.m_strID = demo.MakeNewId();
    demo.m_strName = QStringLiteral("demo");
    ASSERT_TRUE(demo.Add());
    CTablePatient empty(m_data->Database());
    empty.m_strID = empty.MakeNewId();
    empty.m_strName = QStringLiteral("empty");
    ASSERT_TRUE(empty.Add());
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("test")),
                {QStringLiteral("20240131093015.jpg"), QStringLiteral("20240130080000.jpg")});
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("demo")), {QStringLiteral("20240129080000.jpg")});

    CPatientImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    ASSERT_EQ(tree->TopCount(), 3);
    // Newest created first.
    EXPECT_EQ(tree->TopIndex(0).data().toString(), empty.m_strID + QStringLiteral("-empty"));
    EXPECT_EQ(tree->TopIndex(2).data().toString(), test.m_strID + QStringLiteral("-test"));
    EXPECT_EQ(tree->rowCount(tree->TopIndex(0)), 0);
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 0 images"));

    browser.Tree()->SelectNode(tree->TopIndex(2));
    EXPECT_EQ(Rows(browser), (QStringList{QStringLiteral("20240131093015.jpg"), QStringLiteral("20240130080000.jpg")}));
    browser.Tree()->SelectNode(tree->index(1, 0, tree->TopIndex(2)));
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240130080000.jpg")});
    EXPECT_EQ(browser.List()->Folder(), m_data->Folders().PatientSub(QStringLiteral("test")) + QLatin1Char('/'));

    // Deleting a photo also takes its name off the patient's list.
    SelectRows(browser, {QStringLiteral("20240130080000.jpg")});
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    CTablePatient reloaded(m_data->Database());
    ASSERT_TRUE(reloaded.Load(test.m_strID));
    EXPECT_EQ(reloaded.m_strMedicalImage, QStringLiteral("20240131093015.jpg,"));

    // A photo for a day not yet shown adds the day at the end of the patient's days and lists it.
    browser.Tree()->SelectNode(tree->TopIndex(2));
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("test")), {QStringLiteral("20240201080000.jpg")});
    browser.OnImageChanged(m_data->Folders().PatientSub(QStringLiteral("test")) + QStringLiteral("/20240201080000.jpg"),
                           test.m_strID, QStringLiteral("test"), EPhotoChange::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 2000));
    EXPECT_EQ(tree->rowCount(tree->TopIndex(2)), 3);
    EXPECT_EQ(tree->index(2, 0, tree->TopIndex(2)).data().toString(), QStringLiteral("2024-02-01"));

    // A query that matches one patient.
    browser.RefreshPatients(CSqlCondition::Equals(QStringLiteral("ID"), demo.m_strID));
    ASSERT_EQ(tree->TopCount(), 1);
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240129080000.jpg")});
    browser.RefreshPatients(CSqlCondition::Equals(QStringLiteral("ID"), QStringLiteral("nobody")));
    EXPECT_EQ(tree->TopCount(), 0);
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
}

// Tags on the list, compare, the filter by tooth and finding, and before/after in two clicks.
TEST_F(BrowserTest, PatientBrowserShowsTagsComparesFiltersAndPairsBeforeWithAfter)
{
    CTablePatient ann(m_data->Database());
    ann.m_strID = ann.MakeNewId();
    ann.m_strName = QStringLiteral("Ann");
    ASSERT_TRUE(ann.Add());
    const QString folder = m_data->Folders().PatientSub(QStringLiteral("Ann"));
    const QStringList names{QStringLiteral("20240110080000.jpg"), QStringLiteral("20240120080000.jpg"),
                            QStringLiteral("20240131080000.jpg"), QStringLiteral("20240131090000.jpg")};
    WritePhotos(folder, names);
    const auto path = [&folder](const QString& name) -> QString { return folder + QLatin1Char('/') + name; };
    const auto tag = [this, &path](const QString& name, QList<int> teeth, QList<EFinding> findings = {}) {
        SToothTags tags;
        tags.teeth = teeth;
        tags.findings = findings;
        ASSERT_TRUE(m_data->ToothTags().SetTags(path(name), tags));
    };
    tag(names[0], {16}, {EFinding::Caries});
    tag(names[1], {21});
    tag(names[2], {16, 17});

    CPatientImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
    CPhotoWindows windows(*m_data);
    browser.SetPhotoContext(windows.ListContext());
    ShowAndRefresh(browser);
    CDateImageModel* model = browser.List()->Model();
    ASSERT_EQ(model->rowCount(), 4);
    const auto rowOf = [model](const QString& name) { return model->FindRow(name); };
    EXPECT_EQ(model->index(rowOf(names[0]), 0).data(CDateImageModel::TagsRole).toString(),
              QStringLiteral("16 · Caries"));
    EXPECT_EQ(model->index(rowOf(names[2]), CDateImageModel::ColTeeth).data().toString(), QStringLiteral("16, 17"));
    EXPECT_TRUE(model->index(rowOf(names[3]), CDateImageModel::ColTeeth).data().toString().isEmpty());

    // Compare: two to four chosen, opened oldest first.
    QAction* compare = browser.Action(CImageBrowserDialog::CmdCompare);
    ASSERT_NE(compare, nullptr);
    SelectRows(browser, {names[0]});
    EXPECT_FALSE(compare->isEnabled());
    SelectRows(browser, {names[3], names[1]});
    EXPECT_TRUE(compare->isEnabled());
    browser.SendCommand(CImageBrowserDialog::CmdCompare);
    QPointer<CCompareWindow> window = browser.findChild<CCompareWindow*>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Paths(), (QStringList{path(names[1]), path(names[3])}));
    delete window;
    SelectRows(browser, names);
    EXPECT_TRUE(compare->isEnabled());

    // Before/after: the photo, then the command; its partner is the earliest of another day with a
    // tooth in common, or the earliest of another day when it has no tags.
    for (const auto& [chosen, partner] :
         {std::pair{names[2], names[0]}, std::pair{names[3], names[0]}, std::pair{names[1], names[0]}}) {
        SelectRows(browser, {chosen});
        browser.SendCommand(CImageBrowserDialog::CmdBeforeAfter);
        QPointer<CCompareWindow> pair = browser.findChild<CCompareWindow*>();
        ASSERT_TRUE(pair);
        EXPECT_EQ(pair->Paths(), (QStringList{path(partner), path(chosen)}));
        delete pair;
    }
    // The earliest photo itself pairs with the first of another day that shows its tooth.
    EXPECT_EQ(browser.EarlierPhotoOf(path(names[0])), path(names[2]));

    // The filter: by tooth as typed in the notation of the system page, by finding, by both.
    const auto rows = [&browser] { return Rows(browser).size(); };
    QLineEdit* tooth = browser.ToothFilter();
    QTest::keyClicks(tooth, QStringLiteral("16"));
    QTest::keyClick(tooth, Qt::Key_Return);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 2 images"));
    browser.FindingFilter()->setCurrentIndex(browser.FindingFilter()->findData(int(EFinding::Caries)));
    EXPECT_EQ(Rows(browser), QStringList{names[0]});
    browser.FindingFilter()->setCurrentIndex(0);
    EXPECT_FALSE(browser.SetFilter(QStringLiteral("19"), std::nullopt));
    EXPECT_EQ(rows(), 2);
    tooth->clear();
    EXPECT_EQ(rows(), 4);
    ASSERT_TRUE(m_data->Settings().Set(EParam::ToothNotation, QStringLiteral("Universal")));
    browser.SetPhotoContext(windows.ListContext());
    EXPECT_TRUE(browser.SetFilter(QStringLiteral("3"), std::nullopt)); // Universal 3 is FDI 16
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(model->index(rowOf(names[2]), CDateImageModel::ColTeeth).data().toString(), QStringLiteral("3, 2"));
    EXPECT_TRUE(browser.SetFilter(QString(), std::nullopt));

    // Teeth from the browser: ticked in the chart, shown on the row at once.
    SelectRows(browser, {names[3]});
    CMessageBox::QueueDialogAnswer([](QDialog& dialog) {
        auto* tags = qobject_cast<CToothTagDialog*>(&dialog);
        if (!tags)
            return int(QDialog::Rejected);
        SToothTags chosen;
        chosen.teeth = {46};
        chosen.findings = {EFinding::Plaque};
        tags->SetTags(chosen);
        tags->accept();
        return tags->result();
    });
    browser.SendCommand(CImageBrowserDialog::CmdTeeth);
    EXPECT_EQ(model->index(rowOf(names[3]), 0).data(CDateImageModel::TagsRole).toString(),
              QStringLiteral("30 · Plaque"));
    EXPECT_EQ(m_data->ToothTags().Tags(path(names[3])).teeth, QList<int>{46});

    // A deleted photo takes its tags along.
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    EXPECT_TRUE(m_data->ToothTags().Tags(path(names[3])).IsEmpty());
}

// Two patients of one name: the second files under its own folder (Ann_<ID>), and each node lists
// the photos of its own folder only.
TEST_F(BrowserTest, PatientBrowserUsesEachPatientsOwnFolder)
{
    const QString root = m_data->Folders().Patient();
    CTablePatient first(m_data->Database());
    first.m_strID = first.MakeNewId();
    first.m_strName = QStringLiteral("Ann");
    ASSERT_TRUE(first.Add()); // an older row: no stored folder, the name is the folder
    CTablePatient second(m_data->Database());
    second.m_strID = second.MakeNewId();
    second.m_strName = QStringLiteral("Ann");
    second.m_strFolder = second.ChooseFolder(root);
    ASSERT_TRUE(second.Add());
    ASSERT_EQ(second.GetFolder(root), root + QStringLiteral("/Ann_") + second.m_strID);
    WritePhotos(first.GetFolder(root), {QStringLiteral("20240130080000.jpg")});
    WritePhotos(second.GetFolder(root), {QStringLiteral("20240131080000.jpg"), QStringLiteral("20240131090000.jpg")});

    CPatientImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    ASSERT_EQ(tree->TopCount(), 2);
    for (const CTablePatient* patient : {&first, &second}) {
        SCOPED_TRACE(patient->m_strID.toStdString());
        const int top = tree->FindTop(patient->m_strID + QStringLiteral("-Ann"));
        ASSERT_GE(top, 0);
        browser.Tree()->SelectNode(tree->TopIndex(top));
        EXPECT_EQ(browser.List()->Folder(), patient->GetFolder(root) + QLatin1Char('/'));
        EXPECT_EQ(Rows(browser).size(), patient == &first ? 1 : 2);
    }

    // A notice for the second Ann finds the photo in her folder, not in Patient/Ann.
    WritePhotos(second.GetFolder(root), {QStringLiteral("20240201080000.jpg")});
    browser.OnImageChanged(second.GetFolder(root) + QStringLiteral("/20240201080000.jpg"), second.m_strID, QString(),
                           EPhotoChange::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 3; }, 2000));
}

// The whole road: the photo service stores an upload from the camera simulator into the folder
// of a camera whose browser is open, and the browser lists the photo.
TEST_F(BrowserTest, AnOpenBrowserShowsAPhotoTheCameraUploads)
{
    CHttpService service(m_data->HttpPieces());
    ASSERT_TRUE(service.Start(30000 + 2 * int(QRandomGenerator::global()->bounded(10000))));
    ASSERT_TRUE(m_data->Http().Root().contains(QStringLiteral("Quillmark Data/Home")));
    WritePhotos(DeviceFolder(), {QStringLiteral("20240131080000.jpg")});
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    ASSERT_EQ(browser.List()->Model()->rowCount(), 1);

    CSimHttpClient camera(QHostAddress(QStringLiteral("127.0.0.1")));
    QSignalSpy done(&camera, &CSimHttpClient::finished);
    camera.Send("PUT", QHostAddress(QStringLiteral("127.0.0.1")), quint16(service.Port()),
                QStringLiteral("/%1/20240131101500.JPG").arg(kCode), JpegBytes({1920, 1080}));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(camera.m_nStatus, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 2000));
    EXPECT_EQ(Rows(browser).last(), QStringLiteral("20240131101500.JPG"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !browser.List()->Model()->index(1, 0).data(CDateImageModel::ThumbnailRole).value<QImage>().isNull();
        },
        10000));
}

// A connected camera whose folder was deleted uploads with its code in other capitals: the service
// makes the folder again as the URL spells it, and the browser and Directory find that folder.
TEST_F(BrowserTest, AFolderMadeAgainInOtherCapitalsIsTheCamerasFolder)
{
    CHttpService service(m_data->HttpPieces());
    ASSERT_TRUE(service.Start(30000 + 2 * int(QRandomGenerator::global()->bounded(10000))));
    m_data->Cameras().SetConnected(kCode, kCode);
    ASSERT_FALSE(QFileInfo::exists(DeviceFolder()));

    CSimHttpClient camera(QHostAddress(QStringLiteral("127.0.0.1")));
    QSignalSpy done(&camera, &CSimHttpClient::finished);
    camera.Send("PUT", QHostAddress(QStringLiteral("127.0.0.1")), quint16(service.Port()),
                QStringLiteral("/%1/20240131101500.jpg").arg(kCode.toUpper()), JpegBytes());
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(camera.m_nStatus, 200);
    const QStringList folders = QDir(m_data->Http().Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders, QStringList{kCode.toUpper()});

    const QString made = m_data->Http().Root() + QLatin1Char('/') + kCode.toUpper();
    EXPECT_EQ(m_data->Http().DeviceFolder(kCode), made);
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240131101500.jpg")});
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 1 images"));

    // The next upload in the session's own capitals goes into that same folder.
    CSimHttpClient again(QHostAddress(QStringLiteral("127.0.0.1")));
    QSignalSpy doneAgain(&again, &CSimHttpClient::finished);
    again.Send("PUT", QHostAddress(QStringLiteral("127.0.0.1")), quint16(service.Port()),
               QStringLiteral("/%1/20240131101600.jpg").arg(kCode), JpegBytes());
    ASSERT_TRUE(doneAgain.wait(10000));
    EXPECT_EQ(again.m_nStatus, 200);
    EXPECT_EQ(QDir(m_data->Http().Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{kCode.toUpper()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 2000));
}

// With QM_SCREENSHOT_DIR set, saves both browsers (thumbnails and details, English and Chinese).
TEST_F(BrowserTest, Screenshots)
{
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    const auto photo = [](int seed) {
        QImage image(1280, 720, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 720);
        sky.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 90, 250));
        sky.setColorAt(1, QColor::fromHsv((seed * 47 + 40) % 360, 160, 120));
        painter.fillRect(image.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 246, 236));
        for (int tooth = 0; tooth < 5; ++tooth)
            painter.drawRoundedRect(QRectF(140 + tooth * 210 + (seed % 3) * 12, 220 + (tooth % 2) * 30, 170, 300), 60,
                                    60);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return bytes;
    };
    ASSERT_TRUE(m_data->DeviceNames().Set(kCode, QStringLiteral("Chair 2"), false));
    int seed = 0;
    for (const QString& day : {QStringLiteral("20240131"), QStringLiteral("20240130"), QStringLiteral("20240129")}) {
        for (const QString& time : {QStringLiteral("093015"), QStringLiteral("101520"), QStringLiteral("113045"),
                                    QStringLiteral("140210"), QStringLiteral("152233")})
            WritePhotos(DeviceFolder(), {day + time + QStringLiteral(".jpg")}, photo(++seed));
    }
    CTablePatient patient(m_data->Database());
    patient.m_strID = patient.MakeNewId();
    patient.m_strName = QStringLiteral("Li Wei");
    ASSERT_TRUE(patient.Add());
    CTablePatient other(m_data->Database());
    other.m_strID = other.MakeNewId();
    other.m_strName = QStringLiteral("Anna Berg");
    ASSERT_TRUE(other.Add());
    for (const QString& name : {QStringLiteral("20240131091500.jpg"), QStringLiteral("20240131093010.jpg"),
                                QStringLiteral("20240131094522.jpg"), QStringLiteral("20240130150312.jpg"),
                                QStringLiteral("20240130152740.jpg")})
        WritePhotos(m_data->Folders().PatientSub(QStringLiteral("Anna Berg")), {name}, photo(++seed));
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("Li Wei")), {QStringLiteral("20240131090000.jpg")},
                photo(++seed));
    const auto tag = [this](const QString& name, QList<int> teeth, QList<EFinding> findings) {
        SToothTags tags;
        tags.teeth = teeth;
        tags.findings = findings;
        ASSERT_TRUE(m_data->ToothTags().SetTags(
            m_data->Folders().PatientSub(QStringLiteral("Anna Berg")) + QLatin1Char('/') + name, tags));
    };
    tag(QStringLiteral("20240131091500.jpg"), {16, 17}, {EFinding::Caries});
    tag(QStringLiteral("20240131093010.jpg"), {11, 21}, {EFinding::Plaque});
    tag(QStringLiteral("20240130150312.jpg"), {16}, {EFinding::Restoration});
    tag(QStringLiteral("20240130152740.jpg"), {36}, {});

    const auto shoot = [&](CImageBrowserDialog& browser, const QString& name) {
        browser.resize(900, 600);
        ShowAndRefresh(browser);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.List()->Model()->Loader().IsBusy(); }, 10000));
        QTest::qWait(100);
        browser.List()->SelectionModel()->select(browser.List()->Model()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(browser.grab().save(out + QStringLiteral("/%1-thumbnails.png").arg(name)));
        browser.SendCommand(CImageBrowserDialog::CmdDetails);
        QTest::qWait(50);
        ASSERT_TRUE(browser.grab().save(out + QStringLiteral("/%1-details.png").arg(name)));
    };
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("zh")}) {
        QTranslator translator;
        QTranslator teeth;
        if (lang == QLatin1String("zh")) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/quillmark_images_zh_CN.qm")));
            QCoreApplication::installTranslator(&translator);
            ASSERT_TRUE(teeth.load(QStringLiteral(":/i18n/quillmark_teeth_zh_CN.qm")));
            QCoreApplication::installTranslator(&teeth);
        }
        {
            CDeviceImageDialog device(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode,
                                      PhotoRoot(*m_data));
            shoot(device, QStringLiteral("device-photos-") + lang);
        }
        {
            CPatientImageDialog patients(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
            shoot(patients, QStringLiteral("patient-photos-") + lang);
        }
        {
            // The patient's photos of tooth 16, their teeth and findings on each.
            CPatientImageDialog patients(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
            CPhotoWindows windows(*m_data);
            patients.SetPhotoContext(windows.ListContext());
            patients.resize(1100, 640);
            ShowAndRefresh(patients);
            const int anna = patients.TreeModel()->FindTop(other.m_strID + QStringLiteral("-Anna Berg"));
            ASSERT_GE(anna, 0);
            patients.Tree()->SelectNode(patients.TreeModel()->TopIndex(anna));
            QTest::keyClicks(patients.ToothFilter(), QStringLiteral("16"));
            QTest::keyClick(patients.ToothFilter(), Qt::Key_Return);
            ASSERT_EQ(patients.List()->Model()->rowCount(), 2);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !patients.List()->Model()->Loader().IsBusy(); }, 10000));
            SelectRows(patients, {QStringLiteral("20240131091500.jpg")});
            QTest::qWait(150);
            ASSERT_TRUE(patients.grab().save(out + QStringLiteral("/patient-photos-by-tooth-%1.png").arg(lang)));
            patients.SendCommand(CImageBrowserDialog::CmdDetails);
            QTest::qWait(50);
            ASSERT_TRUE(
                patients.grab().save(out + QStringLiteral("/patient-photos-by-tooth-%1-details.png").arg(lang)));
        }
        QCoreApplication::removeTranslator(&teeth);
        QCoreApplication::removeTranslator(&translator);
    }
}
