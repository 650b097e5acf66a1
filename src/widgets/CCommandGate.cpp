/*
 * Keeps a limit's state in dynamic properties on the object itself: the reason, the tooltip it had
 * before its first limit, and, for actions, whether the guard is connected.
 */
#include "CCommandGate.h"

#include <QAction>
#include <QWidget>

namespace {
const char* const kReason = "qmRefusal";
const char* const kOwnTip = "qmOwnToolTip";
const char* const kHooked = "qmGateHooked";
} // namespace

QString CCommandGate::Reason(const QObject* object)
{
    return object ? object->property(kReason).toString() : QString();
}

void CCommandGate::Limit(QAction* action, const QString& reason)
{
    // Never limited and still not: the page's own enabling stands.
    if (!action || (reason.isEmpty() && Reason(action).isEmpty()))
        return;
    // The own tooltip is saved only before the first limit, so a second limit cannot store a
    // reason as the own tip.
    if (!action->property(kOwnTip).isValid())
        action->setProperty(kOwnTip, action->toolTip());
    action->setProperty(kReason, reason);
    // Connected once per action, so repeated limits add no duplicate guards; the guard turns off
    // any later enabling while a reason is set.
    if (!action->property(kHooked).toBool()) {
        action->setProperty(kHooked, true);
        QObject::connect(action, &QAction::enabledChanged, action, [action](bool enabled) {
            if (enabled && !Reason(action).isEmpty())
                action->setEnabled(false);
        });
    }
    action->setToolTip(reason.isEmpty() ? action->property(kOwnTip).toString() : reason);
    // The reason is stored first, so lifting a limit with setEnabled(true) passes the guard.
    action->setEnabled(reason.isEmpty());
}

void CCommandGate::Limit(QWidget* widget, const QString& reason)
{
    if (!widget || (reason.isEmpty() && Reason(widget).isEmpty()))
        return;
    if (!widget->property(kOwnTip).isValid())
        widget->setProperty(kOwnTip, widget->toolTip());
    widget->setProperty(kReason, reason);
    widget->setToolTip(reason.isEmpty() ? widget->property(kOwnTip).toString() : reason);
    widget->setEnabled(reason.isEmpty());
}
