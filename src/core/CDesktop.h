#pragma once

#include <QString>
#include <QUrl>

// The one door to the desktop: a photo opened in its viewer, a folder in the file manager. The
// program passes one to the windows that open things; tests pass one that records instead.
class CDesktop
{
public:
    CDesktop() = default;
    virtual ~CDesktop();
    CDesktop(const CDesktop&) = delete;
    CDesktop& operator=(const CDesktop&) = delete;

    // False when the desktop has nothing that opens it.
    virtual bool OpenUrl(const QUrl& url);
    bool OpenFile(const QString& path) { return OpenUrl(QUrl::fromLocalFile(path)); }
};
