#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The desktop's folder picker, with answers a test can queue in advance.
class CFolderPicker
{
public:
    // The chosen folder, or an empty text when the user cancelled.
    static QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& initialFolder);

    // Test seam: the next pickers return these answers in order (an empty text cancels); each
    // picker's title and initial folder are recorded.
    static void QueueAnswer(const QString& folder);
    static QStringList TakeShownPickers();
    static void ResetSeam();
};
