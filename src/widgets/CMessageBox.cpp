/*
 * Routes message boxes and modal dialogs through one process-wide seam so tests can answer them:
 * each call records its text or the dialog's title, then a queued answer, when there is one,
 * replaces the real box or exec. Button answers and dialog handlers wait in separate queues, each
 * used first in, first out, so a test queues them in the order the code asks.
 */
#include "CMessageBox.h"

#include "base/CProductTitle.h"

#include <QPushButton>
#include <QQueue>

namespace {
struct SSeam
{
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<std::function<int(QDialog&)>> dialogAnswers;
    QStringList shownTexts;
    QStringList shownDialogs;
};

SSeam& Seam()
{
    static SSeam seam;
    return seam;
}
} // namespace

QMessageBox::StandardButton CMessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    Seam().shownTexts.append(text);
    if (!Seam().answers.isEmpty())
        return Seam().answers.dequeue();
    // The caption of every message box is the application title.
    QMessageBox box(icon, CProductTitle::Text(), text, buttons, parent);
    // Without a named default, QMessageBox chooses its own.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void CMessageBox::Information(QWidget* parent, const QString& text)
{
    Show(parent, QMessageBox::Information, text);
}

void CMessageBox::Warning(QWidget* parent, const QString& text)
{
    Show(parent, QMessageBox::Warning, text);
}

void CMessageBox::Critical(QWidget* parent, const QString& text)
{
    Show(parent, QMessageBox::Critical, text);
}

bool CMessageBox::Question(QWidget* parent, const QString& text)
{
    // No is the default, so Enter declines.
    return Show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool CMessageBox::Confirm(QWidget* parent, const QString& text, const QString& action)
{
    Seam().shownTexts.append(text);
    // A queued Yes or Ok confirms; any other button declines.
    if (!Seam().answers.isEmpty()) {
        const QMessageBox::StandardButton answer = Seam().answers.dequeue();
        return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
    }
    QMessageBox box(QMessageBox::Question, CProductTitle::Text(), text, QMessageBox::NoButton, parent);
    // Cancel is both default and escape, so Enter, Esc or closing the box all decline; only a
    // click on the caller's action button confirms.
    QPushButton* act = box.addButton(action, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == act;
}

int CMessageBox::Exec(QDialog& dialog)
{
    Seam().shownDialogs.append(dialog.windowTitle());
    if (!Seam().dialogAnswers.isEmpty()) {
        // The handler may fill in or inspect the dialog, which is never shown; its return value is
        // set as the dialog's result, as exec would leave it.
        const auto handler = Seam().dialogAnswers.dequeue();
        const int result = handler(dialog);
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

void CMessageBox::QueueAnswer(QMessageBox::StandardButton answer)
{
    Seam().answers.enqueue(answer);
}

void CMessageBox::QueueDialogAnswer(std::function<int(QDialog&)> handler)
{
    Seam().dialogAnswers.enqueue(std::move(handler));
}

QStringList CMessageBox::TakeShownTexts()
{
    return std::exchange(Seam().shownTexts, {});
}

QStringList CMessageBox::TakeShownDialogs()
{
    return std::exchange(Seam().shownDialogs, {});
}

void CMessageBox::ResetSeam()
{
    // Empties both queues and both records, so answers one test left unused cannot answer the next
    // test's boxes.
    Seam() = SSeam();
}
