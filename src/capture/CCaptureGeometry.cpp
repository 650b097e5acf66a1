/*
 * Pure geometry for the capture dialog, with no state. Selections are sized in whole blocks of the
 * chosen aspect ratio within the limits. InitialSelection and KeepOnScreen both reuse Snap.
 * Handles, hit tests and drags let the user edit the selection. Also computes where the label and
 * toolbar sit, the arrow polygon, whether a screen grab failed, and the pixel area a stroke
 * changed.
 */
#include "CCaptureGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

QSize CCaptureGeometry::BlockSize(const SLimits& limits)
{
    // Index 0 is 16:9, index 1 is 5:4, and any other index is square. Unit 10 with index 0 gives
    // 160x90.
    switch (limits.ratioIndex) {
    case 0:
        return QSize(16 * limits.unit, 9 * limits.unit);
    case 1:
        return QSize(5 * limits.unit, 4 * limits.unit);
    default:
        return QSize(limits.unit, limits.unit);
    }
}

QSize CCaptureGeometry::StartSize(const QSize& screen, const QSize& source, const SLimits& limits)
{
    // A given image keeps its own size. It is snapped later.
    if (source.width() > 0 && source.height() > 0)
        return source;
    // The screen with a 100-pixel margin is used unless the limits are the tighter bound. With a
    // 1920x1080 screen, limits of 1600 wide give the limits; limits of 4000 give 1820x980.
    if (limits.maxWidth < screen.width() + 100)
        return QSize(limits.maxWidth, limits.maxHeight);
    return QSize(screen.width() - 100, screen.height() - 100);
}

QRect CCaptureGeometry::Snap(const QRect& selection, const SLimits& limits, const QPoint& press, const QPoint& current,
                             bool centre, const QSize& screen)
{
    // Width is clamped to between one block and maxWidth, then rounded to whole blocks, and the
    // height follows from the block count. With block 160x90 and maxWidth 1600, a growing drag to
    // 500 gives 640x360. A shrinking drag to 500 gives 480x270.
    const QSize block = BlockSize(limits);
    int w = selection.width();
    if (w > limits.maxWidth)
        w = limits.maxWidth;
    else if (w < block.width())
        w = block.width();
    if (w % block.width() != 0) {
        w = w / block.width() * block.width();
        // Growing means the pointer is right of or below the press. Then the width rounds up a
        // block, if there is room; otherwise it rounds down.
        const bool grew = current.x() > press.x() || current.y() > press.y();
        if (grew && w + block.width() <= limits.maxWidth)
            w += block.width();
    }
    int h = w / block.width() * block.height();
    // If the height overflows, it is cut to whole blocks and the width follows it. With maxHeight
    // 300: h = 270, w = 480.
    if (h > limits.maxHeight) {
        h = limits.maxHeight / block.height() * block.height();
        w = h / block.height() * block.width();
    }
    // A centred selection ignores the original position.
    if (centre)
        return QRect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
    return QRect(selection.left(), selection.top(), w, h);
}

namespace {
// The limits cut to `room`, but never below one block.
CCaptureGeometry::SLimits Within(const CCaptureGeometry::SLimits& limits, const QSize& room)
{
    // The limits are cut to the room but never below one block, so Snap always has at least one
    // block to give.
    const QSize block = CCaptureGeometry::BlockSize(limits);
    CCaptureGeometry::SLimits fit = limits;
    fit.maxWidth = std::max(block.width(), std::min(limits.maxWidth, room.width()));
    fit.maxHeight = std::max(block.height(), std::min(limits.maxHeight, room.height()));
    return fit;
}
} // namespace

QRect CCaptureGeometry::InitialSelection(const QSize& screen, const QSize& source, const SLimits& limits,
                                         int toolbarHeight)
{
    // Room is reserved below the selection for the toolbar and its gap.
    const int below = std::max(0, toolbarHeight) + kToolbarGap;
    const SLimits fit = Within(limits, QSize(screen.width(), screen.height() - below));
    const QSize start = StartSize(screen, source, limits);
    // Press and current are equal, so nothing counts as growing and the start size rounds down to
    // whole blocks.
    const QRect snapped = Snap(QRect(QPoint(0, 0), start), fit, QPoint(), QPoint(), false, screen);
    const int left = (screen.width() - snapped.width()) / 2;
    // Centred in the space above the toolbar room, and never above the screen top.
    const int top = std::max(0, (screen.height() - snapped.height() - below) / 2);
    return QRect(left, top, snapped.width(), snapped.height());
}

QRect CCaptureGeometry::KeepOnScreen(const QRect& selection, const SLimits& limits, const QSize& screen)
{
    QRect rect = selection.normalized();
    // Snap runs only when the selection is larger than the screen; a smaller one keeps its size
    // and is only moved.
    if (rect.width() > screen.width() || rect.height() > screen.height())
        rect = Snap(rect, Within(limits, screen), QPoint(), QPoint(), false, screen);
    // The clamp range stays at least zero, so a selection as wide as the screen pins to the left
    // edge.
    rect.moveLeft(std::clamp(rect.left(), 0, std::max(0, screen.width() - rect.width())));
    rect.moveTop(std::clamp(rect.top(), 0, std::max(0, screen.height() - rect.height())));
    return rect;
}

std::array<QRect, 8> CCaptureGeometry::HandleRects(const QRect& selection)
{
    // Edges as the picture sees them: right and bottom one past the last pixel.
    const int left = selection.left();
    const int top = selection.top();
    // This differs from QRect::right(), which is the last pixel (left + width - 1).
    const int right = selection.left() + selection.width();
    const int bottom = selection.top() + selection.height();
    const int midX = left + selection.width() / 2;
    const int midY = top + selection.height() / 2;
    const int half = kHandleSize / 2;
    auto at = [half](int x, int y) { return QRect(x - half, y - half, kHandleSize, kHandleSize); };
    // HitTest returns index + 1, so this order must match the handle numbers that Drag switches
    // on.
    return {at(left, top),   at(midX, top),    at(right, top),   at(left, midY),
            at(right, midY), at(left, bottom), at(midX, bottom), at(right, bottom)};
}

int CCaptureGeometry::HitTest(const QRect& selection, const QPoint& point)
{
    if (selection.width() <= 0 || selection.height() <= 0)
        return Outside;
    const std::array<QRect, 8> handles = HandleRects(selection);
    // The last handle is checked first, so on a tiny selection, where handles overlap, the bottom
    // and right handles win.
    for (int i = 7; i >= 0; --i) {
        if (handles[static_cast<size_t>(i)].contains(point))
            return i + 1;
    }
    // Outside the handles, a point inside the selection moves it; anything else is Outside.
    return selection.contains(point) ? Inside : Outside;
}

QRect CCaptureGeometry::Drag(const QRect& selection, int handle, const QPoint& delta)
{
    const int dx = delta.x();
    const int dy = delta.y();
    switch (handle) {
    case Inside:
        // Inside moves the whole selection without resizing it.
        return selection.translated(dx, dy);
    case TopLeft:
        // adjusted moves only the given edges. Dragging past the opposite edge gives an inverted
        // rect, left for later normalisation.
        return selection.adjusted(dx, dy, 0, 0);
    case Top:
        return selection.adjusted(0, dy, 0, 0);
    case TopRight:
        return selection.adjusted(0, dy, dx, 0);
    case Left:
        return selection.adjusted(dx, 0, 0, 0);
    case Right:
        return selection.adjusted(0, 0, dx, 0);
    case BottomLeft:
        return selection.adjusted(dx, 0, 0, dy);
    case Bottom:
        return selection.adjusted(0, 0, 0, dy);
    case BottomRight:
        return selection.adjusted(0, 0, dx, dy);
    default:
        return selection;
    }
}

QRect CCaptureGeometry::LabelRect(const QRect& selection, int textWidth)
{
    // Five pixels are added to the text width as padding.
    const int width = textWidth + 5;
    // The label goes above the selection when there is room, or else just inside its top edge.
    if (selection.top() >= kLabelHeight + 2)
        return QRect(selection.left() + 2, selection.top() - kLabelHeight - 2, width, kLabelHeight);
    return QRect(selection.left() + 2, selection.top() + 2, width, kLabelHeight);
}

QPoint CCaptureGeometry::ToolbarPosition(const QRect& selection, const QSize& toolbar, const QSize& screen)
{
    int x = selection.left() + selection.width() - toolbar.width();
    int y = selection.top() + selection.height() + kToolbarGap;
    // Under the selection it would leave the screen: inside its bottom edge instead.
    if (y + toolbar.height() > screen.height())
        y = std::max(0, selection.top() + selection.height() - toolbar.height() - kToolbarGap);
    // Right-aligned to the selection, then kept within the screen's width.
    x = std::clamp(x, 0, std::max(0, screen.width() - toolbar.width()));
    return QPoint(x, y);
}

QPolygon CCaptureGeometry::ArrowPolygon(const QPoint& tail, const QPoint& tip, int headSize)
{
    const double u = headSize;
    // theta points from the tip back toward the tail, so (c, s) is the unit shaft direction and
    // (sx, sy) the perpendicular to it.
    const double theta = std::atan2(double(tail.y() - tip.y()), double(tail.x() - tip.x()));
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Offsets from the tip, truncated toward zero to whole pixels.
    auto point = [&tip](double dx, double dy) {
        return tip + QPoint(static_cast<int>(std::trunc(dx)), static_cast<int>(std::trunc(dy)));
    };
    // (bx, by) is the base of the head, u pixels from the tip along the shaft.
    const double bx = u * c;
    const double by = u * s;
    const double sx = -s;
    const double sy = c;
    QPolygon polygon;
    // The outline runs: tip, outer barb, inner shoulder, tail, the other shoulder, the other barb.
    // The head is u wide and the shaft narrows from u/2 to a point at the tail. Tip (0,0), tail
    // (100,0), u 20 give (0,0), (20,10), (20,5), (100,0), (20,-5), (20,-10).
    polygon << tip << point(bx + u / 2 * sx, by + u / 2 * sy) << point(bx + u / 4 * sx, by + u / 4 * sy) << tail
            << point(bx - u / 4 * sx, by - u / 4 * sy) << point(bx - u / 2 * sx, by - u / 2 * sy);
    return polygon;
}

bool CCaptureGeometry::IsOneColour(const QImage& image)
{
    // An empty or null image counts as one colour.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Every pixel is compared with the top-left one; the first difference ends the scan.
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

bool CCaptureGeometry::IsFailedGrab(const QImage& desktop, const QImage& withWindows, const QList<QRect>& windows)
{
    if (desktop.isNull() || desktop.width() <= 0 || desktop.height() <= 0)
        return true;
    // A varied desktop is taken as a real grab.
    if (!IsOneColour(desktop))
        return false;
    // Every visible window area also being uniform means the grab failed. A varied one shows grabs
    // work.
    if (!withWindows.isNull() && !windows.isEmpty()) {
        for (const QRect& window : windows) {
            const QRect shown = window.intersected(withWindows.rect());
            if (!shown.isEmpty() && !IsOneColour(withWindows.copy(shown)))
                return false; // grabs work: the desktop is plainly one colour
        }
        return true;
    }
    const QRgb colour = desktop.convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
    // With no windows to check, a transparent or black uniform picture counts as failed; any other
    // colour is taken as a plain desktop.
    return qAlpha(colour) == 0 || (qRed(colour) == 0 && qGreen(colour) == 0 && qBlue(colour) == 0);
}

QRect CCaptureGeometry::ChangedRect(const QImage& before, const QImage& after)
{
    // Different size or format: the whole picture counts as changed.
    if (before.size() != after.size() || before.format() != after.format())
        return QRect(QPoint(0, 0), after.size());
    const int bytes = before.bytesPerLine();
    // Bytes per pixel; a format under eight bits per pixel gives 0 and falls back to the whole
    // picture.
    const int depth = before.depth() / 8;
    if (depth <= 0)
        return QRect(QPoint(0, 0), after.size());
    int left = after.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < after.height(); ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = after.constScanLine(y);
        // Only the pixel bytes are compared; the padding at a line's end is ignored.
        const int used = std::min(bytes, after.width() * depth);
        if (std::memcmp(a, b, static_cast<size_t>(used)) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        // The first differing pixel from the left, and below it the first from the right, widen
        // the box for this line.
        for (int x = 0; x < after.width(); ++x) {
            if (std::memcmp(a + x * depth, b + x * depth, static_cast<size_t>(depth)) != 0) {
                left = std::min(left, x);
                break;
            }
        }
        for (int x = after.width() - 1; x >= 0; --x) {
            if (std::memcmp(a + x * depth, b + x * depth, static_cast<size_t>(depth)) != 0) {
                right = std::max(right, x);
                break;
            }
        }
    }
    // No line differed: the empty rect tells EndStroke to add no step.
    if (top < 0)
        return QRect();
    // The two-point QRect constructor includes both corners, so right and bottom are the last
    // changed pixels.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
