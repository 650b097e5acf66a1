/*
 * Drives moving photos to another patient. Run asks the patient picker, using Prompt's question
 * unless the caller passes its own, and hands the paths and the chosen patient to the mover. On
 * success it shows the mover's last text on the notice with an Undo button wired to Undo. Undo
 * asks the mover to reverse its last move and reports how that went.
 */
#include "CMoveFlow.h"

#include "core/CPhotoMover.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CPatientPicker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

QString CMoveFlow::Prompt(CPhotoMover& mover, const QStringList& paths)
{
    // owner takes the first non-empty owner met, and one turns false once a later path's owner
    // differs from it, so mixed owners fall back to the question that names nobody.
    QString owner;
    bool one = true;
    for (const QString& path : paths) {
        const QString id = mover.OwnerOf(path);
        if (owner.isEmpty())
            owner = id;
        one = one && id == owner;
    }
    const int count = int(paths.size());
    if (owner.isEmpty() || !one)
        return tr("Move %n photo(s) to which patient?", nullptr, count);
    return tr("Move %n photo(s) of %1 to which patient?", nullptr, count).arg(mover.PatientLabel(owner));
}

bool CMoveFlow::Run(CPhotoMover& mover, CADODatabase& db, const QStringList& paths, QWidget* parent, CNotice* notice,
                    const QString& prompt)
{
    if (paths.isEmpty())
        return false;
    const std::optional<QString> chosen = CPatientPicker::Choose(
        db, tr("Move to another patient"), prompt.isEmpty() ? Prompt(mover, paths) : prompt, true, parent);
    if (!chosen)
        return false;
    QString error;
    if (!mover.Move(paths, *chosen, &error)) {
        CMessageBox::Warning(parent, error);
        return false;
    }
    if (notice) {
        notice->Show(mover.LastText());
        // The notice may be destroyed before Undo is clicked; the QPointer then yields null, and
        // Undo skips the notice.
        QPointer<CNotice> guard(notice);
        notice->AddButton(tr("Undo"), [&mover, parent, guard] { Undo(mover, parent, guard); });
    }
    return true;
}

bool CMoveFlow::Undo(CPhotoMover& mover, QWidget* parent, CNotice* notice)
{
    if (!mover.CanUndo())
        return false;
    // Read before mover.Undo() is called, so the message uses the mover's text as it stood for the
    // move.
    const QString text = mover.LastText();
    if (!mover.Undo()) {
        CMessageBox::Warning(parent, tr("Some photos could not be put back where they were."));
        return false;
    }
    if (notice)
        notice->Show(tr("Undone: %1").arg(text), QPixmap(), 4000);
    return true;
}
