#pragma once

#include "teeth/CToothNotation.h"

#include <QString>

#include <functional>

class IPhotoActions;
class IToothTagStore;

// What the viewer and the compare window are told about the photos they show, besides the paths:
// where tags are kept and in which notation teeth are written, where copies of originals go before
// a photo is turned, and whose photo a path is. Every part may be left empty.
struct SPhotoContext
{
    IToothTagStore* tags = nullptr;
    ENotation notation = ENotation::Fdi;
    // Copies of originals, under their path relative to the base folder (the data folder).
    QString originalsFolder;
    QString baseFolder;
    // The patient's name for a photo's path; empty for a camera's photo.
    std::function<QString(const QString& path)> patientOf;
    // Export... and Print... of the photos shown; none leaves both out.
    IPhotoActions* photoActions = nullptr;
};
