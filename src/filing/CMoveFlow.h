#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class CADODatabase;
class CNotice;
class CPhotoMover;
class QWidget;

// "Move to another patient...": asks which patient (or none) the photos go to, naming whose they
// are now, moves them and says so on `notice` with Undo.
class CMoveFlow
{
    Q_DECLARE_TR_FUNCTIONS(CMoveFlow)

public:
    // The question the patient picker asks for `paths`.
    static QString Prompt(CPhotoMover& mover, const QStringList& paths);
    // False when nothing moved (cancelled, or nothing could). `prompt` replaces the usual question
    // (a whole day's, naming the day).
    static bool Run(CPhotoMover& mover, CADODatabase& db, const QStringList& paths, QWidget* parent, CNotice* notice,
                    const QString& prompt = QString());
    // Undoes the last move and says so on `notice`; false when there was none.
    static bool Undo(CPhotoMover& mover, QWidget* parent, CNotice* notice);
};
