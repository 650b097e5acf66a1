/*
 * Installs one application-wide event filter that, whenever a top-level window is shown, shrinks
 * it to its screen's free area and moves it inside. Fit does the pure geometry, and FitWindow
 * gathers the frame, minimum size and screen that Fit needs.
 */
#include "CScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CScreenFit::Install()
{
    // The first call made while an application exists creates the filter, parented to qApp so that
    // it is deleted with it. Calls made before qApp exists do nothing, so a later call still
    // works.
    static CScreenFit* s_filter = nullptr;
    if (s_filter || !qApp)
        return;
    s_filter = new CScreenFit;
    s_filter->setParent(qApp);
    qApp->installEventFilter(s_filter);
}

QRect CScreenFit::Fit(const QRect& geometry, const QSize& minimum, const QMargins& frame, const QRect& available)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    // The minimum wins over the room: a window whose minimum is larger than the free area stays at
    // its minimum.
    const QSize size = geometry.size().boundedTo(room).expandedTo(minimum);
    // The frame's top left corner, kept inside the area (the title bar first, where both cannot be).
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    // The upper bound is kept at least at the lower one, as std::clamp requires, so an oversized
    // window sits at the area's left and top edge. Example: area 1366 x 728 at 0,0, frame 4,32,4,4
    // and geometry 1600 x 900 at 100,50 give size 1358 x 692 at top left 4,32.
    const int x = std::clamp(geometry.left() - frame.left(), available.left(),
                             std::max(available.left(), available.left() + available.width() - outerWidth));
    const int y = std::clamp(geometry.top() - frame.top(), available.top(),
                             std::max(available.top(), available.top() + available.height() - outerHeight));
    return QRect(QPoint(x + frame.left(), y + frame.top()), size);
}

bool CScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            FitWindow(widget);
    }
    return QObject::eventFilter(watched, event);
}

void CScreenFit::FitWindow(QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    // Transient windows, and windows that are full screen, maximized or minimized, keep the
    // geometry their type or state gives them.
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return;
    if (window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    QMargins frame;
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
        // Not shown before: the window system has not said yet; take at least a common title bar.
        frame = QMargins(std::max(frame.left(), kFrameGuess.left()), std::max(frame.top(), kFrameGuess.top()),
                         std::max(frame.right(), kFrameGuess.right()), std::max(frame.bottom(), kFrameGuess.bottom()));
    }
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QRect fitted = Fit(window->geometry(), minimum, frame, screen->availableGeometry());
    if (fitted.size() != window->size())
        window->resize(fitted.size());
    if (fitted.topLeft() != window->geometry().topLeft())
        window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}
