/*
 * Tests the screen capture tool by sending synthetic mouse and key events straight to the dialog,
 * while a fixed image replaces the real screen grab. The fixture resets the static pen choice and
 * the message box queues around each test and installs a 1920x1080 fake screen. Run queues a
 * callback that drives the capture dialog once RunScreenCapture opens it, then returns the
 * dialog's result code. The cases cover the starting selection for each ratio and width limit,
 * handle drags, the toolbar and palette, undo and redo, the saved JPEG in tmp, the cancel paths,
 * annotating an image file, blank grabs and an unusable tmp folder.
 */
#include "CTempDataFolder.h"
#include "capture/CScreenSpyDlg.h"
#include "capture/RunScreenCapture.h"
#include "widgets/CMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
// A "screen" with something on it: a flat area to compare after JPEG, and a gradient elsewhere.
QImage FakeScreen(const QSize& size = QSize(1920, 1080))
{
    // Each pixel is (x mod 256, y mod 256, 90), so (300, 10) is (44, 10, 90). The filled rectangle
    // covers x 800..1119 and y 400..679 in one colour, where JPEG error stays small.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    QPainter painter(&image);
    painter.fillRect(QRect(800, 400, 320, 280), QColor(30, 140, 200));
    return image;
}

void Mouse(QWidget& widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button = Qt::LeftButton)
{
    // Press and double-click report the button as held, while release and move report none. Drags
    // therefore move with no button held, so the dialog has to remember the press itself.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                      ? Qt::MouseButtons(Qt::NoButton)
                                      : Qt::MouseButtons(button);
    // The global position comes from mapToGlobal, so code that reads either position sees the same
    // point.
    QMouseEvent event(type, QPointF(point), QPointF(widget.mapToGlobal(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    // sendEvent delivers synchronously, so a check on the next line already sees the event's
    // effect.
    QCoreApplication::sendEvent(&widget, &event);
}

void Click(QWidget& widget, const QPoint& point, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(widget, QEvent::MouseButtonPress, point, button);
    Mouse(widget, QEvent::MouseButtonRelease, point, button);
}

void DragMouse(QWidget& widget, const QPoint& from, const QPoint& to)
{
    Mouse(widget, QEvent::MouseButtonPress, from);
    // One move at the midpoint before the end, e.g. from (1600, 525) to (1590, 525) it passes
    // (1595, 525).
    Mouse(widget, QEvent::MouseMove, (from + to) / 2);
    Mouse(widget, QEvent::MouseMove, to);
    Mouse(widget, QEvent::MouseButtonRelease, to);
}

void DoubleClick(QWidget& widget, const QPoint& point)
{
    // Follows Qt's real order: press, release, double-click, release.
    Click(widget, point);
    Mouse(widget, QEvent::MouseButtonDblClick, point);
    Mouse(widget, QEvent::MouseButtonRelease, point);
}

class CaptureDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pen width and colour are static and outlive a dialog (see
        // PenWidthAndColourLastForTheRun), so each test starts from the defaults.
        CPenTool::ResetChoice();
        CMessageBox::ResetSeam();
        SetScreenGrabber([] { return FakeScreen(); });
    }
    void TearDown() override
    {
        // Clears the fake grabber so no later test sees this fixture's screen.
        SetScreenGrabber(nullptr);
        CMessageBox::ResetSeam();
        CPenTool::ResetChoice();
    }

    CMainData& Data() { return m_folder.Data(); }
    // Lists only files, so the cancel cases can demand an empty tmp folder and the save cases can
    // count one file per save.
    QStringList TmpFiles() { return QDir(Data().Folders().Tmp()).entryList(QDir::Files); }

    // Runs RunScreenCapture with `drive` acting on the open tool; returns its result and path.
    bool Run(QString& path, const std::function<void(CScreenSpyDlg&)>& drive)
    {
        // Dialogs other than the capture tool are answered Rejected without being driven.
        CMessageBox::QueueDialogAnswer([drive](QDialog& dialog) {
            auto* capture = qobject_cast<CScreenSpyDlg*>(&dialog);
            if (!capture)
                return int(QDialog::Rejected);
            drive(*capture);
            // The result is whatever accept, reject or Save left in the dialog while drive ran.
            return capture->result();
        });
        // path is both input and output: an image path going in is opened for annotation, and on
        // success the saved file's path comes back.
        return RunScreenCapture(Data().Settings(), Data().Folders(), path);
    }

    CTempDataFolder m_folder;
};

QPoint Centre(const QRect& rect)
{
    return rect.center();
}
} // namespace

TEST_F(CaptureDialogTest, SelectionStartsFromTheStoredRatioAndSizeLimits)
{
    struct Case
    {
        const char* name;
        int ratio;
        int maxWidth; // 0 or less means the default
        QRect expected;
    };
    // Each expected rectangle is centred across and sits 15 pixels above the vertical centre. For
    // 5:4: (1920-1280)/2 = 320 and (1080-1024)/2 - 15 = 13. With a width limit of 1000 it is
    // (1920-960)/2 = 480 and (1080-768)/2 - 15 = 141. A limit of 0 behaves like the 1920 default.
    const Case cases[] = {
        {"16:9", 0, 1920, {192, 93, 1536, 864}},
        {"5:4", 1, 1920, {320, 13, 1280, 1024}},
        {"5:4, maximum 0", 1, 0, {320, 13, 1280, 1024}},
        {"5:4, maximum 1000", 1, 1000, {480, 141, 960, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data().Settings().SetInt(EParam::ScreenPushRatio, c.ratio);
        Data().Settings().SetInt(EParam::PicMaxWidth, c.maxWidth);
        // Built directly from the image rather than through RunScreenCapture, so no modal loop
        // runs and the state can be read at once.
        CScreenSpyDlg dialog(Data().Settings(), Data().Folders(), FakeScreen());
        EXPECT_EQ(dialog.Selection(), c.expected);
        EXPECT_EQ(dialog.ScreenSize(), QSize(1920, 1080));
    }
}

// On laptop screens the tool opens with its toolbar on the screen, under a selection of the chosen
// ratio, and the pushed picture holds only what the screen showed (no white rows below it).
TEST_F(CaptureDialogTest, OnALaptopScreenTheSelectionAndItsToolbarFit)
{
    struct Case
    {
        const char* name;
        QSize screen;
        int ratio;
        QSize size;
    } cases[] = {
        {"1366x768, 5:4", {1366, 768}, 1, {800, 640}},
        {"1366x768, 16:9", {1366, 768}, 0, {1024, 576}},
        {"1280x800, 5:4", {1280, 800}, 1, {960, 768}},
        {"1600x1000, 5:4", {1600, 1000}, 1, {1120, 896}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A calm screen: JPEG keeps its colours to the last row.
        SetScreenGrabber([&c] {
            QImage screen(c.screen, QImage::Format_RGB32);
            screen.fill(qRgb(40, 120, 90));
            screen.setPixel(0, 0, qRgb(200, 10, 10));
            return screen;
        });
        Data().Settings().SetInt(EParam::ScreenPushRatio, c.ratio);
        QString path;
        ASSERT_TRUE(Run(path, [&](CScreenSpyDlg& d) {
            const QRect screen(QPoint(0, 0), c.screen);
            const QRect selection = d.Selection();
            // On these smaller screens the selection shrinks so that the toolbar still fits below
            // it.
            EXPECT_EQ(selection.size(), c.size);
            EXPECT_TRUE(screen.contains(selection));
            const QRect bar = d.ToolBar().Geometry();
            EXPECT_TRUE(screen.contains(bar));
            // The toolbar must lie wholly below the selection, not overlap it.
            EXPECT_GT(bar.top(), selection.bottom());
            Click(d, Centre(d.ToolBar().ButtonRect(CCatchTool::CmdSave)));
        }));
        const QImage saved(path);
        // The saved picture has exactly the selection's size, with nothing padded onto it.
        ASSERT_EQ(saved.size(), c.size);
        // The screen's blue is 90 there; rows from beyond the screen would be white.
        for (const int row : {0, c.size.height() - 1})
            EXPECT_NEAR(QColor(saved.pixel(10, row)).blue(), 90, 30) << row;
    }
}

TEST_F(CaptureDialogTest, HandleDragSnapsOnReleaseAndMovingKeepsTheSize)
{
    CScreenSpyDlg dialog(Data().Settings(), Data().Folders(), FakeScreen());
    const QRect start = dialog.Selection(); // 320,13 1280x1024
    // x = left + width is 1600, one past QRect::right(), at mid-height 13 + 512 = 525, which is on
    // the right edge's handle.
    const QPoint right(start.left() + start.width(), start.top() + start.height() / 2);
    DragMouse(dialog, right, right + QPoint(-10, 0));
    // The 10-pixel pull would give 1270 wide. The test instead expects 1120x896 on release: still
    // 5:4, with the top-left corner unchanged.
    EXPECT_EQ(dialog.Selection(), QRect(320, 13, 1120, 896));

    const QPoint inside = dialog.Selection().center();
    DragMouse(dialog, inside, inside + QPoint(-150, 90));
    // Dragging from inside moves the whole selection by (-150, 90): 320 - 150 = 170 and 13 + 90 =
    // 103, with the size kept.
    EXPECT_EQ(dialog.Selection(), QRect(170, 103, 1120, 896));

    // A press outside the selection does nothing.
    DragMouse(dialog, QPoint(5, 5), QPoint(60, 60));
    // (5, 5) lies outside the selection, which starts at (170, 103).
    EXPECT_EQ(dialog.Selection(), QRect(170, 103, 1120, 896));
}

TEST_F(CaptureDialogTest, ToolButtonsToggleAndThePaletteShowsOnlyWithATool)
{
    CScreenSpyDlg dialog(Data().Settings(), Data().Folders(), FakeScreen());
    const CCatchTool& bar = dialog.ToolBar();
    EXPECT_FALSE(dialog.IsPaletteShown());
    Click(dialog, Centre(bar.ButtonRect(CCatchTool::CmdPen)));
    EXPECT_EQ(bar.ActiveTool(), CCaptureCanvas::ToolPen);
    EXPECT_TRUE(dialog.IsPaletteShown());
    // A second click on the active tool's button turns it off and hides the palette.
    Click(dialog, Centre(bar.ButtonRect(CCatchTool::CmdPen)));
    EXPECT_EQ(bar.ActiveTool(), CCaptureCanvas::ToolNone);
    EXPECT_FALSE(dialog.IsPaletteShown());

    Click(dialog, Centre(bar.ButtonRect(CCatchTool::CmdRectangle)));
    Click(dialog, Centre(bar.ButtonRect(CCatchTool::CmdEllipse)));
    EXPECT_EQ(bar.ActiveTool(), CCaptureCanvas::ToolEllipse);
    // After the switch from rectangle to ellipse only one button is checked, so the tool buttons
    // exclude each other.
    int checked = 0;
    for (int i = 0; i < bar.ButtonCount(); ++i)
        checked += bar.Button(i).checked ? 1 : 0;
    EXPECT_EQ(checked, 1);

    // Hot tracking follows the mouse and clears when it leaves the toolbar.
    Mouse(dialog, QEvent::MouseMove, Centre(bar.ButtonRect(CCatchTool::CmdUndo)));
    ASSERT_GE(bar.HotIndex(), 0);
    EXPECT_EQ(bar.Button(bar.HotIndex()).command, CCatchTool::CmdUndo);
    Mouse(dialog, QEvent::MouseMove, QPoint(5, 5));
    // -1 means no button is hot.
    EXPECT_EQ(bar.HotIndex(), -1);
}

TEST_F(CaptureDialogTest, StrokesUndoAndRedoFromTheToolbar)
{
    CScreenSpyDlg dialog(Data().Settings(), Data().Folders(), FakeScreen());
    const CCatchTool& bar = dialog.ToolBar();
    Click(dialog, Centre(bar.ButtonRect(CCatchTool::CmdRectangle)));
    const QRect box(500, 200, 300, 200);
    // A point of the top edge: one pixel wide, drawn through pixel centres, so exactly the colour.
    const QPoint edge(650, 200);
    // The pixel is read before drawing so that undo can be checked against the untouched screen.
    const QRgb before = dialog.Canvas().Image().pixel(edge);
    DragMouse(dialog, box.topLeft(), box.bottomRight());
    const QColor magenta(255, 0, 255);
    // Magenta is the stroke colour from the reset choice, colour index 10.
    EXPECT_EQ(QColor(dialog.Canvas().Image().pixel(edge)), magenta);
    // One drag makes one undo step.
    EXPECT_EQ(dialog.Canvas().UndoCount(), 1);

    Click(dialog, Centre(bar.ButtonRect(CCatchTool::CmdUndo)));
    EXPECT_EQ(dialog.Canvas().Image().pixel(edge), before);
    Click(dialog, Centre(bar.ButtonRect(CCatchTool::CmdRedo)));
    EXPECT_EQ(QColor(dialog.Canvas().Image().pixel(edge)), magenta);
    // The selection itself did not move while drawing.
    EXPECT_EQ(dialog.Selection(), QRect(320, 13, 1280, 1024));
}

TEST_F(CaptureDialogTest, PenWidthAndColourLastForTheRun)
{
    {
        CScreenSpyDlg first(Data().Settings(), Data().Folders(), FakeScreen());
        Click(first, Centre(first.ToolBar().ButtonRect(CCatchTool::CmdPen)));
        // Width index 2 and swatch 3. Both are stored statically as soon as they are clicked.
        Click(first, Centre(first.Palette().WidthRect(2)));
        Click(first, Centre(first.Palette().SwatchRect(3)));
    }
    // The first dialog is already destroyed here, so the choice outlives it.
    EXPECT_EQ(CPenTool::WidthIndex(), 2);
    EXPECT_EQ(CPenTool::ColourIndex(), 3);
    CScreenSpyDlg second(Data().Settings(), Data().Folders(), FakeScreen());
    Click(second, Centre(second.ToolBar().ButtonRect(CCatchTool::CmdPen)));
    DragMouse(second, QPoint(400, 300), QPoint(700, 300));
    // Six pixels wide in navy.
    EXPECT_EQ(QColor(second.Canvas().Image().pixel(550, 298)), QColor(0, 0, 128));
    // Rows 298 and 302 are two pixels either side of the line at y = 300, so both fall inside the
    // stroke.
    EXPECT_EQ(QColor(second.Canvas().Image().pixel(550, 302)), QColor(0, 0, 128));
    CPenTool::ResetChoice();
    EXPECT_EQ(CPenTool::WidthIndex(), 0);
    // The reset restores width index 0 and colour index 10.
    EXPECT_EQ(CPenTool::ColourIndex(), 10);
}

TEST_F(CaptureDialogTest, CancelInAnyWayLeavesNoFileAndAnEmptyPath)
{
    struct Case
    {
        const char* name;
        std::function<void(CScreenSpyDlg&)> drive;
    };
    const Case cases[] = {
        {"right click", [](CScreenSpyDlg& d) { Click(d, d.Selection().center(), Qt::RightButton); }},
        {"Escape",
         [](CScreenSpyDlg& d) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&d, &key);
         }},
        {"toolbar cancel", [](CScreenSpyDlg& d) { Click(d, Centre(d.ToolBar().ButtonRect(CCatchTool::CmdCancel))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-empty start shows that cancelling clears the path and does not just leave it
        // untouched.
        QString path = QStringLiteral("stale");
        EXPECT_FALSE(Run(path, c.drive));
        EXPECT_TRUE(path.isEmpty());
        EXPECT_TRUE(TmpFiles().isEmpty());
    }
}

TEST_F(CaptureDialogTest, SaveWritesTheSelectedAreaAsAJpegInTmp)
{
    struct Case
    {
        const char* name;
        std::function<void(CScreenSpyDlg&)> drive;
    };
    const Case cases[] = {
        {"double click", [](CScreenSpyDlg& d) { DoubleClick(d, d.Selection().center()); }},
        {"toolbar ScreenShare",
         [](CScreenSpyDlg& d) { Click(d, Centre(d.ToolBar().ButtonRect(CCatchTool::CmdSave))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString path;
        ASSERT_TRUE(Run(path, c.drive));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(Data().Folders().Tmp()).absoluteFilePath());
        EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg")));
        QImageReader reader(path);
        // The format is read from the file's content, not from its .jpg name.
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage saved = reader.read();
        // The default 5:4 selection is 1280x1024.
        ASSERT_EQ(saved.size(), QSize(1280, 1024));
        // The flat area of the screen at (800, 400) is at (480, 387) in the selection from (320, 13).
        const QColor pixel(saved.pixel(480 + 100, 387 + 100));
        // A tolerance of 8 allows for JPEG error inside the flat colour area.
        EXPECT_NEAR(pixel.red(), 30, 8);
        EXPECT_NEAR(pixel.green(), 140, 8);
        EXPECT_NEAR(pixel.blue(), 200, 8);
    }
    // Each of the two saves left its own file, so a second save did not overwrite the first.
    EXPECT_EQ(TmpFiles().size(), 2);
}

TEST_F(CaptureDialogTest, AnImageIsAnnotatedCentredOnWhite)
{
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(qRgb(10, 200, 10));
    const QString file = m_folder.FilePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(file, "JPEG"));
    // The photo's path goes in, so the tool annotates the photo instead of the screen.
    QString path = file;
    ASSERT_TRUE(Run(path, [](CScreenSpyDlg& d) {
        EXPECT_EQ(d.SourceSize(), QSize(800, 600));
        // The 800x600 photo gets a 5:4 selection of 800x640, at (1920-800)/2 = 560 and
        // (1080-640)/2 - 15 = 205.
        EXPECT_EQ(d.Selection(), QRect(560, 205, 800, 640));
        // Outside the photo the canvas is white, because the photo is centred on a white page.
        EXPECT_EQ(d.Canvas().Image().pixel(5, 5), qRgb(255, 255, 255));
        d.Save();
    }));
    EXPECT_EQ(QImageReader(path).size(), QSize(800, 640));

    // An image that cannot be read leaves the screen copy and the maximum size.
    const QString broken = m_folder.FilePath(QStringLiteral("broken.jpg"));
    // An empty file, which QImage cannot read.
    QFile(broken).open(QIODevice::WriteOnly);
    path = broken;
    EXPECT_FALSE(Run(path, [](CScreenSpyDlg& d) {
        EXPECT_EQ(d.SourceSize(), QSize());
        // The tool falls back to the screen copy and the default selection.
        EXPECT_EQ(d.Selection(), QRect(320, 13, 1280, 1024));
        // (900, 500) lies in FakeScreen's flat rectangle, so the canvas still shows the screen.
        EXPECT_EQ(d.Canvas().Image().pixel(900, 500), qRgb(30, 140, 200));
        d.reject();
    }));
}

// A photo whose EXIF says "turn a quarter clockwise" is annotated upright: 32 x 64, not 64 x 32.
TEST_F(CaptureDialogTest, APhotoOfOrientation6IsAnnotatedUpright)
{
    QString path = QStringLiteral(QM_SOURCE_DIR "/tests/data/orientation-6.jpg");
    EXPECT_FALSE(Run(path, [](CScreenSpyDlg& d) {
        // The stored 64x32 pixels are turned by their EXIF orientation into 32x64.
        EXPECT_EQ(d.SourceSize(), QSize(32, 64));
        d.reject();
    }));
}

TEST_F(CaptureDialogTest, ABlankScreenGrabIsSaidPlainlyAndAnImageCanBeAnnotatedInstead)
{
    SetScreenGrabber([] {
        QImage black(1920, 1080, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    });
    // No: nothing opens, nothing is pushed.
    CMessageBox::QueueAnswer(QMessageBox::No);
    QString path;
    // Called directly rather than through Run, because no capture dialog should open.
    EXPECT_FALSE(RunScreenCapture(Data().Settings(), Data().Folders(), path));
    // Takes and clears the texts of the message boxes shown so far.
    const QStringList shown = CMessageBox::TakeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("cannot be captured")));
    EXPECT_TRUE(CMessageBox::TakeShownDialogs().isEmpty());

    // Yes: a picture is chosen and opens for annotation.
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(qRgb(10, 200, 10));
    const QString file = m_folder.FilePath(QStringLiteral("chosen.png"));
    ASSERT_TRUE(photo.save(file));
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    // Answers the file chooser by selecting the PNG. Run then queues the capture tool's answer
    // after it.
    CMessageBox::QueueDialogAnswer([file](QDialog& dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        // Set before selectFile, so the selection is made in Qt's own widget dialog.
        chooser->setOption(QFileDialog::DontUseNativeDialog);
        chooser->selectFile(file);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(Run(path, [](CScreenSpyDlg& d) {
        EXPECT_EQ(d.Selection(), QRect(560, 205, 800, 640));
        d.Save();
    }));
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(800, 640));
    // The photo's green survives at the centre of the 800x640 page.
    EXPECT_NEAR(QColor(saved.pixel(400, 320)).green(), 200, 8);
}

// A desktop of one colour is captured like any other: a plain colour, or black while the program's
// window showed in the grab before it was hidden. A session whose grabs show not even that window
// is still said plainly.
TEST_F(CaptureDialogTest, APlainDesktopIsCapturedAndARefusedGrabIsStillSaid)
{
    const auto plain = [](QRgb colour) {
        QImage image(1366, 768, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    // A real window, shown or hidden for each case, to check that capture hides it during the grab
    // and restores it afterwards.
    QMainWindow window;
    window.resize(600, 400);
    struct SCase
    {
        const char* what;
        bool windowShown;
        QImage firstGrab;
        QImage desktop;
        bool refused;
    } cases[] = {
        {"a plain blue desktop", false, QImage(), plain(qRgb(30, 60, 120)), false},
        {"a black desktop, the window in the first grab", true, FakeScreen(QSize(1366, 768)), plain(qRgb(0, 0, 0)),
         false},
        {"a session that gives black grabs", true, plain(qRgb(0, 0, 0)), plain(qRgb(0, 0, 0)), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        window.setVisible(c.windowShown);
        int grabs = 0;
        // Only the first grab, and only while the window is shown, returns firstGrab. Later grabs
        // return the desktop. In the second case the first grab is not black but the rest are, and
        // it is still captured. In the third case every grab is black, so it is refused.
        SetScreenGrabber([&] { return ++grabs == 1 && c.windowShown ? c.firstGrab : c.desktop; });
        if (c.refused)
            CMessageBox::QueueAnswer(QMessageBox::No);
        QString path;
        const bool saved = Run(path, [](CScreenSpyDlg& d) { d.Save(); });
        EXPECT_EQ(saved, !c.refused);
        EXPECT_EQ(CMessageBox::TakeShownTexts().size(), c.refused ? 1 : 0);
        // The capture dialog opens once unless the grab was refused.
        EXPECT_EQ(CMessageBox::TakeShownDialogs().size(), c.refused ? 0 : 1);
        // The window is back once the grab is done.
        EXPECT_EQ(window.isVisible(), c.windowShown);
    }
}

TEST_F(CaptureDialogTest, ATmpFolderThatCannotBeMadeEndsWithAMessageAndNoResult)
{
    // Creating a file at the tmp folder's path keeps the folder from being made there.
    QFile blocker(Data().Folders().Tmp());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // Ok closes the error message about the folder.
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    QString path;
    EXPECT_FALSE(Run(path, [](CScreenSpyDlg& d) { d.Save(); }));
    // On this failure the path stays empty and no file is reported.
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(CMessageBox::TakeShownTexts().size(), 1);
}
