#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

#include <array>

// The geometry of the capture tool as pure functions: the selection locked to blocks of the
// screen-push ratio, its eight handles, dragging, the size label, the toolbar's place and the arrow.
// Rectangles follow QRect's edges (left, top, right, bottom inclusive), so a rectangle being dragged
// past its opposite edge keeps its inverted edges until it is normalised.
class CCaptureGeometry
{
public:
    enum EHandle
    {
        Outside = -1,
        Inside = 0,
        TopLeft = 1,
        Top,
        TopRight,
        Left,
        Right,
        BottomLeft,
        Bottom,
        BottomRight
    };

    // ScreenPushRatio index: 0 = 16:9, 1 = 5:4; any other index gives square blocks.
    struct SLimits
    {
        int ratioIndex = 1;
        int maxWidth = 1920;
        int maxHeight = 1080;
        int unit = 32;
    };

    static constexpr int kHandleSize = 5;
    static constexpr int kLabelHeight = 22;
    // Between the selection's bottom edge and the toolbar.
    static constexpr int kToolbarGap = 2;

    // 16:9 -> 512 x 288, 5:4 -> 160 x 128, else unit x unit.
    static QSize BlockSize(const SLimits& limits);
    // The size the selection starts from, before snapping: the annotated image's size when there is
    // one, else the maximum size, or the screen less 100 pixels when the maximum is wider than that.
    static QSize StartSize(const QSize& screen, const QSize& source, const SLimits& limits);
    // Locks the selection's size to whole blocks within the maximum. `press` and `current` are the
    // mouse points of the drag that ended: when the mouse went right or down, a partial block counts
    // as a whole one. With `centre` the result is centred on the screen, else it keeps left and top.
    static QRect Snap(const QRect& selection, const SLimits& limits, const QPoint& press, const QPoint& current,
                      bool centre, const QSize& screen);
    // The selection when the tool opens: the start size, snapped, no larger than the screen leaves
    // room for with the toolbar (`toolbarHeight` high) under it, the two centred together.
    static QRect InitialSelection(const QSize& screen, const QSize& source, const SLimits& limits, int toolbarHeight);
    // The selection moved back onto the screen, and cut to whole blocks when it is larger than the
    // screen: a part off the screen would reach the camera as white rows.
    static QRect KeepOnScreen(const QRect& selection, const SLimits& limits, const QSize& screen);

    // The eight 5 x 5 hit areas, index 0 for handle 1 (top-left) up to 7 for handle 8 (bottom-right).
    static std::array<QRect, 8> HandleRects(const QRect& selection);
    // Handles are tested from bottom-right back to the inside, as they are drawn on top of each other.
    static int HitTest(const QRect& selection, const QPoint& point);
    // The selection after the mouse moved by `delta` while dragging `handle` (Inside moves it whole).
    static QRect Drag(const QRect& selection, int handle, const QPoint& delta);

    // The "%d x %d" strip: 2 pixels right of the left edge, ending 2 pixels above the top, or
    // inside the top edge when there is no room above.
    static QRect LabelRect(const QRect& selection, int textWidth);
    // The toolbar sits under the selection's right edge; it is kept on the screen when the selection
    // reaches the bottom or the left of the screen.
    static QPoint ToolbarPosition(const QRect& selection, const QSize& toolbar, const QSize& screen);

    // The arrow from the press point (tail) to the mouse point (tip): a head `headSize` long and wide
    // and a shaft narrowing to the tail, six points.
    static QPolygon ArrowPolygon(const QPoint& tail, const QPoint& tip, int headSize);

    // Whether every pixel has one colour (also for a null picture).
    static bool IsOneColour(const QImage& image);
    // Whether a grab of the screen failed, as in a session that refuses it (a null, black or clear
    // picture), rather than showing a desktop of one colour. `withWindows`, when given, was grabbed
    // while the program's own windows were shown at `windows`: a working grab shows them, never
    // as one colour. Without them, only black or clear counts as failed.
    static bool IsFailedGrab(const QImage& desktop, const QImage& withWindows = QImage(),
                             const QList<QRect>& windows = {});
    // The smallest rectangle holding every pixel that differs between two images of one size.
    static QRect ChangedRect(const QImage& before, const QImage& after);
};
