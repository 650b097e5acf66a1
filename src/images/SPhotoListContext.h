#pragma once

#include "teeth/CToothNotation.h"

class CThumbnailCache;
class IPhotoWindows;
class IToothTagStore;

// What a photo list is given besides its photos: where tags are kept and how teeth are written,
// the thumbnail cache, and the windows that show a photo. Every part may be left empty; a list
// without windows opens nothing.
struct SPhotoListContext
{
    IToothTagStore* tags = nullptr;
    ENotation notation = ENotation::Fdi;
    CThumbnailCache* thumbnails = nullptr;
    IPhotoWindows* windows = nullptr;
};
