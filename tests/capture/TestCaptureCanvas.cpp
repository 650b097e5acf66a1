/*
 * Tests the drawing surface of the capture tool. Strokes begin, move and end on a copy of the
 * screen. Each finished stroke that changes pixels becomes one undo step, and the history holds
 * sixteen. Shapes must be redrawn from the snapshot on every move, so earlier mouse positions
 * leave no trace. A cropped region saves as a JPEG of the crop's size, and the static width,
 * arrow-head and palette tables are pinned by index.
 */
#include "capture/CCaptureCanvas.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A plain picture whose single colour lets the tests tell untouched pixels from drawn ones.
QImage Screen(const QSize& size = QSize(400, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(200, 210, 220));
    return image;
}

// One short pen stroke per call, each at its own row so every stroke changes the picture.
void PenStroke(CCaptureCanvas& canvas, int n)
{
    // Rows 5 pixels apart keep strokes from overlapping, e.g. stroke 3 runs along y = 25 from x =
    // 10 to 60.
    canvas.BeginStroke(CCaptureCanvas::ToolPen, QPoint(10, 10 + 5 * n), 1, Qt::red);
    canvas.MoveStroke(QPoint(60, 10 + 5 * n));
    canvas.EndStroke();
}

// Compares channel by channel within a tolerance, since anti-aliasing and JPEG compression shift
// colours slightly.
bool Near(QRgb a, QColor b, int tolerance = 40)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}
} // namespace

// Seventeen strokes against a sixteen-step history: undoing all sixteen leaves the first stroke in
// place, and redoing all sixteen returns the last picture.
TEST(CaptureCanvas, SeventeenStrokesLeaveSixteenUndoable)
{
    CCaptureCanvas canvas(Screen());
    std::vector<QImage> after;
    for (int i = 0; i < 17; ++i) {
        PenStroke(canvas, i);
        after.push_back(canvas.Image().copy());
    }
    EXPECT_EQ(canvas.UndoCount(), 16);
    for (int i = 0; i < 16; ++i)
        canvas.Undo();
    EXPECT_FALSE(canvas.CanUndo());
    // The first stroke can no longer be taken back.
    EXPECT_EQ(canvas.Image(), after.front());
    EXPECT_EQ(canvas.RedoCount(), 16);
    for (int i = 0; i < 16; ++i)
        canvas.Redo();
    EXPECT_EQ(canvas.Image(), after.back());
}

TEST(CaptureCanvas, UndoAndRedoRestoreThePixelsAndANewStrokeDropsRedo)
{
    const QImage base = Screen();
    CCaptureCanvas canvas(base);
    PenStroke(canvas, 0);
    const QImage one = canvas.Image().copy();
    PenStroke(canvas, 1);
    const QImage two = canvas.Image().copy();
    canvas.Undo();
    EXPECT_EQ(canvas.Image(), one);
    canvas.Undo();
    // Compared in RGB32, the format the canvas holds its image in.
    EXPECT_EQ(canvas.Image(), base.convertToFormat(QImage::Format_RGB32));
    canvas.Redo();
    EXPECT_EQ(canvas.Image(), one);
    EXPECT_TRUE(canvas.CanRedo());

    // A new stroke clears the redo list; the undo count is 2, for the redone first stroke and this
    // one.
    PenStroke(canvas, 5);
    EXPECT_FALSE(canvas.CanRedo());
    EXPECT_EQ(canvas.UndoCount(), 2);
    canvas.Redo(); // nothing left to redo
    // Redo with nothing left leaves the picture as it is, which differs from the state after
    // stroke 1.
    EXPECT_NE(canvas.Image(), two);
}

TEST(CaptureCanvas, AClickThatDrawsNothingAddsNoStep)
{
    CCaptureCanvas canvas(Screen());
    // A press and release at one point with no move draws nothing, so no undo step is recorded.
    canvas.BeginStroke(CCaptureCanvas::ToolArrow, QPoint(50, 50), 0, Qt::red);
    canvas.EndStroke();
    EXPECT_FALSE(canvas.CanUndo());
}

TEST(CaptureCanvas, ShapesAreDrawnFreshFromTheSnapshotWhileTheMouseMoves)
{
    struct Case
    {
        CCaptureCanvas::ETool tool;
        QPoint drawn;   // on the final shape
        QPoint cleared; // on the shape of an earlier mouse position only
    };
    // Each shape is dragged out to (300, 300) and then back to (200, 150). The cleared point lies
    // only on the shape of the larger first drag, and the drawn point lies only on the final
    // shape.
    const Case cases[] = {
        {CCaptureCanvas::ToolRectangle, QPoint(100, 150), QPoint(300, 250)},
        {CCaptureCanvas::ToolEllipse, QPoint(100, 125), QPoint(300, 200)},
        {CCaptureCanvas::ToolArrow, QPoint(182, 141), QPoint(285, 285)},
    };
    const QColor blue(0, 0, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        CCaptureCanvas canvas(Screen());
        // The arrow goes from the press point (tail) to the mouse (tip).
        canvas.BeginStroke(c.tool, QPoint(100, 100), 2, blue);
        canvas.MoveStroke(QPoint(300, 300));
        canvas.MoveStroke(QPoint(200, 150));
        canvas.EndStroke();
        EXPECT_TRUE(Near(canvas.Image().pixel(c.drawn), blue)) << std::hex << canvas.Image().pixel(c.drawn);
        // An exact match: the cleared point must show the untouched screen colour, not a faded
        // trace.
        EXPECT_EQ(canvas.Image().pixel(c.cleared), qRgb(200, 210, 220));
        EXPECT_EQ(canvas.UndoCount(), 1);
    }
}

TEST(CaptureCanvas, PenWidthsHeadsAndPaletteFollowTheirIndex)
{
    EXPECT_EQ(CCaptureCanvas::PenWidth(0), 1);
    EXPECT_EQ(CCaptureCanvas::PenWidth(1), 3);
    EXPECT_EQ(CCaptureCanvas::PenWidth(2), 6);
    EXPECT_EQ(CCaptureCanvas::ArrowHeadSize(2), 40);
    EXPECT_EQ(CCaptureCanvas::PaletteColour(0), QColor(0, 0, 0));
    EXPECT_EQ(CCaptureCanvas::PaletteColour(10), QColor(255, 0, 255));
    EXPECT_EQ(CCaptureCanvas::PaletteColour(14), QColor(192, 192, 192));
}

TEST(CaptureCanvas, SavedJpegHasTheSelectionsSizeAndDecodes)
{
    QTemporaryDir dir;
    QImage screen = Screen(QSize(800, 600));
    for (int y = 100; y < 300; ++y)
        for (int x = 200; x < 360; ++x)
            screen.setPixel(x, y, qRgb(20, 120, 40));
    CCaptureCanvas canvas(screen);
    const QString path = dir.filePath(QStringLiteral("shot.jpg"));
    // The crop lies inside the green block, so its centre (80, 64) must stay green within JPEG
    // error.
    ASSERT_TRUE(canvas.SaveJpeg(QRect(200, 100, 160, 128), path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(160, 128));
    EXPECT_TRUE(Near(saved.pixel(80, 64), QColor(20, 120, 40), 8));
    // 3780 dots per metre is about 96 dots per inch.
    EXPECT_NEAR(saved.dotsPerMeterX(), 3780, 2);

    // A folder that cannot take the file: false, and nothing left behind.
    const QString missing = dir.filePath(QStringLiteral("no/such/shot.jpg"));
    EXPECT_FALSE(canvas.SaveJpeg(QRect(0, 0, 160, 128), missing));
    EXPECT_FALSE(QFile::exists(missing));
    // Only the first file is in the folder, so the failed save left no partial or temporary file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("shot.jpg")});
}
