/*
 * Builds the actions the viewer windows share through one helper that takes its icon from the
 * viewer's resource set, installs every given key and names the first key in the tooltip. The
 * order of keys in each list matters: the first one is the key users see.
 */
#include "CViewerActions.h"

#include <QAction>
#include <QKeySequence>

namespace {
QAction* Make(QObject* parent, const QString& icon, const QString& text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(CViewerActions::Icon(icon), text, parent);
    action->setShortcuts(keys);
    // With no keys no tooltip is set; otherwise only the first key is named, so Fit shows Ctrl+0
    // and not the bare 0.
    if (!keys.isEmpty())
        action->setToolTip(QStringLiteral("%1 (%2)").arg(text, keys.first().toString(QKeySequence::NativeText)));
    return action;
}
} // namespace

QIcon CViewerActions::Icon(const QString& name)
{
    // The resource set must be registered before the first icon is loaded; the function-local
    // static runs this once, on the first call.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(viewer);
        return true;
    }();
    Q_UNUSED(loaded);
    return QIcon(QStringLiteral(":/viewer/%1.svg").arg(name));
}

QAction* CViewerActions::Fit(QObject* parent)
{
    return Make(parent, QStringLiteral("fit"), tr("Fit to window"),
                {QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::Key_0)});
}

QAction* CViewerActions::ActualSize(QObject* parent)
{
    return Make(parent, QStringLiteral("actual-size"), tr("100 %"),
                {QKeySequence(Qt::CTRL | Qt::Key_1), QKeySequence(Qt::Key_1)});
}

QAction* CViewerActions::ZoomIn(QObject* parent)
{
    // Equal sits beside Plus so that zoom in also works without Shift where + and = share a key.
    return Make(parent, QStringLiteral("zoom-in"), tr("Zoom in"),
                {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)});
}

QAction* CViewerActions::ZoomOut(QObject* parent)
{
    return Make(parent, QStringLiteral("zoom-out"), tr("Zoom out"),
                {QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)});
}

QAction* CViewerActions::FullScreen(QObject* parent)
{
    return Make(parent, QStringLiteral("full-screen"), tr("Full screen"), {QKeySequence(Qt::Key_F11)});
}
