#pragma once

#include <QString>

class QAction;
class QObject;
class QWidget;

// Keeps a command the user may not use disabled, with a tooltip that says why; the page's own
// enabling (by selection) cannot turn it on again while the reason stands.
class CCommandGate
{
public:
    // An empty `reason` lifts a limit: the action is enabled and gets its own tooltip back (one that
    // was never limited is left alone).
    static void Limit(QAction* action, const QString& reason);
    static void Limit(QWidget* widget, const QString& reason);
    // The reason set on an action or widget; empty when it is not limited.
    static QString Reason(const QObject* object);
};
