#pragma once

#include "teeth/CToothNotation.h"

#include <QString>

#include <functional>

class CPhotoNotifier;
class CThumbnailCache;
class IPhotoActions;
class IToothTagStore;

// What the viewer, the compare window and the photo lists are told about the photos they show,
// besides the paths: where tags are kept and in which notation teeth are written, where copies of
// originals go before a photo is turned, whose photo a path is, and the thumbnail cache. Every part
// may be left empty.
struct SPhotoContext
{
    IToothTagStore* tags = nullptr;
    ENotation notation = ENotation::Fdi;
    // Copies of originals, under their path relative to the base folder (the data folder).
    QString originalsFolder;
    QString baseFolder;
    // The patient's name for a photo's path; empty for a camera's photo.
    std::function<QString(const QString& path)> patientOf;
    // Thumbnails kept between runs, shared with the browsers.
    CThumbnailCache* thumbnails = nullptr;
    // Export... and Print... of the photos shown; none leaves both out.
    IPhotoActions* photoActions = nullptr;
    // Where photos moved to another patient or deleted are told of, so the windows follow them.
    CPhotoNotifier* notifier = nullptr;
};
