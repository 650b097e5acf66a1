#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps every window of the program on its screen: when a window is shown, it is made no larger than
// the screen's free area (less its frame) and moved into that area. A dialog laid out for a large
// screen stays usable on a laptop of 1366 x 768 with a panel and a title bar; the user may still
// enlarge it.
class CScreenFit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CScreenFit)

public:
    // Watches every window of the application from now on (once; later calls do nothing).
    static void Install();

    // What a frame takes around a window not shown yet: the window system tells only once it is.
    static constexpr QMargins kFrameGuess{4, 32, 4, 4};

    // The window's geometry (without frame) fitted into `available`: size at most what the area
    // leaves around `frame` but never below `minimum`, position moved in as far as it goes.
    static QRect Fit(const QRect& geometry, const QSize& minimum, const QMargins& frame, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CScreenFit() = default;
    static void FitWindow(QWidget* window);
};
