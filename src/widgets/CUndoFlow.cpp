/*
 * Pairs CLastAction's undo slot with feedback. Offer records an action and, given a notice, adds
 * an Undo button; UndoLast undoes whatever the slot currently holds.
 */
#include "CUndoFlow.h"

#include "core/CLastAction.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"

#include <QPointer>

namespace {
void SayUndone(bool all, const QString& text, QWidget* parent, CNotice* notice)
{
    // A partial undo gets a warning box instead of the notice.
    if (!all) {
        CMessageBox::Warning(parent, CUndoFlow::tr("Some photos could not be put back where they were."));
        return;
    }
    if (notice)
        notice->Show(CUndoFlow::tr("Undone: %1").arg(text), QPixmap(), 4000);
}
} // namespace

bool CUndoFlow::UndoLast(CLastAction& last, QWidget* parent, CNotice* notice)
{
    if (!last.CanUndo())
        return false;
    const QString text = last.Text();
    const bool all = last.Undo();
    SayUndone(all, text, parent, notice);
    return true;
}

int CUndoFlow::Offer(CLastAction& last, const QString& text, std::function<bool()> undo, QWidget* parent,
                     CNotice* notice)
{
    // When the button is pressed, the serial tells whether this action is still the current one.
    const int serial = last.Set(text, undo);
    if (!notice)
        return serial;
    notice->Show(text);
    // QPointer turns a deleted parent or notice into null. last is captured by reference, so it
    // has to outlive the button.
    QPointer<QWidget> owner(parent);
    QPointer<CNotice> said(notice);
    notice->AddButton(tr("Undo"), [&last, serial, text, undo, owner, said] {
        if (last.Current() == serial) {
            UndoLast(last, owner, said);
            return;
        }
        // A later action has replaced this one, so this action's own undo runs directly.
        SayUndone(undo(), text, owner, said);
    });
    return serial;
}
