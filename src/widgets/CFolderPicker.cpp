/*
 * Wraps the desktop's folder dialog behind a process-wide seam: each call records
 * "title|initialFolder", then returns a queued answer, if any, instead of showing the dialog.
 */
#include "CFolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QQueue>
#include <QStringList>

#include <utility>

namespace {
struct SSeam
{
    QQueue<QString> answers;
    QStringList shown;
};

SSeam& Seam()
{
    static SSeam seam;
    return seam;
}
} // namespace

QString CFolderPicker::GetExistingDirectory(QWidget* parent, const QString& title, const QString& initialFolder)
{
    Seam().shown.append(title + QLatin1Char('|') + initialFolder);
    if (!Seam().answers.isEmpty())
        return Seam().answers.dequeue();
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, initialFolder);
    // Native separators become forward slashes; queued answers are returned as given.
    return chosen.isEmpty() ? QString() : QDir::fromNativeSeparators(chosen);
}

void CFolderPicker::QueueAnswer(const QString& folder)
{
    Seam().answers.enqueue(folder);
}

QStringList CFolderPicker::TakeShownPickers()
{
    // Hands back the records and leaves the list empty.
    return std::exchange(Seam().shown, {});
}

void CFolderPicker::ResetSeam()
{
    Seam() = SSeam();
}
