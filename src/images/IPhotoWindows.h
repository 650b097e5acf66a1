#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The windows that show photos (the viewer, compare, the tooth chart), as the photo lists open
// them. The program's top implements it; the lists know nothing of the windows themselves.
class IPhotoWindows
{
public:
    virtual ~IPhotoWindows() = default;

    // Opens the viewer on `paths` at `index` (next and previous go through them). `changed` hears
    // of a photo whose tags or file the viewer changed.
    virtual void View(QWidget* parent, const QStringList& paths, int index,
                      std::function<void(const QString& path)> changed) = 0;
    // Opens two to four photos side by side, in the order given.
    virtual void Compare(QWidget* parent, const QStringList& paths) = 0;
    // Runs the tooth chart of one photo; true when new tags were stored.
    virtual bool EditTeeth(QWidget* parent, const QString& path) = 0;
};
