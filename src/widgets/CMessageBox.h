#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

// Every message box and modal dialog of the program runs through here, so a test can answer them
// in advance: queued answers are taken in order instead of showing anything.
class CMessageBox
{
public:
    static QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static void Information(QWidget* parent, const QString& text);
    static void Warning(QWidget* parent, const QString& text);
    static void Critical(QWidget* parent, const QString& text);
    // Yes/No with the question icon; true for Yes.
    static bool Question(QWidget* parent, const QString& text);
    // A question whose yes-button says what it does (`action`, "Delete"); Cancel is the default, so
    // Enter never deletes by accident. A queued Yes or Ok answers it with the action.
    static bool Confirm(QWidget* parent, const QString& text, const QString& action);

    // Runs a dialog modally, or hands it to the next queued dialog answer.
    static int Exec(QDialog& dialog);

    // Test seam. An answer queued here is used by the next message box; texts shown are recorded.
    static void QueueAnswer(QMessageBox::StandardButton answer);
    // The handler gets the dialog (already built, not shown) and returns its result code.
    static void QueueDialogAnswer(std::function<int(QDialog&)> handler);
    static QStringList TakeShownTexts();
    static QStringList TakeShownDialogs();
    static void ResetSeam();
};
