#include "capture/CCaptureGeometry.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {
using G = CCaptureGeometry;

G::SLimits Limits(int ratio, int maxWidth = 1920, int maxHeight = 1080)
{
    G::SLimits limits;
    limits.ratioIndex = ratio;
    limits.maxWidth = maxWidth;
    limits.maxHeight = maxHeight;
    return limits;
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()).toStdString();
}
} // namespace

TEST(CaptureGeometry, BlocksFollowTheScreenPushRatio)
{
    EXPECT_EQ(G::BlockSize(Limits(0)), QSize(512, 288));
    EXPECT_EQ(G::BlockSize(Limits(1)), QSize(160, 128));
    EXPECT_EQ(G::BlockSize(Limits(7)), QSize(32, 32));
}

// The largest area of whole blocks that fits with the toolbar under it, the two centred together.
TEST(CaptureGeometry, InitialSelectionIsTheLargestWholeBlockAreaThatFitsWithItsToolbar)
{
    constexpr int kToolbar = 28;
    struct Case
    {
        const char* name;
        QSize screen;
        QSize source;
        G::SLimits limits;
        QRect expected;
    };
    const Case cases[] = {
        {"16:9 on 1920x1080", {1920, 1080}, {}, Limits(0), {192, 93, 1536, 864}},
        {"5:4 on 1920x1080", {1920, 1080}, {}, Limits(1), {320, 13, 1280, 1024}},
        {"5:4 over an 800x600 image", {1920, 1080}, {800, 600}, Limits(1), {560, 205, 800, 640}},
        {"square blocks", {1920, 1080}, {}, Limits(2), {448, 13, 1024, 1024}},
        // The maximum is wider than the screen: the screen less 100 pixels is the start.
        {"16:9 on a small screen", {1280, 720}, {}, Limits(0), {128, 57, 1024, 576}},
        // Laptop screens: the start is cut to what fits above the toolbar.
        {"5:4 on 1366x768", {1366, 768}, {}, Limits(1), {283, 49, 800, 640}},
        {"16:9 on 1366x768", {1366, 768}, {}, Limits(0), {171, 81, 1024, 576}},
        {"5:4 on 1280x800", {1280, 800}, {}, Limits(1), {160, 1, 960, 768}},
        {"5:4 on 1600x1000", {1600, 1000}, {}, Limits(1), {240, 37, 1120, 896}},
        {"5:4 over a photo larger than the screen", {1366, 768}, {4000, 3000}, Limits(1), {283, 49, 800, 640}},
        // An image narrower than one block still gives one block.
        {"tiny image", {1920, 1080}, {100, 80}, Limits(1), {880, 461, 160, 128}},
        // A lower maximum height trims the width with it.
        {"short maximum", {1920, 1080}, {}, Limits(1, 1920, 600), {640, 269, 640, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect selection = G::InitialSelection(c.screen, c.source, c.limits, kToolbar);
        EXPECT_EQ(Text(selection), Text(c.expected));
        EXPECT_TRUE(QRect(QPoint(0, 0), c.screen).contains(selection));
        const QPoint bar = G::ToolbarPosition(selection, QSize(300, kToolbar), c.screen);
        EXPECT_EQ(bar.y(), selection.top() + selection.height() + G::kToolbarGap);
        EXPECT_LE(bar.y() + kToolbar, c.screen.height());
    }
}

// A selection dragged partly off the screen comes back whole; one larger than the screen is cut to
// whole blocks: the camera never gets rows the screen did not have.
TEST(CaptureGeometry, KeepOnScreenMovesBackAndCutsToWholeBlocks)
{
    const QSize screen(1366, 768);
    EXPECT_EQ(Text(G::KeepOnScreen({-50, 600, 800, 640}, Limits(1), screen)), Text({0, 128, 800, 640}));
    EXPECT_EQ(Text(G::KeepOnScreen({700, -20, 800, 640}, Limits(1), screen)), Text({566, 0, 800, 640}));
    EXPECT_EQ(Text(G::KeepOnScreen({10, 10, 1120, 896}, Limits(1), screen)), Text({10, 0, 960, 768}));
    EXPECT_EQ(Text(G::KeepOnScreen({100, 50, 800, 640}, Limits(1), screen)), Text({100, 50, 800, 640}));
}

TEST(CaptureGeometry, HandleDragsGrowAndShrinkByWholeBlocksWithinTheMaximum)
{
    struct Case
    {
        const char* name;
        G::SLimits limits;
        QRect start;
        int handle;
        QPoint delta;
        QRect expected;
    };
    const QRect five(100, 100, 640, 512); // four 5:4 blocks
    const Case cases[] = {
        {"right handle out grows a block", Limits(1), five, G::Right, {10, 0}, {100, 100, 800, 640}},
        {"right handle in shrinks a block", Limits(1), five, G::Right, {-10, 0}, {100, 100, 480, 384}},
        {"corner out grows a block", Limits(1), five, G::BottomRight, {10, 10}, {100, 100, 800, 640}},
        {"bottom alone: the height follows the width", Limits(1), five, G::Bottom, {0, 40}, {100, 100, 640, 512}},
        {"left handle out: the mouse went left, so it rounds down",
         Limits(1),
         five,
         G::Left,
         {-10, 0},
         {90, 100, 640, 512}},
        // Right or down counts as growing whichever handle moved: a partial block becomes a whole one.
        {"top-left in keeps the new corner", Limits(1), five, G::TopLeft, {20, 20}, {120, 120, 640, 512}},
        {"a whole block more is taken as it is", Limits(1), five, G::Right, {160, 0}, {100, 100, 800, 640}},
        {"never below one block", Limits(1), five, G::Right, {-600, 0}, {100, 100, 160, 128}},
        {"16:9 grows to the next block", Limits(0), {0, 0, 1024, 576}, G::Right, {10, 0}, {0, 0, 1536, 864}},
        {"16:9 cannot grow past the maximum width", Limits(0), {0, 0, 1536, 864}, G::Right, {10, 0}, {0, 0, 1536, 864}},
        {"too high for the maximum: cut to whole block heights",
         Limits(1),
         {0, 0, 1280, 1024},
         G::Right,
         {10, 0},
         {0, 0, 1280, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint press = G::HandleRects(c.start)[static_cast<size_t>(c.handle - 1)].center();
        const QRect dragged = G::Drag(c.start, c.handle, c.delta);
        const QRect snapped = G::Snap(dragged, c.limits, press, press + c.delta, false, QSize(1920, 1080));
        EXPECT_EQ(Text(snapped.normalized()), Text(c.expected));
    }
}

TEST(CaptureGeometry, MovingNeverChangesTheSize)
{
    const QRect start(300, 200, 800, 640);
    const QPoint deltas[] = {{5, 0}, {-300, -200}, {1000, 900}, {-1, 1}};
    QRect rect = start;
    for (const QPoint& delta : deltas) {
        rect = G::Drag(rect, G::Inside, delta);
        EXPECT_EQ(rect.size(), start.size());
    }
    EXPECT_EQ(rect.topLeft(), start.topLeft() + QPoint(704, 701));
}

TEST(CaptureGeometry, HitTestFindsHandlesBeforeTheInside)
{
    const QRect sel(100, 100, 200, 100);
    const QPoint points[] = {{100, 100}, {200, 100}, {300, 100}, {100, 150},
                             {300, 150}, {100, 200}, {200, 200}, {300, 200}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(G::HitTest(sel, points[i]), i + 1);
        EXPECT_EQ(G::HitTest(sel, points[i] + QPoint(2, -2)), i + 1);
    }
    EXPECT_EQ(G::HitTest(sel, {150, 130}), G::Inside);
    EXPECT_EQ(G::HitTest(sel, {50, 50}), G::Outside);
    EXPECT_EQ(G::HitTest(QRect(), {0, 0}), G::Outside);
    // Handles of a tiny selection overlap: the last one drawn wins.
    EXPECT_EQ(G::HitTest(QRect(10, 10, 2, 2), {11, 11}), G::BottomRight);
}

TEST(CaptureGeometry, LabelAndToolbarStayOnTheScreen)
{
    EXPECT_EQ(G::LabelRect(QRect(100, 100, 400, 300), 60), QRect(102, 76, 65, 22));
    EXPECT_EQ(G::LabelRect(QRect(100, 10, 400, 300), 60), QRect(102, 12, 65, 22));
    const QSize screen(1920, 1080);
    const QSize bar(300, 28);
    EXPECT_EQ(G::ToolbarPosition(QRect(100, 100, 800, 640), bar, screen), QPoint(600, 742));
    // At the bottom of the screen it moves inside the selection.
    EXPECT_EQ(G::ToolbarPosition(QRect(100, 440, 800, 640), bar, screen), QPoint(600, 1050));
    // A selection narrower than the toolbar at the left edge.
    EXPECT_EQ(G::ToolbarPosition(QRect(0, 0, 160, 128), bar, screen), QPoint(0, 130));
}

TEST(CaptureGeometry, ArrowHeadIsAsLongAndWideAsItsSizeWithOffsetsTruncatedTowardZero)
{
    // Pointing right: sin(pi) is not quite 0, so -9.999... on one side truncates to -9.
    const QPolygon flat = G::ArrowPolygon(QPoint(0, 0), QPoint(100, 0), 20);
    EXPECT_EQ(flat,
              QPolygon({QPoint(100, 0), QPoint(80, -9), QPoint(80, -4), QPoint(0, 0), QPoint(80, 5), QPoint(80, 10)}));
    // Diagonal: the offsets -3.54 and -10.61 become -3 and -10, not -4 and -11.
    const QPolygon diagonal = G::ArrowPolygon(QPoint(0, 0), QPoint(10, 10), 10);
    EXPECT_EQ(diagonal,
              QPolygon({QPoint(10, 10), QPoint(7, 0), QPoint(5, 2), QPoint(0, 0), QPoint(2, 5), QPoint(0, 7)}));
}

// A refused grab (null, black, clear) is told from a desktop of one colour: by the program's own
// windows in a grab taken while they were shown, or else by the colour itself.
TEST(CaptureGeometry, AFailedGrabIsToldFromAPlainDesktop)
{
    const auto filled = [](QRgb colour) {
        QImage image(64, 48, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    };
    QImage windowShown = filled(qRgb(0, 0, 0));
    QPainter(&windowShown).fillRect(QRect(10, 10, 20, 10), Qt::white);
    const QImage varied = windowShown;
    const QList<QRect> window{QRect(5, 5, 30, 20)};
    struct SCase
    {
        const char* what;
        QImage desktop;
        QImage withWindows;
        QList<QRect> windows;
        bool failed;
    } cases[] = {
        {"null", QImage(), QImage(), {}, true},
        {"a desktop with things on it", varied, QImage(), {}, false},
        {"plain blue, nothing to tell by", filled(qRgb(30, 60, 120)), QImage(), {}, false},
        {"plain black, nothing to tell by", filled(qRgb(0, 0, 0)), QImage(), {}, true},
        {"clear", filled(qRgba(0, 0, 0, 0)), QImage(), {}, true},
        {"plain black, the window showed in the first grab", filled(qRgb(0, 0, 0)), windowShown, window, false},
        {"plain blue, the window did not show", filled(qRgb(30, 60, 120)), filled(qRgb(0, 0, 0)), window, true},
        {"the window off the grab", filled(qRgb(0, 0, 0)), windowShown, {QRect(100, 100, 10, 10)}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(G::IsFailedGrab(c.desktop, c.withWindows, c.windows), c.failed);
    }
    QImage almost = filled(qRgb(0, 0, 0));
    EXPECT_TRUE(G::IsOneColour(almost));
    almost.setPixel(63, 47, qRgb(1, 0, 0));
    EXPECT_FALSE(G::IsOneColour(almost));
}

TEST(CaptureGeometry, ChangedRectBoundsEveryChangedPixel)
{
    QImage before(100, 80, QImage::Format_RGB32);
    before.fill(Qt::white);
    QImage after = before.copy();
    EXPECT_TRUE(G::ChangedRect(before, after).isEmpty());
    after.setPixel(10, 70, qRgb(0, 0, 0));
    after.setPixel(90, 5, qRgb(0, 0, 0));
    EXPECT_EQ(G::ChangedRect(before, after), QRect(QPoint(10, 5), QPoint(90, 70)));
}
