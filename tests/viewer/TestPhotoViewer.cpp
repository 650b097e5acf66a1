// The viewer and the compare window, driven as a person would: keys, wheel, drags, menu commands.
#include "CMemoryToothTagStore.h"
#include "ViewerTestSupport.h"
#include "teeth/CToothChart.h"
#include "teeth/CToothTagDialog.h"
#include "viewer/CComparePicker.h"
#include "viewer/CCompareWindow.h"
#include "viewer/CJpegOrientation.h"
#include "viewer/CPhotoCanvas.h"
#include "viewer/CPhotoDecoder.h"
#include "viewer/CPhotoViewer.h"
#include "widgets/CMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace ViewerTest;

namespace {
// Fixture shared by the viewer and compare tests: a temporary folder with five marked 800×600
// JPEGs, an in-memory tag store and the SPhotoContext that points the viewer at both. m_dir is
// declared first, so it is destroyed last and takes the files with it.
class ViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Each file name is a 14-digit timestamp in which only the day varies, as i + 1. The
        // status line and the compare captions show that time, so the tests check them against the
        // name.
        for (int i = 0; i < 5; ++i) {
            QByteArray jpeg = MarkedJpeg({800, 600});
            // Only photo 3 gets EXIF orientation 6, a quarter turn clockwise, so its 800×600
            // pixels are shown as 600×800.
            if (i == 3)
                jpeg = *CJpegOrientation::Write(jpeg, 6);
            const QString path =
                m_dir.filePath(QStringLiteral("2024020") + QString::number(i + 1) + QStringLiteral("100000.jpg"));
            ASSERT_TRUE(WriteFile(path, jpeg));
            m_paths.append(path);
        }
        // The viewer reads and writes tooth tags through this pointer, and without it the teeth
        // command is disabled. A turned JPEG leaves its untouched bytes under originalsFolder.
        m_context.tags = &m_tags;
        m_context.originalsFolder = m_dir.filePath(QStringLiteral("Originals"));
        m_context.baseFolder = m_dir.path();
        // Every path maps to the same fixed patient name, which the compare caption is checked
        // for.
        m_context.patientOf = [](const QString&) { return QStringLiteral("Ann Lee"); };
    }
    void TearDown() override
    {
        // Both seams are static, so they are reset after each test. A leftover queued answer or
        // stub opener would otherwise carry into the next test.
        CMessageBox::ResetSeam();
        CPhotoViewer::SetDesktopOpener({});
    }

    // Shows the viewer on photo index and waits up to 10 s each for the window to be exposed and
    // for the first picture to be on screen. It uses EXPECT rather than ASSERT because gtest's
    // ASSERT macros only compile in functions returning void.
    std::unique_ptr<CPhotoViewer> OpenViewer(int index)
    {
        auto viewer = std::make_unique<CPhotoViewer>(m_paths, index, m_context);
        viewer->resize(900, 650);
        viewer->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->IsShown(); }, 10000));
        return viewer;
    }

    // Delivers one vertical wheel event synchronously, so its effect can be checked right after. A
    // delta of 120 is one notch, and a positive delta zooms in; the tests expect each notch to
    // scale the zoom by 1.25.
    static void Wheel(QWidget* widget, const QPointF& at, int delta)
    {
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    // Inverts the canvas transform to give the photo pixel under widget point at. For example,
    // with Zoom 0.5 and Center (400, 300), a point 100 px right of the widget's middle is photo x
    // 600.
    static QPointF PhotoPointAt(const CPhotoCanvas* canvas, const QPointF& at)
    {
        return canvas->Center() + (at - QPointF(canvas->width() / 2.0, canvas->height() / 2.0)) / canvas->Zoom();
    }

    QTemporaryDir m_dir;
    QStringList m_paths;
    CMemoryToothTagStore m_tags;
    SPhotoContext m_context;
};
} // namespace

TEST_F(ViewerTest, GoesThroughItsListWithTheNeighboursDecodedAhead)
{
    auto viewer = OpenViewer(1);
    EXPECT_EQ(viewer->CurrentPath(), m_paths[1]);
    // Index 1 shows as the second of five, and the time comes from the file name.
    EXPECT_TRUE(viewer->StatusText().contains(CPhotoViewer::tr("%1 of %2").arg(2).arg(5)));
    EXPECT_TRUE(viewer->StatusText().contains(QStringLiteral("2024-02-02 10:00")))
        << viewer->StatusText().toStdString();
    // The photos either side are decoded while this one is looked at.
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->Decoder().Has(m_paths[2], false); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->Decoder().Has(m_paths[0], false); }, 10000));

    // The spy starts here so that only the Right key counts. A neighbour decoded ahead is shown
    // without waiting, giving exactly one signal.
    QSignalSpy shown(viewer.get(), &CPhotoViewer::photoShown);
    QTest::keyClick(viewer.get(), Qt::Key_Right);
    EXPECT_EQ(viewer->CurrentIndex(), 2);
    // Decoded ahead, so on screen at once.
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_EQ(shown.count(), 1);
    QTest::keyClick(viewer.get(), Qt::Key_End);
    EXPECT_EQ(viewer->CurrentIndex(), 4);
    // Right on the last photo does nothing: navigation stops at the ends and does not wrap.
    QTest::keyClick(viewer.get(), Qt::Key_Right);
    EXPECT_EQ(viewer->CurrentIndex(), 4);
    QTest::keyClick(viewer.get(), Qt::Key_Left);
    EXPECT_EQ(viewer->CurrentIndex(), 3);
    // Waits until the photo is on screen before its size is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->IsShown(); }, 10000));
    // Its EXIF tag turns it a quarter: shown upright, taller than wide.
    EXPECT_EQ(viewer->Canvas()->PhotoSize(), QSize(600, 800));
    QTest::keyClick(viewer.get(), Qt::Key_Home);
    EXPECT_EQ(viewer->CurrentIndex(), 0);
    // The film strip follows, with thumbnails, and a click on it moves too.
    EXPECT_EQ(viewer->FilmStrip()->currentIndex().row(), 0);
    const QAbstractItemModel* strip = viewer->FilmStrip()->model();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QIcon icon = strip->data(strip->index(0, 0), Qt::DecorationRole).value<QIcon>();
            // An 800×600 photo scaled to 84 px wide keeps its 4:3 shape, which gives 84×63. That
            // size shows the thumbnail has arrived.
            return icon.availableSizes().value(0) == QSize(84, 63);
        },
        10000));
    // A second item wider than 50 px shows the strip really lays its thumbnails out.
    EXPECT_GT(viewer->FilmStrip()->visualRect(strip->index(1, 0)).width(), 50);
    // Setting the strip's current index, as a click does, moves the viewer too.
    viewer->FilmStrip()->setCurrentIndex(viewer->FilmStrip()->model()->index(2, 0));
    EXPECT_EQ(viewer->CurrentIndex(), 2);
}

TEST_F(ViewerTest, WheelZoomsAroundTheCursorAndDraggingPans)
{
    auto viewer = OpenViewer(0);
    CPhotoCanvas* canvas = viewer->Canvas();
    // On opening, the 800×600 photo is fitted into the window, which is below 100 % at this window
    // size.
    ASSERT_TRUE(canvas->IsFitted());
    const double fit = canvas->Zoom();
    EXPECT_LT(fit, 1.0);
    // From the fit the photo stays centred in the direction where it does not fill the window yet;
    // once it fills it, the point under the cursor stays put.
    Wheel(canvas, QPointF(canvas->width() / 2.0, canvas->height() / 2.0), 240);
    // A delta of 240 is two notches, so the zoom is 1.25 × 1.25 = 1.5625 times the fit.
    EXPECT_NEAR(canvas->Zoom(), fit * 1.5625, 1e-9);
    const QPointF cursor(canvas->width() * 0.3, canvas->height() * 0.4);
    // Records the photo point under an off-centre cursor. After one more notch (×1.25), that same
    // photo point must still lie under the cursor.
    const QPointF under = PhotoPointAt(canvas, cursor);
    Wheel(canvas, cursor, 120);
    EXPECT_NEAR(canvas->Zoom(), fit * 1.5625 * 1.25, 1e-9);
    EXPECT_NEAR(PhotoPointAt(canvas, cursor).x(), under.x(), 1e-6);
    EXPECT_NEAR(PhotoPointAt(canvas, cursor).y(), under.y(), 1e-6);
    // Zoomed past the fitted picture's pixels: the full resolution comes and is drawn from.
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->Picture().full; }, 10000));
    canvas->repaint();
    EXPECT_EQ(canvas->LastSource(), 1);

    const QPointF centre = canvas->Center();
    // A drag of 40 px left and 20 px up: the photo follows the mouse, so the centre moves right
    // and down by those distances divided by the zoom.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(canvas, QPoint(260, 180));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(260, 180));
    EXPECT_NEAR(canvas->Center().x(), centre.x() + 40 / canvas->Zoom(), 1e-6);
    EXPECT_NEAR(canvas->Center().y(), centre.y() + 20 / canvas->Zoom(), 1e-6);

    // Actual size sets the zoom to exactly 1, and the status line shows 100 %.
    viewer->Action(QStringLiteral("actualSize"))->trigger();
    EXPECT_DOUBLE_EQ(canvas->Zoom(), 1.0);
    EXPECT_TRUE(viewer->StatusText().contains(CPhotoViewer::tr("%1 %").arg(100)));
    viewer->Action(QStringLiteral("fit"))->trigger();
    EXPECT_TRUE(canvas->IsFitted());
    // Never out past the fit, never in past 1600 %.
    for (int i = 0; i < 30; ++i)
        Wheel(canvas, cursor, -120);
    // Thirty notches out stop exactly at the fit, never below it.
    EXPECT_DOUBLE_EQ(canvas->Zoom(), fit);
    for (int i = 0; i < 40; ++i)
        Wheel(canvas, cursor, 120);
    // Forty notches of ×1.25 would go far past the limit, so the zoom stops at MaxZoom.
    EXPECT_DOUBLE_EQ(canvas->Zoom(), CPhotoCanvas::MaxZoom);
}

TEST_F(ViewerTest, TurningAJpegSavesItsTagAndKeepsTheOriginal)
{
    // Kept to compare with the copy in Originals once the turn is saved.
    const QByteArray original = ReadFile(m_paths[0]);
    auto viewer = OpenViewer(0);
    QSignalSpy saved(viewer.get(), &CPhotoViewer::photoSaved);
    viewer->Action(QStringLiteral("rotateRight"))->trigger();
    // Shown turned at once, before the file is written.
    EXPECT_EQ(viewer->Canvas()->PhotoSize(), QSize(600, 800));
    // Right, right, then flip is a half turn followed by a mirror, which is EXIF orientation 4. It
    // moves the red block from top left to bottom left and restores 800×600.
    viewer->Action(QStringLiteral("rotateRight"))->trigger();
    viewer->Action(QStringLiteral("flip"))->trigger();
    EXPECT_EQ(viewer->Canvas()->PhotoSize(), QSize(800, 600));
    // Saving finishes later than the commands, so the test waits before reading the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->IsSaving(); }, 10000));
    // The three quick commands may be saved once or several times. The last signal's second
    // argument names the file that was written.
    EXPECT_GE(saved.count(), 1);
    EXPECT_EQ(saved.last().at(1).toString(), m_paths[0]);
    // For a JPEG only the orientation tag changes, and the first untouched bytes sit in Originals
    // under the same name.
    EXPECT_EQ(CJpegOrientation::Read(ReadFile(m_paths[0])), 4);
    EXPECT_EQ(ReadFile(m_dir.filePath(QStringLiteral("Originals/20240201100000.jpg"))), original)
        << QDir(m_dir.filePath(QStringLiteral("Originals"))).entryList().join(QLatin1Char(',')).toStdString();

    // Opened again, the photo shows as it was left.
    viewer.reset();
    // On reopening, the turn comes from the file and not from an extra orientation held by the
    // canvas. The decoded image already has the block at bottom left.
    auto again = OpenViewer(0);
    EXPECT_EQ(again->Canvas()->ExtraOrientation(), COrientation());
    EXPECT_EQ(RedCorner(again->Canvas()->Picture().image), QStringLiteral("BL"));
}

TEST_F(ViewerTest, TurningAPngWritesANewFileBesideIt)
{
    // A 400×200 PNG is put first in the list.
    const QString png = m_dir.filePath(QStringLiteral("20240131120000.png"));
    ASSERT_TRUE(Marked({400, 200}).save(png));
    m_paths = QStringList{png, m_paths[0]};
    auto viewer = OpenViewer(0);
    QSignalSpy saved(viewer.get(), &CPhotoViewer::photoSaved);
    viewer->Action(QStringLiteral("rotateLeft"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->IsSaving() && viewer->IsShown(); }, 10000));
    // The turned copy takes the source name plus -rotated. The viewer's list now points at it,
    // while the source keeps its 400×200 size.
    const QString beside = m_dir.filePath(QStringLiteral("20240131120000-rotated.png"));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().at(1).toString(), beside);
    EXPECT_EQ(viewer->Paths().first(), beside);
    EXPECT_EQ(QImage(png).size(), QSize(400, 200));
    EXPECT_EQ(viewer->Canvas()->PhotoSize(), QSize(200, 400));
    // Turning left moves the block from top left to bottom left and swaps width and height.
    EXPECT_EQ(RedCorner(viewer->Canvas()->Picture().image), QStringLiteral("BL"));
    // Turned back: the viewer's own copy is replaced, no third file appears.
    viewer->Action(QStringLiteral("rotateRight"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->IsSaving() && viewer->IsShown(); }, 10000));
    // Turning right rewrites that same copy back to 400×200, and the folder still holds just two
    // PNGs.
    EXPECT_EQ(QImage(beside).size(), QSize(400, 200));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.png")}).size(), 2);
}

TEST_F(ViewerTest, TheDesktopViewerIsACommandThatSaysWhenThereIsNone)
{
    auto viewer = OpenViewer(2);
    QList<QUrl> opened;
    // A stub that records the URL instead of launching a program; returning true reports success.
    CPhotoViewer::SetDesktopOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    viewer->Action(QStringLiteral("openDesktop"))->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), m_paths[2]);
    // A successful open shows no message.
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());

    // A failing opener makes the viewer show a message box. The queued Ok answers it, so the test
    // does not block.
    CPhotoViewer::SetDesktopOpener([](const QUrl&) { return false; });
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    viewer->Action(QStringLiteral("openDesktop"))->trigger();
    EXPECT_EQ(CMessageBox::TakeShownTexts(),
              QStringList{CPhotoViewer::tr("The desktop has no viewer for this photo.")});
}

TEST_F(ViewerTest, BrightnessAndContrastChangeOnlyWhatIsDrawn)
{
    const QByteArray before = ReadFile(m_paths[0]);
    auto viewer = OpenViewer(0);
    CPhotoCanvas* canvas = viewer->Canvas();
    const QPoint middle = canvas->rect().center();
    // The middle of the fitted photo is white, outside the red block, so darkening shows in its
    // red channel.
    const QColor plain = canvas->grab().toImage().pixelColor(middle);
    // Brightness −60 with contrast 0 must lower red by more than 40 levels.
    viewer->SetAdjustment(-60, 0);
    const QColor darker = canvas->grab().toImage().pixelColor(middle);
    EXPECT_LT(darker.red(), plain.red() - 40);
    viewer->Action(QStringLiteral("resetAdjust"))->trigger();
    EXPECT_EQ(canvas->Brightness(), 0);
    EXPECT_EQ(canvas->grab().toImage().pixelColor(middle), plain);
    // Adjustments affect only drawing: the file on disk is unchanged byte for byte.
    EXPECT_EQ(ReadFile(m_paths[0]), before);
}

TEST_F(ViewerTest, TeethAndFindingsAreEditedThroughTheTagStore)
{
    auto viewer = OpenViewer(1);
    // Runs when the tooth dialog opens modally. It picks teeth 16 and 17 and accepts, so the
    // viewer stores them.
    CMessageBox::QueueDialogAnswer([](QDialog& dialog) {
        auto& tags = dynamic_cast<CToothTagDialog&>(dialog);
        tags.Chart()->SetSelectedTeeth({16, 17});
        tags.accept();
        return tags.result();
    });
    QSignalSpy changed(viewer.get(), &CPhotoViewer::tagsChanged);
    viewer->Action(QStringLiteral("teeth"))->trigger();
    // One accepted edit gives one tagsChanged. The store holds the teeth, and the status line
    // lists them.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(m_tags.Tags(m_paths[1]).teeth, (QList<int>{16, 17}));
    EXPECT_TRUE(viewer->StatusText().contains(QStringLiteral("16, 17")));

    // A context with no tag store leaves the teeth command disabled, even on a viewer that is
    // never shown.
    SPhotoContext bare;
    CPhotoViewer without(m_paths, 0, bare);
    EXPECT_FALSE(without.Action(QStringLiteral("teeth"))->isEnabled());
}

TEST_F(ViewerTest, CompareWithOpensTheChosenPhotosSideBySide)
{
    // Photo 2's tags are set before opening, so its compare caption can show tooth 36.
    m_tags.SetTags(m_paths[2], {{36}, {EFinding::Caries}, {}});
    auto viewer = OpenViewer(0);
    // The picker is answered by choosing photos 0 and 2 and returning Accepted directly.
    CMessageBox::QueueDialogAnswer([](QDialog& dialog) {
        auto& picker = dynamic_cast<CComparePicker&>(dialog);
        picker.Choose({0, 2});
        return int(QDialog::Accepted);
    });
    viewer->Action(QStringLiteral("compare"))->trigger();
    // The compare window is created as a child of the viewer, which is why findChild reaches it.
    auto* compare = viewer->findChild<CCompareWindow*>();
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->Paths(), (QStringList{m_paths[0], m_paths[2]}));
    ASSERT_EQ(compare->Canvases().size(), 2);
    // The second pane's caption combines the patient, the time from the file name and the tagged
    // tooth.
    const QString caption = compare->Canvases()[1]->Caption();
    EXPECT_TRUE(caption.contains(QStringLiteral("Ann Lee")));
    EXPECT_TRUE(caption.contains(QStringLiteral("2024-02-03 10:00")));
    EXPECT_TRUE(caption.contains(QStringLiteral("36")));
    compare->close();
}

TEST(ComparePicker, AsksForTwoOrFourPhotos)
{
    const QStringList paths{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg"),
                            QStringLiteral("/d.jpg"), QStringLiteral("/e.jpg")};
    // Opened on index 1, the picker starts with that photo chosen, and one photo is not enough to
    // enable OK.
    CComparePicker picker(paths, 1);
    const auto ok = [&picker] {
        return picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    };
    EXPECT_EQ(picker.Chosen(), QStringList{paths[1]});
    EXPECT_FALSE(ok());
    picker.Choose({1, 3});
    EXPECT_TRUE(ok());
    // Three photos are refused as well: OK needs exactly two or four.
    picker.Choose({0, 1, 3});
    EXPECT_FALSE(ok());
    picker.Choose({4, 0, 1, 3});
    EXPECT_TRUE(ok());
    // Chosen lists paths in list order, whatever order Choose was given them in.
    EXPECT_EQ(picker.Chosen(), (QStringList{paths[0], paths[1], paths[3], paths[4]}));
}

TEST_F(ViewerTest, CompareLinksZoomAndPanUnlessToldNotTo)
{
    m_tags.SetTags(m_paths[0], {{11, 21}, {}, {}});
    CCompareWindow compare({m_paths[0], m_paths[1], m_paths[2], m_paths[4]}, m_context);
    compare.resize(1000, 700);
    compare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&compare));
    // Waits for all four panes to have a picture before their views are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return compare.AllShown(); }, 10000));
    const auto& canvases = compare.Canvases();
    ASSERT_EQ(canvases.size(), 4);
    EXPECT_TRUE(canvases[0]->Caption().contains(QStringLiteral("11, 21")));
    // Two rows of two.
    EXPECT_EQ(canvases[0]->y(), canvases[1]->y());
    EXPECT_GT(canvases[2]->y(), canvases[0]->y());

    // The same part of each photo (up to a pixel: the four panes differ in size by one or two).
    Wheel(canvases[0], QPointF(50, 40), 360);
    for (CPhotoCanvas* canvas : canvases) {
        // The views are compared in relative terms because the panes differ slightly in size.
        EXPECT_NEAR(canvas->RelativeZoom(), canvases[0]->RelativeZoom(), 1e-9);
        EXPECT_NEAR(canvas->RelativeCenter().x(), canvases[0]->RelativeCenter().x(), 0.01);
        EXPECT_NEAR(canvas->RelativeCenter().y(), canvases[0]->RelativeCenter().y(), 0.01);
    }
    // Dragging in pane 1 pans the other panes too. The earlier wheel near the top left keeps the
    // centre left of the middle.
    QTest::mousePress(canvases[1], Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(canvases[1], QPoint(60, 90));
    QTest::mouseRelease(canvases[1], Qt::LeftButton, {}, QPoint(60, 90));
    EXPECT_NEAR(canvases[3]->RelativeCenter().x(), canvases[1]->RelativeCenter().x(), 0.01);
    EXPECT_LT(canvases[3]->RelativeCenter().x(), 0.5);

    // While unlinked, a notch out on pane 0 leaves pane 2 where it was.
    compare.SetLinked(false);
    const double before = canvases[2]->RelativeZoom();
    Wheel(canvases[0], QPointF(50, 40), -120);
    EXPECT_DOUBLE_EQ(canvases[2]->RelativeZoom(), before);
    EXPECT_LT(canvases[0]->RelativeZoom(), before);
    // Linked again, the others follow the last one used.
    compare.SetLinked(true);
    EXPECT_NEAR(canvases[2]->RelativeZoom(), canvases[0]->RelativeZoom(), 1e-9);
}

TEST_F(ViewerTest, FullScreenShowsOnlyThePhotoAndEscapeLeavesIt)
{
    auto viewer = OpenViewer(0);
    viewer->Action(QStringLiteral("fullScreen"))->trigger();
    // Full screen hides the film strip. Escape restores both, and the window stays open.
    EXPECT_TRUE(viewer->isFullScreen());
    EXPECT_FALSE(viewer->FilmStrip()->isVisible());
    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isFullScreen());
    EXPECT_TRUE(viewer->FilmStrip()->isVisible());
    EXPECT_TRUE(viewer->isVisible());
}
