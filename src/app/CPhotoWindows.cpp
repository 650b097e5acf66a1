/*
 * Opens the photo windows with a photo context read fresh from CMainData at each call. ListContext
 * hands the lists this object as their window opener, and WindowContext adds the export commands
 * for the viewer and the compare window.
 */
#include "CPhotoWindows.h"

#include "app/CMainData.h"
#include "teeth/CToothTagDialog.h"
#include "viewer/CCompareWindow.h"
#include "viewer/CPhotoViewer.h"

SPhotoListContext CPhotoWindows::ListContext()
{
    const SPhotoContext photos = m_data.PhotoContext();
    return {photos.tags, photos.notation, photos.thumbnails, this};
}

SPhotoContext CPhotoWindows::WindowContext() const
{
    SPhotoContext context = m_data.PhotoContext();
    context.photoActions = m_pPhotos;
    return context;
}

void CPhotoWindows::View(QWidget* parent, const QStringList& paths, int index,
                         std::function<void(const QString& path)> changed)
{
    CPhotoViewer* viewer = CPhotoViewer::Open(paths, index, WindowContext(), parent);
    if (!changed)
        return;
    QObject::connect(viewer, &CPhotoViewer::tagsChanged, viewer, changed);
    // A save may rename the photo, so both paths are reported, the old one first: a.jpg saved as
    // b.jpg calls changed(a.jpg) then changed(b.jpg). A save that keeps the name reports once.
    QObject::connect(viewer, &CPhotoViewer::photoSaved, viewer, [changed](const QString& oldPath, const QString& path) {
        changed(oldPath);
        if (path != oldPath)
            changed(path);
    });
}

void CPhotoWindows::Compare(QWidget* parent, const QStringList& paths)
{
    if (paths.size() >= 2)
        CCompareWindow::Open(paths, WindowContext(), parent);
}

bool CPhotoWindows::EditTeeth(QWidget* parent, const QString& path)
{
    const SPhotoContext photos = m_data.PhotoContext();
    return CToothTagDialog::Edit(path, m_data.ToothTags(), photos.notation, parent);
}
