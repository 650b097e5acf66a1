#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class CLastAction;
class CNotice;
class QWidget;

// Ctrl+Z and the notices' Undo as every window does them: what was done last is remembered in the
// program's one CLastAction, and taking it back is said on the window's notice.
class CUndoFlow
{
    Q_DECLARE_TR_FUNCTIONS(CUndoFlow)

public:
    // Takes back the program's last action and says so on `notice` (a warning on `parent` when not
    // everything came back); false when there was nothing to take back.
    static bool UndoLast(CLastAction& last, QWidget* parent, CNotice* notice);
    // Remembers `undo` as the last action and shows `text` on `notice` with Undo. The button takes
    // this action back even when another was done since (then that one stays the last).
    static int Offer(CLastAction& last, const QString& text, std::function<bool()> undo, QWidget* parent,
                     CNotice* notice);
};
