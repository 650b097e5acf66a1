/*
 * Widget tests for the camera and patient photo browsers, the animated picture widget, and the
 * viewer and compare windows. Each BrowserTest gets a fresh data folder under a path with a space
 * and capitals, an open database, a pinned clock and a cleared message-box seam, so queued answers
 * and shown texts belong to one test. Tests write photo files, build a browser from BrowserPieces
 * with a recording desktop and wait for its first refresh. They then drive it through commands,
 * keys, menus, change notices and queued dialog answers, checking rows, tree nodes, files, stored
 * lists, trash entries and undo.
 */
#include "CSimHttpClient.h"
#include "GuiPieces.h"
#include "TestDoubles.h"
#include "app/CMainData.h"
#include "app/CPhotoWindows.h"
#include "base/CClock.h"
#include "db/CPhotoList.h"
#include "db/CTablePatient.h"
#include "filing/CMoveFlow.h"
#include "filing/CTrashDialog.h"
#include "filing/CUnfiledDialog.h"
#include "http/CHttpService.h"
#include "images/CDateImageModel.h"
#include "images/CDateImageView.h"
#include "images/CDateTreeModel.h"
#include "images/CDateTreeView.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPatientImageDialog.h"
#include "patients/CPicPanel.h"
#include "patients/CPicStripModel.h"
#include "teeth/CToothChart.h"
#include "teeth/CToothTagDialog.h"
#include "viewer/CCompareWindow.h"
#include "viewer/CPhotoCanvas.h"
#include "viewer/CPhotoViewer.h"
#include "widgets/CCommandGate.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CPatientPicker.h"
#include "widgets/CPictureEx.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The camera code; its mixed capitals matter where an upload spells it in upper case.
const QString kCode = QStringLiteral("CamA1");

// Encodes a solid-colour picture as JPEG at quality 70 in memory; the default 320 x 240 is enough
// for a thumbnail to load.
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

// A GIF of 1 x 1 frames, black and white by turns, shown for the given hundredths of a second each.
QByteArray GifWithDelays(const QList<int>& hundredths)
{
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("01000100800000000000ffffff");
    gif += QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000");
    // One frame per delay given, so the frame count equals the list's size. Even frames take one
    // colour and odd frames the other, and the playback test expects frame 3 to be white.
    for (qsizetype i = 0; i < hundredths.size(); ++i) {
        // The delay is written low byte first, so 20 hundredths goes in as 20 then 0, and values
        // above 255 carry into the second byte.
        gif += QByteArray::fromHex("21f904") + char(0) + char(hundredths[i] & 0xff) + char(hundredths[i] >> 8) +
               char(0) + char(0);
        gif += QByteArray::fromHex("2c00000000010001000002");
        // Clear, colour 0 or 1, end: three 3-bit codes.
        gif += i % 2 == 0 ? QByteArray::fromHex("02440100") : QByteArray::fromHex("024c0100");
    }
    gif += char(0x3b);
    return gif;
}

// A data folder whose path has capital letters, as a user's home often does.
class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home lies two levels under the temporary folder, with a space and capitals in its
        // path, so every test handles such paths.
        m_home = m_dir.filePath(QStringLiteral("Quillmark Data/Home"));
        ASSERT_TRUE(QDir().mkpath(m_home));
        m_data = std::make_unique<CMainData>(m_home);
        ASSERT_TRUE(m_data->OpenDatabase());
        // Pins 'now' to a fixed morning, which makes that day 'today' for every browser in these
        // tests.
        CClock::SetNowOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(10, 0)); });
        // Queued answers and recorded texts are static, so clearing them keeps one test's
        // leftovers out of the next.
        CMessageBox::ResetSeam();
    }
    void TearDown() override
    {
        // The clock override and the seam are process-wide, and gtest runs TearDown even after a
        // failed test, so they are always restored.
        CMessageBox::ResetSeam();
        CClock::Reset();
    }

    // The folder that uploads for kCode go to, spelled as kCode is.
    QString DeviceFolder() const { return m_data->Folders().Images() + QLatin1Char('/') + kCode; }
    // A failed ASSERT here returns from this helper only, so the calling test goes on after it.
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
        // Refresh happens after showing, so waiting up to five seconds for IsRefreshed lets later
        // row checks see the loaded folder.
        browser.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.IsRefreshed(); }, 5000));
    }
    // File names in the model's row order, for comparison with the order a test expects.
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

    // Members are destroyed in reverse order, so the data object and its database go before this
    // temporary folder is removed.
    QTemporaryDir m_dir;
    QString m_home;
    std::unique_ptr<CMainData> m_data;
    CRecordingDesktop m_desktop;
    // Bound to the desktop declared just above, so it stays valid for the fixture's whole life; it
    // lists the paths the desktop was asked to open.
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
    // Registers the embedded resource holding the searching animation before it is loaded.
    InitDeviceResources();
    CPictureEx animated;
    ASSERT_TRUE(animated.LoadResource(QStringLiteral(":/device/searching.gif")));
    EXPECT_TRUE(animated.IsAnimated());
    EXPECT_GT(animated.FrameCount(), 1);
    // The widget takes the picture's own size on load.
    EXPECT_EQ(animated.size(), animated.PictureSize());
    // For an animation, Draw starts playback.
    EXPECT_TRUE(animated.Draw());
    EXPECT_TRUE(animated.IsPlaying());
    animated.Stop();
    EXPECT_FALSE(animated.IsPlaying());

    CPictureEx still;
    ASSERT_TRUE(still.LoadMemory(JpegBytes({64, 40})));
    EXPECT_FALSE(still.IsAnimated());
    EXPECT_EQ(still.size(), QSize(64, 40));
    EXPECT_TRUE(still.Draw());
    // A still picture is drawn once into the widget's pixmap.
    EXPECT_FALSE(still.pixmap().isNull());

    // A failed load also drops the picture loaded before, leaving the widget empty.
    EXPECT_FALSE(still.LoadMemory(QByteArray("not a picture")));
    EXPECT_FALSE(still.IsLoaded());
    EXPECT_TRUE(still.PictureSize().isEmpty());
    EXPECT_FALSE(still.Draw());
}

// Frames with a delay of 0 to 4 hundredths stay 100 ms on screen; longer delays are kept.
TEST(PictureEx, FramesWithoutAUsableDelayPlayAtATenthOfASecond)
{
    CPictureEx picture;
    ASSERT_TRUE(picture.LoadMemory(GifWithDelays({0, 3, 4, 5, 20})));
    ASSERT_TRUE(picture.IsAnimated());
    ASSERT_EQ(picture.FrameCount(), 5);
    EXPECT_EQ(picture.PictureSize(), QSize(1, 1));
    // Delays of 0, 3 and 4 hundredths fall back to 100 ms; 5 becomes 50 ms and 20 becomes 200 ms,
    // hundredths times ten.
    const QList<int> expected{100, 100, 100, 50, 200};
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(picture.FrameDelay(frame), expected[frame]) << frame;

    // frameShown carries the index of each frame as it appears.
    QSignalSpy shown(&picture, &CPictureEx::frameShown);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(picture.Draw());
    // Frames 0 to 3 shown: the first three stood 100 ms each, however loaded the machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() >= 4; }, 20000));
    // Frame 3 cannot show before frames 0 to 2 have stood 100 ms each, so at least 300 ms have
    // passed; the 20-second timeout only guards against a stalled loop.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(shown.at(3).at(0).toInt(), 3);
    // Frame 3 is odd, so it is the white one.
    EXPECT_EQ(picture.pixmap().toImage().pixelColor(0, 0), QColor(Qt::white));
    // The animation goes round.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() >= 6; }, 20000));
    // After frame 4 the sequence wraps, so the sixth emission is frame 0 again.
    EXPECT_EQ(shown.at(5).at(0).toInt(), 0);
    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
}

TEST_F(BrowserTest, DeviceTitleFollowsTheNameRule)
{
    // The name is trimmed and the code follows in brackets; with no name, or a name equal to the
    // code, only the code is shown.
    EXPECT_EQ(CDeviceImageDialog::DeviceTitle(QStringLiteral(" Chair 2 "), QStringLiteral("AB12")),
              QStringLiteral("Chair 2(AB12)"));
    EXPECT_EQ(CDeviceImageDialog::DeviceTitle(QString(), QStringLiteral("AB12")), QStringLiteral("AB12"));
    EXPECT_EQ(CDeviceImageDialog::DeviceTitle(QStringLiteral("AB12"), QStringLiteral("AB12")), QStringLiteral("AB12"));
    // Stores a name for the code, so the browser below can look it up.
    ASSERT_TRUE(m_data->DeviceNames().Set(QStringLiteral("AB12"), QStringLiteral("Chair 2"), false));
    // The code is passed with spaces around it and is still matched to the stored name.
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), QStringLiteral(" AB12 "),
                               PhotoRoot(*m_data));
    EXPECT_EQ(browser.windowTitle(), QStringLiteral("Chair 2(AB12)"));
}

TEST_F(BrowserTest, ACameraWithoutPhotosShowsTodayAndAnEmptyList)
{
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    // Even with no photo, the tree has one top node holding one day, the pinned today.
    CDateTreeModel* tree = browser.TreeModel();
    ASSERT_EQ(tree->TopCount(), 1);
    ASSERT_EQ(tree->rowCount(tree->TopIndex(0)), 1);
    EXPECT_EQ(tree->index(0, 0, tree->TopIndex(0)).data().toString(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 0 images"));
    // With no rows there is nothing to open or delete.
    EXPECT_FALSE(browser.Action(CImageBrowserDialog::CmdOpen)->isEnabled());
    EXPECT_FALSE(browser.Action(CImageBrowserDialog::CmdDelete)->isEnabled());
}

TEST_F(BrowserTest, DaysNewestFirstAndThePhotosOfTheChosenDay)
{
    // abc.jpg has no time stamp in its name, and it is left out of the list.
    WritePhotos(DeviceFolder(), {QStringLiteral("20240130080000.jpg"), QStringLiteral("20240131080000.jpg"),
                                 QStringLiteral("20240131170000.jpg"), QStringLiteral("abc.jpg")});
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    const QModelIndex top = tree->TopIndex(0);
    ASSERT_EQ(tree->rowCount(top), 2);
    EXPECT_EQ(tree->index(0, 0, top).data().toString(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(tree->index(1, 0, top).data().toString(), QStringLiteral("2024-01-30"));
    // With the top node chosen, all days are listed together, newest photo first.
    EXPECT_EQ(Rows(browser), (QStringList{QStringLiteral("20240131170000.jpg"), QStringLiteral("20240131080000.jpg"),
                                          QStringLiteral("20240130080000.jpg")}));
    browser.Tree()->SelectNode(tree->index(1, 0, top));
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240130080000.jpg")});
    // One photo gives the singular 'image'.
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 1 image"));
    // Thumbnails arrive for the shown rows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Thumbnails load in the background, so the test waits for row 0 to carry an image.
            return !browser.List()->Model()->index(0, 0).data(CDateImageModel::ThumbnailRole).value<QImage>().isNull();
        },
        10000));
}

// Today (the 31st) has no photo yet: a big folder opens on the newest day that has some.
TEST_F(BrowserTest, AThousandPhotosOpenOnTheNewestDayWithPhotosAndFewerOnAllDays)
{
    // Runs once just below and once at the browser's all-days limit, which the test takes to lie
    // between 999 and 1000.
    for (const int count : {999, 1000}) {
        SCOPED_TRACE(count);
        QDir(DeviceFolder()).removeRecursively();
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("202401%1%2.jpg").arg(29 + i % 2).arg(100000 + i));
        // One byte per file is enough, because thumbnails are turned off below and nothing is
        // decoded.
        WritePhotos(DeviceFolder(), names, QByteArray("x"));
        CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
        // List mode skips thumbnail loading for files that are not real pictures.
        browser.List()->SetThumbnailMode(false);
        ShowAndRefresh(browser);
        const QModelIndex selected = browser.Tree()->SelectedNode();
        // Under the limit the top node stays chosen and every photo is listed. At 1000 the browser
        // opens on the newest day that has photos, which holds the 500 odd values of i.
        if (count < CDeviceImageDialog::kAllDaysLimit) {
            EXPECT_TRUE(CDateTreeModel::IsTop(selected));
            EXPECT_EQ(browser.List()->Model()->rowCount(), count);
        } else {
            EXPECT_EQ(selected.data().toString(), QStringLiteral("2024-01-30"));
            EXPECT_EQ(browser.List()->Model()->rowCount(), count / 2);
        }
        // The status counts whichever rows are shown.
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
    // A photo in another camera's folder must not reach this browser.
    WritePhotos(other, {QStringLiteral("20240131090000.jpg")});
    browser.OnImageChanged(other + QStringLiteral("/20240131090000.jpg"), EPhotoChange::Stored);
    // A stored file from a day that is not in the tree is ignored.
    WritePhotos(DeviceFolder(), {QStringLiteral("20240101090000.jpg")});
    browser.OnImageChanged(DeviceFolder() + QStringLiteral("/20240101090000.jpg"), EPhotoChange::Stored);
    // A notice for a file that does not exist changes nothing.
    browser.OnImageChanged(DeviceFolder() + QStringLiteral("/20240131235959.jpg"), EPhotoChange::Stored);
    // Two rounds of events let any work the notices queued run before the count is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(browser.List()->Model()->rowCount(), 2);

    // Today's photo, a path whose case differs from the folder on disk: added at the end.
    WritePhotos(DeviceFolder(), {QStringLiteral("20240131100000.jpg")});
    // The whole path is lowered, and the notice still matches this camera's folder.
    browser.OnImageChanged((DeviceFolder() + QStringLiteral("/20240131100000.jpg")).toLower(), EPhotoChange::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 3; }, 2000));
    // An arriving photo is appended at the end, not sorted into the newest-first order.
    EXPECT_EQ(Rows(browser).last(), QStringLiteral("20240131100000.jpg"));
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 3 images"));
    // The index groups paths by day, and today's key now holds two photos.
    EXPECT_EQ(browser.Index().value(QStringLiteral("20240131")).size(), 2);

    // With the other day selected, a photo of today enters the index but not the list.
    browser.Tree()->SelectNode(browser.TreeModel()->DayIndex(QStringLiteral("20240130")));
    WritePhotos(DeviceFolder(), {QStringLiteral("20240131110000.jpg")});
    browser.OnImageChanged(DeviceFolder() + QStringLiteral("/20240131110000.jpg"), EPhotoChange::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Index().value(QStringLiteral("20240131")).size() == 3; }, 2000));
    // The chosen day's list still shows only its own photo.
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240130080000.jpg")});

    // A deletion notice removes the row.
    browser.OnImageChanged(DeviceFolder() + QStringLiteral("/20240130080000.jpg"), EPhotoChange::Deleted);
    // The row goes once the notice is handled, even though the file is still on disk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 0; }, 2000));
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 0 images"));
}

TEST_F(BrowserTest, DeleteAsksThenLeavesALockedPhotoSelected)
{
    const QStringList names{QStringLiteral("20240131080000.jpg"), QStringLiteral("20240131090000.jpg"),
                            QStringLiteral("20240131100000.jpg")};
    WritePhotos(DeviceFolder(), names);
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    // With all three chosen, delete is offered but open is not.
    SelectRows(browser, names);
    EXPECT_TRUE(browser.Action(CImageBrowserDialog::CmdDelete)->isEnabled());
    EXPECT_FALSE(browser.Action(CImageBrowserDialog::CmdOpen)->isEnabled());

    // No: nothing happens.
    CMessageBox::QueueAnswer(QMessageBox::No);
    // The queued No answers the confirmation; the question's text is recorded for the check below.
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    EXPECT_EQ(browser.List()->Model()->rowCount(), 3);
    EXPECT_EQ(CMessageBox::TakeShownTexts(),
              QStringList{QStringLiteral("Delete 3 photos of camera CamA1?\nThey stay in the trash for 30 days.")});

    // One photo cannot be removed (a folder now stands in its place, as a locked file would).
    const QString locked = DeviceFolder() + QStringLiteral("/20240131090000.jpg");
    ASSERT_TRUE(QFile::remove(locked));
    // A non-empty folder under the photo's name cannot be removed as a file, so that one deletion
    // fails.
    ASSERT_TRUE(QDir().mkpath(locked + QStringLiteral("/inside")));
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    // Only the photo that could not be removed stays listed, and the selection is cleared.
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240131090000.jpg")});
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 1 image"));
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
    // With the list context set, opening shows photos in the program's own viewer, which is why
    // m_opened stays empty below.
    CPhotoWindows windows(*m_data);
    browser.SetPhotoContext(windows.ListContext());
    ShowAndRefresh(browser);

    // Open with nothing selected does nothing.
    EXPECT_FALSE(browser.List()->OpenSelected());
    // The list's order (newest first).
    CDateImageModel* model = browser.List()->Model();
    // The list is newest first, so the older names[0] is row 1.
    const QStringList paths{model->PathAt(0), model->PathAt(1)};
    EXPECT_EQ(paths[1], DeviceFolder() + QLatin1Char('/') + names[0]);
    // Open, Enter and a double click show the photo in the viewer, next and previous within the list.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        SelectRows(browser, {names[0]});
        QListView* view = browser.List()->ThumbnailView();
        // Row 1, names[0], becomes the current item, so Enter and the double click act on it.
        view->setCurrentIndex(browser.List()->Model()->index(1, 0));
        if (way == 0) {
            browser.SendCommand(CImageBrowserDialog::CmdOpen);
        } else if (way == 1) {
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            const QPoint at = view->visualRect(view->currentIndex()).center();
            // A first click focuses and chooses the row before the double click opens it.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        // The viewer is a child of the browser; the QPointer turns null once the viewer is deleted
        // after closing.
        QPointer<CPhotoViewer> viewer = browser.findChild<CPhotoViewer*>();
        ASSERT_TRUE(viewer);
        // The viewer gets the whole list in list order and opens at the chosen row.
        EXPECT_EQ(viewer->Paths().join(QLatin1Char('|')).toStdString(), paths.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(viewer->CurrentIndex(), 1);
        viewer->Previous();
        EXPECT_EQ(viewer->CurrentPath(), paths[0]);
        viewer->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }, 5000));
    }
    // None of the three ways went to the desktop.
    EXPECT_TRUE(m_opened.isEmpty());

    // The desktop's viewer stays as a command of the list's menu.
    SelectRows(browser, {names[0]});
    QMenu menu;
    browser.FillMenu(menu);
    // Menu actions are found by an object name built from the command number.
    auto* desktop = menu.findChild<QAction*>(QStringLiteral("menu_%1").arg(CImageBrowserDialog::CmdOpenDesktop));
    ASSERT_NE(desktop, nullptr);
    ASSERT_TRUE(desktop->isEnabled());
    desktop->trigger();
    // The desktop command opens the chosen photo, row 1's path.
    EXPECT_EQ(m_opened, QStringList{paths[1]});
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    // A desktop without a photo viewer: said, not silently nothing.
    m_desktop.m_bOpens = false;
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    desktop->trigger();
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{QStringLiteral("The desktop has no viewer for this photo.")});
    // Restored so the desktop opens again for later use.
    m_desktop.m_bOpens = true;

    for (const bool thumbnails : {true, false}) {
        SCOPED_TRACE(thumbnails);
        // In both views, Ctrl+A selects every row after the selection was cleared.
        browser.SendCommand(thumbnails ? CImageBrowserDialog::CmdThumbnail : CImageBrowserDialog::CmdDetails);
        QAbstractItemView* view = thumbnails ? static_cast<QAbstractItemView*>(browser.List()->ThumbnailView())
                                             : static_cast<QAbstractItemView*>(browser.List()->DetailsView());
        EXPECT_TRUE(view->isVisible());
        browser.List()->SelectionModel()->clearSelection();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(browser.List()->SelectedRows().size(), 2);
    }
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    // Delete on the details view asks first, and the queued Yes removes both rows and both files.
    QTest::keyClick(browser.List()->DetailsView(), Qt::Key_Delete);
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
    EXPECT_TRUE(QDir(DeviceFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(BrowserTest, PatientBrowserListsEachPatientWithItsDays)
{
    CTablePatient test(m_data->Database());
    test.m_strID = test.MakeNewId();
    test.m_strName = QStringLiteral("test");
    // The image list is comma-separated with a trailing comma; the other two patients store none.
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
    // Photo files go in folders named after the patients.
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("test")),
                {QStringLiteral("20240131093015.jpg"), QStringLiteral("20240130080000.jpg")});
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("demo")), {QStringLiteral("20240129080000.jpg")});

    CPatientImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    ASSERT_EQ(tree->TopCount(), 3);
    // Newest created first.
    EXPECT_EQ(tree->TopIndex(0).data().toString(), empty.m_strID + QStringLiteral("-empty"));
    // Labels read '<ID>-<name>'; the patient added last is row 0 and the first added is row 2.
    EXPECT_EQ(tree->TopIndex(2).data().toString(), test.m_strID + QStringLiteral("-test"));
    EXPECT_EQ(tree->rowCount(tree->TopIndex(0)), 0);
    // The first top node belongs to the patient without photos, so nothing is listed at the start.
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 0 images"));

    browser.Tree()->SelectNode(tree->TopIndex(2));
    EXPECT_EQ(Rows(browser), (QStringList{QStringLiteral("20240131093015.jpg"), QStringLiteral("20240130080000.jpg")}));
    // The second day of this patient holds only the older photo.
    browser.Tree()->SelectNode(tree->index(1, 0, tree->TopIndex(2)));
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240130080000.jpg")});
    // The list's folder is the patient's folder with a trailing slash.
    EXPECT_EQ(browser.List()->Folder(), m_data->Folders().PatientSub(QStringLiteral("test")) + QLatin1Char('/'));

    // Deleting a photo also takes its name off the patient's list.
    SelectRows(browser, {QStringLiteral("20240130080000.jpg")});
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    CTablePatient reloaded(m_data->Database());
    ASSERT_TRUE(reloaded.Load(test.m_strID));
    // The deleted photo's name is taken off the stored list, and the rest keeps its trailing
    // comma.
    EXPECT_EQ(reloaded.m_strMedicalImage, QStringLiteral("20240131093015.jpg,"));

    // A photo for a day not yet shown adds the day in its place among the patient's days (newest
    // first) and lists it.
    browser.Tree()->SelectNode(tree->TopIndex(2));
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("test")), {QStringLiteral("20240201080000.jpg")});
    // The notice carries the patient's ID and name along with the path.
    browser.OnImageChanged(m_data->Folders().PatientSub(QStringLiteral("test")) + QStringLiteral("/20240201080000.jpg"),
                           test.m_strID, QStringLiteral("test"), EPhotoChange::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 2000));
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 2 images"));
    // The new day enters at row 0, ahead of the older days.
    EXPECT_EQ(tree->rowCount(tree->TopIndex(2)), 3);
    EXPECT_EQ(tree->index(0, 0, tree->TopIndex(2)).data().toString(), QStringLiteral("2024-02-01"));

    // A query that matches one patient.
    browser.RefreshPatients(CSqlCondition::Equals(QStringLiteral("ID"), demo.m_strID));
    // A condition keeps only the matching patients, and the list follows the one node left;
    // 'nobody' leaves both empty.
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
    // Stores teeth and findings for one photo by its full path; an ASSERT inside the lambda
    // returns from the lambda only.
    const auto tag = [this, &path](const QString& name, QList<int> teeth, QList<EFinding> findings = {}) {
        SToothTags tags;
        tags.teeth = teeth;
        tags.findings = findings;
        ASSERT_TRUE(m_data->ToothTags().SetTags(path(name), tags));
    };
    // names[0] and names[2] share tooth 16, names[1] has 21 alone, and names[3] has no tags.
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
    // The tag text joins the teeth and the finding with a middle dot.
    EXPECT_EQ(model->index(rowOf(names[0]), 0).data(CDateImageModel::TagsRole).toString(),
              QStringLiteral("16 · Caries"));
    EXPECT_EQ(model->index(rowOf(names[2]), CDateImageModel::ColTeeth).data().toString(), QStringLiteral("16, 17"));
    EXPECT_TRUE(model->index(rowOf(names[3]), CDateImageModel::ColTeeth).data().toString().isEmpty());

    // Compare: two to four chosen, opened oldest first.
    QAction* compare = browser.Action(CImageBrowserDialog::CmdCompare);
    ASSERT_NE(compare, nullptr);
    SelectRows(browser, {names[0]});
    // One chosen photo is not enough to compare.
    EXPECT_FALSE(compare->isEnabled());
    SelectRows(browser, {names[3], names[1]});
    EXPECT_TRUE(compare->isEnabled());
    browser.SendCommand(CImageBrowserDialog::CmdCompare);
    QPointer<CCompareWindow> window = browser.findChild<CCompareWindow*>();
    ASSERT_TRUE(window);
    // Chosen as names[3] then names[1], they open oldest first: names[1], then names[3].
    EXPECT_EQ(window->Paths(), (QStringList{path(names[1]), path(names[3])}));
    // Deleting the window directly clears the QPointer and leaves no compare window for the next
    // findChild.
    delete window;
    SelectRows(browser, names);
    // All four chosen is still allowed.
    EXPECT_TRUE(compare->isEnabled());

    // Before/after: the photo, then the command; its partner is the earliest of another day with a
    // tooth in common, or the earliest of another day when it has no tags.
    for (const auto& [chosen, partner] :
         {std::pair{names[2], names[0]}, std::pair{names[3], names[0]}, std::pair{names[1], names[0]}}) {
        // Each case gives the chosen photo and the partner expected. names[2] shares 16 with
        // names[0], and names[3] has no tags. Tooth 21 of names[1] is on no other photo, and it
        // too gets names[0], the earliest photo of another day.
        SelectRows(browser, {chosen});
        browser.SendCommand(CImageBrowserDialog::CmdBeforeAfter);
        QPointer<CCompareWindow> pair = browser.findChild<CCompareWindow*>();
        ASSERT_TRUE(pair);
        // The partner comes first in the window's paths, then the chosen photo.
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
    // Return applies the typed tooth, and names[0] and names[2] show 16.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 2 images"));
    // The finding box is matched by its data, the finding's number; with both filters only
    // names[0] is left.
    browser.FindingFilter()->setCurrentIndex(browser.FindingFilter()->findData(int(EFinding::Caries)));
    EXPECT_EQ(Rows(browser), QStringList{names[0]});
    // Index 0 drops the finding filter, while tooth 16 still applies.
    browser.FindingFilter()->setCurrentIndex(0);
    // SetFilter refuses '19' by returning false, and the filter in force, tooth 16, stays.
    EXPECT_FALSE(browser.SetFilter(QStringLiteral("19"), std::nullopt));
    EXPECT_EQ(rows(), 2);
    tooth->clear();
    EXPECT_EQ(rows(), 4);
    ASSERT_TRUE(m_data->Settings().Set(EParam::ToothNotation, QStringLiteral("Universal")));
    // The notation is read when the context is set, so setting it again makes the filter and the
    // teeth column use Universal numbers.
    browser.SetPhotoContext(windows.ListContext());
    EXPECT_TRUE(browser.SetFilter(QStringLiteral("3"), std::nullopt)); // Universal 3 is FDI 16
    EXPECT_EQ(rows(), 2);
    // 16 and 17 shown in Universal notation become 3 and 2.
    EXPECT_EQ(model->index(rowOf(names[2]), CDateImageModel::ColTeeth).data().toString(), QStringLiteral("3, 2"));
    // An empty tooth and no finding clear the filter.
    EXPECT_TRUE(browser.SetFilter(QString(), std::nullopt));

    // Teeth from the browser: ticked in the chart, shown on the row at once.
    SelectRows(browser, {names[3]});
    // The queued answer fills the tooth dialog as a user would and accepts it; any other dialog is
    // rejected.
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
    // Stored as 46 but shown as 30, because the notation is now Universal.
    EXPECT_EQ(model->index(rowOf(names[3]), 0).data(CDateImageModel::TagsRole).toString(),
              QStringLiteral("30 · Plaque"));
    EXPECT_EQ(m_data->ToothTags().Tags(path(names[3])).teeth, QList<int>{46});

    // A deleted photo takes its tags along.
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    // Deleting the photo also removes its stored tags.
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
    // The second patient gets a folder named after the patient with its ID appended, stored on the
    // record before it is added.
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
        // Both nodes are labelled '<ID>-<name>'; a negative result would mean no such node.
        const int top = tree->FindTop(patient->m_strID + QStringLiteral("-Ann"));
        ASSERT_GE(top, 0);
        browser.Tree()->SelectNode(tree->TopIndex(top));
        EXPECT_EQ(browser.List()->Folder(), patient->GetFolder(root) + QLatin1Char('/'));
        EXPECT_EQ(Rows(browser).size(), patient == &first ? 1 : 2);
    }

    // A notice for the second Ann finds the photo in her folder, not in Patient/Ann.
    WritePhotos(second.GetFolder(root), {QStringLiteral("20240201080000.jpg")});
    // No name is passed, so the ID alone leads to the second patient's folder.
    browser.OnImageChanged(second.GetFolder(root) + QStringLiteral("/20240201080000.jpg"), second.m_strID, QString(),
                           EPhotoChange::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 3; }, 2000));
}

// The whole road: the photo service stores an upload from the camera simulator into the folder
// of a camera whose browser is open, and the browser lists the photo.
TEST_F(BrowserTest, AnOpenBrowserShowsAPhotoTheCameraUploads)
{
    CHttpService service(m_data->HttpPieces());
    // An even port from 30000 to 49998; Start steps on by two if it is taken.
    ASSERT_TRUE(service.Start(30000 + 2 * int(QRandomGenerator::global()->bounded(10000))));
    // The published root keeps the capitals and the space of the home path.
    ASSERT_TRUE(m_data->Http().Root().contains(QStringLiteral("Quillmark Data/Home")));
    WritePhotos(DeviceFolder(), {QStringLiteral("20240131080000.jpg")});
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    ASSERT_EQ(browser.List()->Model()->rowCount(), 1);

    // A simulated camera sending from the loopback address.
    CSimHttpClient camera(QHostAddress(QStringLiteral("127.0.0.1")));
    QSignalSpy done(&camera, &CSimHttpClient::finished);
    // The URL names the camera folder and the file, with an upper-case extension.
    camera.Send("PUT", QHostAddress(QStringLiteral("127.0.0.1")), quint16(service.Port()),
                QStringLiteral("/%1/20240131101500.JPG").arg(kCode), JpegBytes({1920, 1080}));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(camera.m_nStatus, 200);
    // The service's notice reaches the open browser, which appends the photo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 10000));
    EXPECT_EQ(Rows(browser).last(), QStringLiteral("20240131101500.JPG"));
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 2 images"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The new row's thumbnail is loaded from the uploaded file.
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
    // Registers kCode as connected; its folder does not exist yet.
    m_data->Cameras().SetConnected(kCode, kCode);
    ASSERT_FALSE(QFileInfo::exists(DeviceFolder()));

    CSimHttpClient camera(QHostAddress(QStringLiteral("127.0.0.1")));
    QSignalSpy done(&camera, &CSimHttpClient::finished);
    // The code is sent in upper case.
    camera.Send("PUT", QHostAddress(QStringLiteral("127.0.0.1")), quint16(service.Port()),
                QStringLiteral("/%1/20240131101500.jpg").arg(kCode.toUpper()), JpegBytes());
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(camera.m_nStatus, 200);
    const QStringList folders = QDir(m_data->Http().Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The service made the folder as the URL spells it, and it is the only folder under the root.
    ASSERT_EQ(folders, QStringList{kCode.toUpper()});

    const QString made = m_data->Http().Root() + QLatin1Char('/') + kCode.toUpper();
    // Looking up kCode finds the upper-case folder instead of a path in kCode's own spelling.
    EXPECT_EQ(m_data->Http().DeviceFolder(kCode), made);
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    EXPECT_EQ(Rows(browser), QStringList{QStringLiteral("20240131101500.jpg")});
    EXPECT_EQ(browser.StatusText(), QStringLiteral("Total 1 image"));

    // The next upload in the session's own capitals goes into that same folder.
    CSimHttpClient again(QHostAddress(QStringLiteral("127.0.0.1")));
    QSignalSpy doneAgain(&again, &CSimHttpClient::finished);
    // A second upload in kCode's own spelling must land in the same folder, not a new one.
    again.Send("PUT", QHostAddress(QStringLiteral("127.0.0.1")), quint16(service.Port()),
               QStringLiteral("/%1/20240131101600.jpg").arg(kCode), JpegBytes());
    ASSERT_TRUE(doneAgain.wait(10000));
    EXPECT_EQ(again.m_nStatus, 200);
    EXPECT_EQ(QDir(m_data->Http().Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{kCode.toUpper()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 2000));
}

// With QM_SCREENSHOT_DIR set, saves both browsers (thumbnails and details, English and Chinese).
// A deletion in the window goes into the trash: the notice says what went, its Undo brings the
// photos back byte for byte, and so does the trash window.
TEST_F(BrowserTest, DeletedPhotosComeBackFromTheTrash)
{
    const QByteArray bytes = JpegBytes({200, 150});
    const QStringList names{QStringLiteral("20240131080000.jpg"), QStringLiteral("20240131090000.jpg")};
    WritePhotos(DeviceFolder(), names, bytes);
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    // Restoring works through notices, so the browser must listen to camera photo changes for the
    // rows to come back.
    m_data->Photos().connect(&m_data->Photos(), &CPhotoNotifier::cameraPhotoChanged, &browser,
                             &CDeviceImageDialog::OnImageChanged);
    ShowAndRefresh(browser);
    const QString first = DeviceFolder() + QLatin1Char('/') + names[0];

    SelectRows(browser, {names[0]});
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    EXPECT_EQ(CMessageBox::TakeShownTexts(),
              QStringList{QStringLiteral("Delete 1 photo of camera CamA1?\nThey stay in the trash for 30 days.")});
    EXPECT_EQ(Rows(browser), QStringList{names[1]});
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(browser.Notice()->Text(), QStringLiteral("1 photo of camera CamA1 moved to the trash."));
    // Undo on the notice puts the photo back, and the row returns when the notice arrives.
    ASSERT_TRUE(browser.Notice()->Click(QStringLiteral("Undo")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 5000));
    QFile back(first);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The restored file holds exactly the bytes written.
    EXPECT_EQ(back.readAll(), bytes);
    back.close();

    // Both at once, then back from the trash window.
    SelectRows(browser, names);
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
    CTrashDialog trash(m_data->TrashRecords(), m_data->Settings());
    // Two photos deleted together make one trash entry.
    ASSERT_EQ(trash.List()->topLevelItemCount(), 1);
    EXPECT_EQ(trash.List()->topLevelItem(0)->text(1), QStringLiteral("2 photos of camera CamA1"));
    trash.List()->topLevelItem(0)->setSelected(true);
    // Restoring the entry removes it from the trash and brings both files back.
    trash.RestoreSelected();
    EXPECT_EQ(trash.List()->topLevelItemCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 5000));
    for (const QString& name : names) {
        QFile file(DeviceFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << name.toStdString();
    }
}

// Move to another patient from the patient browser: the patient is chosen in the picker, both
// patients' lists follow, and Ctrl+Z puts the photo back.
TEST_F(BrowserTest, PhotosMoveToAnotherPatientAndCtrlZUndoes)
{
    CTablePatient wang(m_data->Database());
    wang.m_strID = QStringLiteral("20240131001");
    wang.m_strName = QStringLiteral("Wang Wei");
    wang.m_strMedicalImage = QStringLiteral("20240131093015.jpg,");
    ASSERT_TRUE(wang.Add());
    CTablePatient li(m_data->Database());
    li.m_strID = QStringLiteral("20240131002");
    li.m_strName = QStringLiteral("Li Na");
    ASSERT_TRUE(li.Add());
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("Wang Wei")), {QStringLiteral("20240131093015.jpg")});

    CPatientImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
    // The notifier's patient notices reach the browser without a name; the ID is enough.
    m_data->Photos().connect(&m_data->Photos(), &CPhotoNotifier::patientPhotoChanged, &browser,
                             [&browser](const QString& path, const QString& id, EPhotoChange change) {
                                 browser.OnImageChanged(path, id, QString(), change);
                             });
    // The move handler runs the real move flow, so the picker, the files and both records take
    // part.
    browser.SetMoveHandler([this](QWidget* owner, CNotice* notice, const QStringList& paths, const QString& prompt) {
        CMoveFlow::Run(m_data->Mover(), m_data->Database(), paths, owner, notice, prompt);
    });
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    int wangRow = -1;
    for (int row = 0; row < tree->TopCount(); ++row) {
        // Top node labels start with the patient ID.
        if (tree->TopIndex(row).data().toString().startsWith(wang.m_strID))
            wangRow = row;
    }
    ASSERT_GE(wangRow, 0);
    browser.Tree()->SelectNode(tree->TopIndex(wangRow));
    SelectRows(browser, {QStringLiteral("20240131093015.jpg")});
    ASSERT_TRUE(browser.Action(CImageBrowserDialog::CmdMove)->isEnabled());

    QString prompt;
    // The queued answer records the picker's prompt, narrows the list by typing, picks the target
    // by ID and accepts.
    CMessageBox::QueueDialogAnswer([&prompt](QDialog& d) {
        auto& picker = static_cast<CPatientPicker&>(d);
        prompt = picker.findChild<QLabel*>()->text();
        // Typing narrows the list to the one patient.
        picker.Filter()->setText(QStringLiteral("Li"));
        EXPECT_TRUE(picker.Select(QStringLiteral("20240131002")));
        return int(QDialog::Accepted);
    });
    browser.SendCommand(CImageBrowserDialog::CmdMove);
    EXPECT_EQ(prompt, QStringLiteral("Move 1 photo of Wang Wei (20240131001) to which patient?"));
    // The photo now lies in the target patient's folder.
    const QString moved = m_data->Folders().PatientSub(QStringLiteral("Li Na")) + QStringLiteral("/20240131093015.jpg");
    EXPECT_TRUE(QFileInfo::exists(moved));
    EXPECT_EQ(browser.Notice()->Text(), QStringLiteral("1 photo moved to Li Na (20240131002)."));
    // The source node lists nothing once the notice of the move arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 0; }, 5000));
    CTablePatient reloaded(m_data->Database());
    ASSERT_TRUE(reloaded.Load(li.m_strID));
    // The target's stored list gains the name.
    EXPECT_EQ(reloaded.m_strMedicalImage, QStringLiteral("20240131093015.jpg,"));

    // Ctrl+Z on the browser undoes the move: the file, the listing and both records return.
    QTest::keyClick(&browser, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(QFileInfo::exists(moved));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 1; }, 5000));
    ASSERT_TRUE(reloaded.Load(wang.m_strID));
    EXPECT_EQ(reloaded.m_strMedicalImage, QStringLiteral("20240131093015.jpg,"));
    ASSERT_TRUE(reloaded.Load(li.m_strID));
    // The target's list is empty again.
    EXPECT_TRUE(reloaded.m_strMedicalImage.isEmpty());
}

// A day of the date tree goes to the trash as one deletion (its menu, or the Delete key on it) or to
// another patient as one move. The question names whose photos and which day, and answering
// anything but Delete keeps them; Ctrl+Z brings the day back byte for byte. Ctrl+Z takes back only
// the program's last action: after a move and then a delete, the delete.
TEST_F(BrowserTest, ADayGoesToTheTrashOrToAnotherPatientAsOneStep)
{
    const QString wangId = QStringLiteral("20240131001");
    const QString liId = QStringLiteral("20240131002");
    const QStringList day{QStringLiteral("20240130080000.jpg"), QStringLiteral("20240130090000.jpg"),
                          QStringLiteral("20240130100000.jpg")};
    const QString other = QStringLiteral("20240131100000.jpg");
    // The first patient holds the day's three photos and one photo of today; the second starts
    // with none.
    for (const auto& [id, name, images] : {std::tuple{wangId, QStringLiteral("Wang Wei"),
                                                      QString(day.join(QLatin1Char(',')) + QLatin1Char(',') + other)},
                                           std::tuple{liId, QStringLiteral("Li Na"), QString()}}) {
        CTablePatient patient(m_data->Database());
        patient.m_strID = id;
        patient.m_strName = name;
        patient.m_strMedicalImage = images;
        ASSERT_TRUE(patient.Add());
    }
    const QString wang = m_data->Folders().PatientSub(QStringLiteral("Wang Wei"));
    const QString li = m_data->Folders().PatientSub(QStringLiteral("Li Na"));
    const QByteArray bytes = JpegBytes({200, 150});
    WritePhotos(wang, day + QStringList{other}, bytes);
    // Reads a patient's stored image list back from the database, or an empty list if the patient
    // cannot be loaded.
    const auto listed = [this](const QString& id) {
        CTablePatient patient(m_data->Database());
        return patient.Load(id) ? CPhotoList(patient.m_strMedicalImage).Names() : QStringList();
    };

    CPatientImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
    browser.SetMoveHandler([this](QWidget* owner, CNotice* notice, const QStringList& paths, const QString& prompt) {
        CMoveFlow::Run(m_data->Mover(), m_data->Database(), paths, owner, notice, prompt);
    });
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    const int top = tree->FindTop(wangId + QStringLiteral("-Wang Wei"));
    ASSERT_GE(top, 0);
    // Day nodes of the patient tree are keyed as '<ID>-<day>'.
    const QString key = wangId + QStringLiteral("-20240130");
    ASSERT_TRUE(tree->DayIndex(key).isValid());

    // The day's menu offers both.
    {
        QMenu menu;
        browser.FillDayMenu(menu, tree->DayIndex(key));
        // The menu's actions are found by their object names.
        auto* remove = menu.findChild<QAction*>(QStringLiteral("dayMenu_delete"));
        auto* move = menu.findChild<QAction*>(QStringLiteral("dayMenu_move"));
        ASSERT_NE(remove, nullptr);
        ASSERT_NE(move, nullptr);
        EXPECT_TRUE(remove->isEnabled());
        EXPECT_TRUE(move->isEnabled());
        // A patient's node has no day commands.
        QMenu none;
        // A patient node offers no day command.
        browser.FillDayMenu(none, tree->TopIndex(top));
        EXPECT_TRUE(none.isEmpty());
    }

    // The Delete key on the chosen day asks; Cancel keeps everything.
    browser.Tree()->SelectNode(tree->DayIndex(key));
    // Choosing the day lists its three photos.
    EXPECT_EQ(browser.List()->Model()->rowCount(), 3);
    const QString question = QStringLiteral(
        "Delete 3 photos of Wang Wei (20240131001) from 30 Jan 2024?\nThey stay in the trash for 30 days.");
    // Cancel answers the question, and the files stay.
    CMessageBox::QueueAnswer(QMessageBox::Cancel);
    // Delete on the tree acts on the chosen day, not on list rows.
    QTest::keyClick(browser.Tree(), Qt::Key_Delete);
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{question});
    for (const QString& name : day)
        EXPECT_TRUE(QFileInfo::exists(wang + QLatin1Char('/') + name)) << name.toStdString();

    // Delete: one trash entry for the day, the day leaves the tree, the patient's node is shown.
    {
        QMenu menu;
        browser.FillDayMenu(menu, tree->DayIndex(key));
        CMessageBox::QueueAnswer(QMessageBox::Yes);
        // The action is triggered inside the block, while the menu still exists.
        menu.findChild<QAction*>(QStringLiteral("dayMenu_delete"))->trigger();
    }
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{question});
    for (const QString& name : day)
        EXPECT_FALSE(QFileInfo::exists(wang + QLatin1Char('/') + name)) << name.toStdString();
    // The whole day is one trash entry of kind Day, with its count and patient.
    const QList<CTrash::SEntry> entries = m_data->Trash().Entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, CTrash::EKind::Day);
    EXPECT_EQ(entries[0].photoCount, 3);
    EXPECT_EQ(entries[0].patientId, wangId);
    // The day node is gone, the patient node is chosen, and only the other photo is listed.
    EXPECT_FALSE(tree->DayIndex(key).isValid());
    EXPECT_EQ(browser.Tree()->SelectedNode(), tree->TopIndex(top));
    EXPECT_EQ(Rows(browser), QStringList{other});
    EXPECT_EQ(listed(wangId), QStringList{other});
    const QString deleted = QStringLiteral("3 photos of Wang Wei (20240131001) from 30 Jan 2024 moved to the trash.");
    EXPECT_EQ(browser.Notice()->Text(), deleted);
    // The same text is kept as the last action, the one Ctrl+Z takes back.
    EXPECT_EQ(m_data->LastAction().Text(), deleted);

    // Ctrl+Z: the day is back in its place, byte for byte, listed again.
    QTest::keyClick(&browser, Qt::Key_Z, Qt::ControlModifier);
    // The patient node shows four rows once the restored photos are noticed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 4; }, 5000));
    EXPECT_EQ(browser.Notice()->Text(), QStringLiteral("Undone: ") + deleted);
    ASSERT_TRUE(tree->DayIndex(key).isValid());
    // At row 1 the day returns below today's newer day.
    EXPECT_EQ(tree->DayIndex(key).row(), 1);
    for (const QString& name : day) {
        QFile file(wang + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll(), bytes);
    }
    EXPECT_EQ(listed(wangId).size(), 4);
    EXPECT_TRUE(m_data->Trash().Entries().isEmpty());
    // The undo used up the last action, so there is nothing left to take back.
    EXPECT_FALSE(m_data->LastAction().CanUndo());

    // Move the day to Li Na: one move, with a question naming the day.
    const auto moveDay = [&] {
        QString prompt;
        CMessageBox::QueueDialogAnswer([&prompt, liId](QDialog& d) {
            auto& picker = static_cast<CPatientPicker&>(d);
            prompt = picker.findChild<QLabel*>()->text();
            EXPECT_TRUE(picker.Select(liId));
            return int(QDialog::Accepted);
        });
        browser.MoveDay(tree->DayIndex(key));
        return prompt;
    };
    // moveDay queues the picker answer, moves the chosen day and returns the prompt the picker
    // showed.
    EXPECT_EQ(moveDay(), QStringLiteral("Move 3 photos of Wang Wei (20240131001) from 30 Jan 2024 to which patient?"));
    for (const QString& name : day)
        EXPECT_TRUE(QFileInfo::exists(li + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_EQ(listed(liId).size(), 3);
    EXPECT_EQ(browser.Notice()->Text(), QStringLiteral("3 photos moved to Li Na (20240131002)."));
    // Ctrl+Z takes the move back.
    QTest::keyClick(&browser, Qt::Key_Z, Qt::ControlModifier);
    for (const QString& name : day)
        EXPECT_TRUE(QFileInfo::exists(wang + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_TRUE(listed(liId).isEmpty());
    EXPECT_EQ(listed(wangId).size(), 4);

    // A move, then a delete: Ctrl+Z takes back the delete, and the move stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Index().value(key).size() == 3; }, 5000));
    moveDay();
    ASSERT_EQ(listed(liId).size(), 3);
    browser.Tree()->SelectNode(tree->TopIndex(top));
    // After the second move, only today's photo stays with the first patient.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 1; }, 5000));
    SelectRows(browser, {other});
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    browser.SendCommand(CImageBrowserDialog::CmdDelete);
    // Drops the recorded question so it is not counted later.
    CMessageBox::TakeShownTexts();
    EXPECT_FALSE(QFileInfo::exists(wang + QLatin1Char('/') + other));
    // The first Ctrl+Z restores the deleted photo, and the move stays.
    QTest::keyClick(&browser, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(wang + QLatin1Char('/') + other));
    EXPECT_EQ(listed(liId).size(), 3);
    // A second Ctrl+Z finds nothing to undo, so the move is not taken back.
    QTest::keyClick(&browser, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(listed(liId).size(), 3);
    EXPECT_TRUE(QFileInfo::exists(wang + QLatin1Char('/') + other));
}

// A camera's day goes to the trash the same way; the day stays listed, empty, and its photos come
// back there. Without the right to delete photos, neither the menu nor the Delete key deletes a day.
TEST_F(BrowserTest, ACamerasDayGoesToTheTrashUnlessDeletingIsRefused)
{
    const QStringList day{QStringLiteral("20240130080000.jpg"), QStringLiteral("20240130090000.jpg")};
    WritePhotos(DeviceFolder(), day + QStringList{QStringLiteral("20240131080000.jpg")});
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    ShowAndRefresh(browser);
    CDateTreeModel* tree = browser.TreeModel();
    // Camera day nodes are keyed by the day alone.
    browser.Tree()->SelectNode(tree->DayIndex(QStringLiteral("20240130")));
    ASSERT_EQ(browser.List()->Model()->rowCount(), 2);

    CMessageBox::QueueAnswer(QMessageBox::Yes);
    QTest::keyClick(browser.Tree(), Qt::Key_Delete);
    EXPECT_EQ(CMessageBox::TakeShownTexts(),
              QStringList{QStringLiteral("Delete 2 photos of camera CamA1 from 30 Jan 2024?\nThey stay in the trash "
                                         "for 30 days.")});
    EXPECT_EQ(browser.List()->Model()->rowCount(), 0);
    // Unlike a patient's day, the camera's day node stays after its photos go.
    ASSERT_TRUE(tree->DayIndex(QStringLiteral("20240130")).isValid());
    const QList<CTrash::SEntry> entries = m_data->Trash().Entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, CTrash::EKind::Day);
    // The entry names the camera instead of a patient.
    EXPECT_EQ(entries[0].camera, kCode);
    EXPECT_EQ(entries[0].photoCount, 2);
    EXPECT_EQ(browser.Notice()->Text(),
              QStringLiteral("2 photos of camera CamA1 from 30 Jan 2024 moved to the trash."));
    ASSERT_TRUE(browser.Notice()->Click(QStringLiteral("Undo")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 5000));

    const QString reason = QStringLiteral("This account may not delete photos.");
    // Limits the delete command with a reason, and the day's menu takes both its state and its
    // tooltip from it.
    CCommandGate::Limit(browser.Action(CImageBrowserDialog::CmdDelete), reason);
    QMenu menu;
    browser.FillDayMenu(menu, tree->DayIndex(QStringLiteral("20240130")));
    auto* remove = menu.findChild<QAction*>(QStringLiteral("dayMenu_delete"));
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), reason);
    // Neither the Delete key nor a direct DeleteDay asks anything, and no answer was queued.
    QTest::keyClick(browser.Tree(), Qt::Key_Delete);
    browser.DeleteDay(tree->DayIndex(QStringLiteral("20240130")));
    // No question was shown, so nothing was deleted.
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    for (const QString& name : day)
        EXPECT_TRUE(QFileInfo::exists(DeviceFolder() + QLatin1Char('/') + name)) << name.toStdString();
}

// An open viewer and compare window follow a photo filed under another patient (and back), and drop
// one that is deleted, saying so when none is left: neither ever shows a path that is gone.
TEST_F(BrowserTest, ViewerAndCompareFollowMovedAndDeletedPhotos)
{
    const QString wangId = QStringLiteral("20240131001");
    const QString liId = QStringLiteral("20240131002");
    const QStringList names{QStringLiteral("20240131080000.jpg"), QStringLiteral("20240131090000.jpg"),
                            QStringLiteral("20240131100000.jpg")};
    for (const auto& [id, name, images] : {std::tuple{wangId, QStringLiteral("Wang Wei"), names.join(QLatin1Char(','))},
                                           std::tuple{liId, QStringLiteral("Li Na"), QString()}}) {
        CTablePatient patient(m_data->Database());
        patient.m_strID = id;
        patient.m_strName = name;
        patient.m_strMedicalImage = images;
        ASSERT_TRUE(patient.Add());
    }
    const QString wang = m_data->Folders().PatientSub(QStringLiteral("Wang Wei"));
    WritePhotos(wang, names);
    QStringList paths;
    for (const QString& name : names)
        paths << wang + QLatin1Char('/') + name;

    QWidget host;
    CPhotoWindows windows(*m_data);
    // Opens the viewer on all three photos at the second, and a compare window on the first two,
    // both children of host.
    windows.View(&host, paths, 1, {});
    windows.Compare(&host, {paths[0], paths[1]});
    QPointer<CPhotoViewer> viewer = host.findChild<CPhotoViewer*>();
    QPointer<CCompareWindow> compare = host.findChild<CCompareWindow*>();
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(compare);
    // Both windows must have loaded before the changes below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->IsShown() && compare->AllShown(); }, 10000));

    // Filed under Li Na: both windows show it from her folder; undone, from his again.
    ASSERT_TRUE(m_data->Mover().Move({paths[1]}, liId));
    const QString moved = m_data->Folders().PatientSub(QStringLiteral("Li Na")) + QLatin1Char('/') + names[1];
    EXPECT_EQ(viewer->Paths(), (QStringList{paths[0], moved, paths[2]}));
    EXPECT_EQ(viewer->CurrentPath(), moved);
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_EQ(compare->Paths(), (QStringList{paths[0], moved}));
    // Undoing the move brings back the original paths.
    ASSERT_TRUE(m_data->Mover().Undo());
    EXPECT_EQ(viewer->Paths(), paths);
    EXPECT_EQ(compare->Paths(), (QStringList{paths[0], paths[1]}));

    // Another photo deleted: it leaves the film strip, the one shown stays.
    ASSERT_FALSE(m_data->TrashRecords().PutPatientPhotos(wangId, wang, {names[2]}).isEmpty());
    EXPECT_EQ(viewer->Paths(), (QStringList{paths[0], paths[1]}));
    EXPECT_EQ(viewer->CurrentPath(), paths[1]);
    // The film strip drops the row too.
    EXPECT_EQ(viewer->FilmStrip()->model()->rowCount(), 2);
    // The one shown deleted: the viewer goes on with the one before, the compare window says so.
    ASSERT_FALSE(m_data->TrashRecords().PutPatientPhotos(wangId, wang, {names[1]}).isEmpty());
    // With the shown photo gone, the viewer goes back to the one before it.
    EXPECT_EQ(viewer->Paths(), QStringList{paths[0]});
    EXPECT_EQ(viewer->CurrentPath(), paths[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->IsShown(); }, 10000));
    EXPECT_EQ(compare->Paths(), QStringList{paths[0]});
    // The compare window keeps its second canvas, but with no picture in it.
    EXPECT_FALSE(compare->Canvases()[1]->HasPicture());
    // The patient deleted with the last photo: nothing left to show, and nothing breaks.
    ASSERT_TRUE(m_data->TrashRecords().PutPatient(wangId));
    EXPECT_TRUE(viewer->Paths().isEmpty());
    EXPECT_TRUE(viewer->CurrentPath().isEmpty());
    // The viewer names the photo that was deleted.
    EXPECT_EQ(viewer->StatusText(), QStringLiteral("%1 was deleted.").arg(names[0]));
    // Moving and turning with nothing to show must not fail.
    viewer->Next();
    viewer->Previous();
    viewer->Turn(COrientation::RotateLeft);
    EXPECT_TRUE(compare->Paths().isEmpty());
}

// A photo arriving while the user works never takes the chosen row or the place the user scrolled
// to; with nothing chosen at the end of the list, the list follows the newest photo.
TEST_F(BrowserTest, ArrivingPhotosLeaveTheUsersPlace)
{
    QStringList names;
    // Sixty photos make the details list taller than the window, so it scrolls.
    for (int n = 0; n < 60; ++n)
        names << QStringLiteral("20240131%1.jpg").arg(100000 + n);
    WritePhotos(DeviceFolder(), names);
    CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode, PhotoRoot(*m_data));
    // A small window keeps the list short enough to need a scroll bar.
    browser.resize(700, 400);
    ShowAndRefresh(browser);
    browser.SendCommand(CImageBrowserDialog::CmdDetails);
    QAbstractItemView* view = browser.List()->DetailsView();
    QScrollBar* bar = view->verticalScrollBar();
    // Waits until the list has laid out and can scroll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000));
    const int count = browser.List()->Model()->rowCount();

    struct SCase
    {
        const char* what;
        bool choose;
        bool scrollAway;
        bool follows;
    };
    // A chosen row must keep both the row and the scroll position, and a list scrolled to the top
    // stays there. At the end with nothing chosen, the list follows the new photo to the end.
    const QList<SCase> cases = {{"a row chosen", true, false, false},
                                {"scrolled away", false, true, false},
                                {"at the end with nothing chosen", false, false, true}};
    int added = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        browser.List()->SelectionModel()->clearSelection();
        // The top for the scrolled-away case, the bottom otherwise.
        bar->setValue(c.scrollAway ? 0 : bar->maximum());
        QString chosen;
        if (c.choose) {
            // The row before the last, so a new photo appended at the end must not move the
            // selection.
            const int row = browser.List()->Model()->rowCount() - 2;
            chosen = browser.List()->Model()->Record(row).strName;
            SelectRows(browser, {chosen});
        }
        const int before = bar->value();
        // The counter is padded to four digits, so the first arriving photo's time part is 120000
        // and the next 120001, all later than the sixty earlier ones.
        const QString name = QStringLiteral("2024013112%1.jpg").arg(added, 4, 10, QLatin1Char('0'));
        WritePhotos(DeviceFolder(), {name});
        browser.OnImageChanged(DeviceFolder() + QLatin1Char('/') + name, EPhotoChange::Stored);
        ++added;
        // Every case adds one row, so the count to reach is count + added.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == count + added; }, 5000));
        if (c.follows) {
            // Following means reaching the new maximum, which must lie beyond where the bar was.
            EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum() && bar->value() > before; }, 5000));
        } else {
            // There is no change to wait for here, so a short pause gives any scrolling a chance
            // to happen before the check.
            QTest::qWait(50);
            EXPECT_EQ(bar->value(), before);
        }
        if (c.choose) {
            const QList<int> rows = browser.List()->SelectedRows();
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(browser.List()->Model()->Record(rows.first()).strName, chosen);
        }
    }
}

TEST_F(BrowserTest, Screenshots)
{
    // Skipped unless an output folder is given.
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    // Draws a coloured gradient with five light rounded shapes, varied by the seed, and returns it
    // as JPEG.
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
    // Names the camera so its title shows both the name and the code.
    ASSERT_TRUE(m_data->DeviceNames().Set(kCode, QStringLiteral("Chair 2"), false));
    int seed = 0;
    // Five photos on each of three days, each a different picture.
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
    // Tags some of the second patient's photos so the tag column has content.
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

    // Shows the browser, waits for the loader to finish, chooses row 1, and saves the thumbnail
    // and details views as PNG files.
    const auto shoot = [&](CImageBrowserDialog& browser, const QString& name) {
        browser.resize(900, 600);
        ShowAndRefresh(browser);
        // IsBusy turns false once the loader has nothing left to do.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.List()->Model()->Loader().IsBusy(); }, 10000));
        QTest::qWait(100);
        browser.List()->SelectionModel()->select(browser.List()->Model()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(browser.grab().save(out + QStringLiteral("/%1-thumbnails.png").arg(name)));
        browser.SendCommand(CImageBrowserDialog::CmdDetails);
        QTest::qWait(50);
        ASSERT_TRUE(browser.grab().save(out + QStringLiteral("/%1-details.png").arg(name)));
    };
    // English runs without a translator; the Chinese round installs the images and teeth
    // translations and removes them at its end.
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
            // Each browser lives in its own block, so it is gone before the next one is shown.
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
            // Filtering by tooth 16 leaves that patient's two photos tagged with it.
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

// Not a check: with QM_SCREENSHOT_DIR set, the move dialog, the trash, the unfiled photos, the
// notice after a delete, a day's menu and its deletion, the record's cameras and a photo taken off
// it, and a viewer whose photo was deleted are saved there in English and Chinese (docs/screenshots).
TEST_F(BrowserTest, FilingScreenshots)
{
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    // A smaller, plainer picture than the one above, again varied by the seed and returned as
    // JPEG.
    const auto photo = [](int seed) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((seed * 53) % 360, 60, 235));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(250, 246, 236));
        painter.setPen(QPen(QColor(190, 120, 110), 5));
        for (int tooth = 0; tooth < 3; ++tooth)
            painter.drawRoundedRect(QRectF(90 + tooth * 170, 120 + (seed % 3) * 10, 130, 240), 50, 50);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return bytes;
    };
    const auto addPatient = [this](const QString& id, const QString& name, const QString& images) {
        CTablePatient patient(m_data->Database());
        patient.m_strID = id;
        patient.m_strName = name;
        patient.m_strMedicalImage = images;
        ASSERT_TRUE(patient.Add());
    };
    addPatient(QStringLiteral("20240131001"), QStringLiteral("Wang Wei"),
               QStringLiteral("20240131091500.jpg,20240131093010.jpg,20240130150312.jpg,"));
    addPatient(QStringLiteral("20240131002"), QStringLiteral("Li Na"), QString());
    addPatient(QStringLiteral("20240131003"), QStringLiteral("Zhang Min"), QStringLiteral("20240129100000.jpg,"));
    int seed = 0;
    for (const QString& name : {QStringLiteral("20240131091500.jpg"), QStringLiteral("20240131093010.jpg"),
                                QStringLiteral("20240130150312.jpg")})
        WritePhotos(m_data->Folders().PatientSub(QStringLiteral("Wang Wei")), {name}, photo(++seed));
    WritePhotos(m_data->Folders().PatientSub(QStringLiteral("Zhang Min")), {QStringLiteral("20240129100000.jpg")},
                photo(++seed));
    for (const QString& name : {QStringLiteral("20240131101010.jpg"), QStringLiteral("20240131102030.jpg"),
                                QStringLiteral("20240131103040.jpg"), QStringLiteral("20240130110000.jpg"),
                                QStringLiteral("20240129120000.jpg"), QStringLiteral("20240128130000.jpg")})
        WritePhotos(DeviceFolder(), {name}, photo(++seed));
    // What the trash holds: a patient, a day of another, two photos a camera deleted.
    ASSERT_TRUE(m_data->TrashRecords().PutPatient(QStringLiteral("20240131003")));
    // The day entry's kind is given explicitly; the key returned is not kept.
    ASSERT_FALSE(m_data->TrashRecords()
                     .PutPatientPhotos(QStringLiteral("20240131001"),
                                       m_data->Folders().PatientSub(QStringLiteral("Wang Wei")),
                                       {QStringLiteral("20240130150312.jpg")}, CTrash::EKind::Day)
                     .isEmpty());
    ASSERT_FALSE(m_data->TrashRecords()
                     .PutCameraPhotos(kCode, {DeviceFolder() + QStringLiteral("/20240128130000.jpg")})
                     .isEmpty());

    for (const auto& [language, lang] :
         {std::pair{ELanguage::English, QStringLiteral("en")}, std::pair{ELanguage::Chinese, QStringLiteral("zh")}}) {
        // Switches the program's language for every window built in this round.
        m_data->Language().Apply(language);
        {
            const QStringList paths{m_data->Folders().PatientSub(QStringLiteral("Wang Wei")) +
                                    QStringLiteral("/20240131091500.jpg")};
            // The picker gets the same title and prompt the move flow would give it.
            CPatientPicker picker(m_data->Database(),
                                  QCoreApplication::translate("CMoveFlow", "Move to another patient"),
                                  CMoveFlow::Prompt(m_data->Mover(), paths), true);
            picker.show();
            picker.Select(QStringLiteral("20240131002"));
            QTest::qWait(150);
            ASSERT_TRUE(picker.grab().save(out + QStringLiteral("/move-dialog-%1.png").arg(lang)));
        }
        {
            CTrashDialog trash(m_data->TrashRecords(), m_data->Settings());
            trash.resize(960, 360);
            trash.show();
            // The first entry is selected so the screenshot shows a selection.
            trash.List()->topLevelItem(0)->setSelected(true);
            QTest::qWait(150);
            ASSERT_TRUE(trash.grab().save(out + QStringLiteral("/trash-%1.png").arg(lang)));
        }
        {
            CUnfiledDialog unfiled(m_data->Database(), m_data->Mover(), PhotoRoot(*m_data));
            unfiled.resize(820, 460);
            unfiled.show();
            // The first item is selected before the grab.
            unfiled.List()->item(0)->setSelected(true);
            QTest::qWait(400);
            ASSERT_TRUE(unfiled.grab().save(out + QStringLiteral("/unfiled-%1.png").arg(lang)));
        }
        {
            CDeviceImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->DeviceNames(), kCode,
                                       PhotoRoot(*m_data));
            browser.resize(900, 600);
            ShowAndRefresh(browser);
            SelectRows(browser, {QStringLiteral("20240131103040.jpg")});
            CMessageBox::QueueAnswer(QMessageBox::Yes);
            browser.SendCommand(CImageBrowserDialog::CmdDelete);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.List()->Model()->Loader().IsBusy(); }, 10000));
            QTest::qWait(150);
            ASSERT_TRUE(browser.grab().save(out + QStringLiteral("/deleted-notice-%1.png").arg(lang)));
            // Undo restores the photo, so the next language round starts from the same files.
            ASSERT_TRUE(browser.Notice()->Click(QCoreApplication::translate("CUndoFlow", "Undo")));
        }
        {
            // A day's menu on the date tree, then the notice after the day went to the trash.
            CPatientImageDialog browser(BrowserPieces(*m_data, m_desktop), m_data->Folders().Patient());
            // A handler that does nothing, so the menu can offer moving without anything moving.
            browser.SetMoveHandler([](QWidget*, CNotice*, const QStringList&, const QString&) {});
            browser.resize(900, 600);
            ShowAndRefresh(browser);
            const QModelIndex day = browser.TreeModel()->DayIndex(QStringLiteral("20240131001-20240131"));
            ASSERT_TRUE(day.isValid());
            browser.Tree()->SelectNode(day);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.List()->Model()->Loader().IsBusy(); }, 10000));
            QMenu menu(&browser);
            browser.FillDayMenu(menu, day);
            // A popup menu is its own window, so it is painted onto the browser's grab at its
            // position.
            const QPoint at = browser.Tree()->visualRect(day).center() + QPoint(12, 6);
            menu.popup(browser.Tree()->viewport()->mapToGlobal(at));
            QTest::qWait(200);
            QPixmap shot = browser.grab();
            QPainter painter(&shot);
            painter.drawPixmap(browser.mapFromGlobal(menu.pos()), menu.grab());
            painter.end();
            ASSERT_TRUE(shot.save(out + QStringLiteral("/day-menu-%1.png").arg(lang)));
            menu.close();
            CMessageBox::QueueAnswer(QMessageBox::Yes);
            browser.DeleteDay(day);
            QTest::qWait(200);
            ASSERT_TRUE(browser.grab().save(out + QStringLiteral("/day-deleted-%1.png").arg(lang)));
            // Undo brings the day back; its two rows returning confirm it before the next block.
            ASSERT_TRUE(browser.Notice()->Click(QCoreApplication::translate("CUndoFlow", "Undo")));
            ASSERT_TRUE(QTest::qWaitFor([&] { return browser.List()->Model()->rowCount() == 2; }, 5000));
        }
        {
            // The record: the cameras connected now and the bound one that is not, and a photo
            // taken off with Undo.
            m_data->Cameras().SetConnected(QStringLiteral("CAM1"), QStringLiteral("Chair 1"));
            CTablePatient wang(m_data->Database());
            ASSERT_TRUE(wang.Load(QStringLiteral("20240131001")));
            // The bound device is stored on the record with Modify before the dialog loads it.
            wang.m_strBindDevice = QStringLiteral("Chair 2");
            ASSERT_TRUE(wang.Modify());
            CDialogPatient record(PatientPieces(*m_data), wang.m_strID);
            record.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&record));
            record.GetPicPanel()->GetStrip()->WaitForThumbnails();
            QTest::qWait(200);
            record.GetPicPanel()->Select(0);
            // Takes the chosen photo off the record; it is put back after the grab.
            record.OnDeleteImages();
            QTest::qWait(150);
            ASSERT_TRUE(record.grab().save(out + QStringLiteral("/record-taken-off-%1.png").arg(lang)));
            record.UndoDeleteImage();
            record.reject();
            // Disconnects the camera again, so the next round starts without it.
            m_data->Cameras().SetDisconnected(QStringLiteral("CAM1"));
        }
        {
            // A viewer whose photo was deleted in another window meanwhile.
            const QString folder = m_data->Folders().PatientSub(QStringLiteral("Wang Wei"));
            QWidget host;
            CPhotoWindows windows(*m_data);
            windows.View(&host, {folder + QStringLiteral("/20240131091500.jpg")}, 0, {});
            QPointer<CPhotoViewer> viewer = host.findChild<CPhotoViewer*>();
            ASSERT_TRUE(viewer);
            viewer->resize(900, 600);
            ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->IsShown(); }, 10000));
            // The photo goes to the trash while the viewer shows it, and Restore puts it back
            // after the grab.
            const QString entry = m_data->TrashRecords().PutPatientPhotos(QStringLiteral("20240131001"), folder,
                                                                          {QStringLiteral("20240131091500.jpg")});
            ASSERT_FALSE(entry.isEmpty());
            QTest::qWait(150);
            ASSERT_TRUE(viewer->grab().save(out + QStringLiteral("/viewer-deleted-%1.png").arg(lang)));
            ASSERT_TRUE(m_data->TrashRecords().Restore(entry));
        }
    }
    // Leaves the language set to English for the tests that follow.
    m_data->Language().Apply(ELanguage::English);
}
