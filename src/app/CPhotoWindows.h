#pragma once

#include "images/IPhotoWindows.h"
#include "images/SPhotoListContext.h"
#include "viewer/SPhotoContext.h"

class CMainData;
class IPhotoActions;

// The photo lists' windows as the program opens them: the viewer and compare window with the
// program's photo context (tags, notation, originals, patients, thumbnails), the tooth chart on
// the program's tag store. The notation is read from the settings at each opening.
class CPhotoWindows final : public IPhotoWindows
{
public:
    // `photos`: the viewer's and compare's Export and Print (none leaves them out).
    explicit CPhotoWindows(CMainData& data, IPhotoActions* photos = nullptr) : m_data(data), m_pPhotos(photos) {}

    // What a photo list gets: this program's tags, notation, thumbnail cache and these windows.
    SPhotoListContext ListContext();

    void View(QWidget* parent, const QStringList& paths, int index,
              std::function<void(const QString& path)> changed) override;
    void Compare(QWidget* parent, const QStringList& paths) override;
    bool EditTeeth(QWidget* parent, const QString& path) override;

private:
    // The program's photo context with the export's commands.
    SPhotoContext WindowContext() const;

    CMainData& m_data;
    IPhotoActions* m_pPhotos = nullptr;
};
