#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

// Where the report painter gets its photos: the PDF asks for stand-ins that are replaced by the
// original JPEG bytes afterwards, the printer and the preview for decoded pictures.
class IReportImages
{
public:
    struct SImage
    {
        QImage image;
        // How to turn `image` upright (the EXIF orientation the stand-in still has).
        QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone;
    };

    virtual ~IReportImages() = default;
    // The upright size of photo `index` in pixels; empty when it cannot be read.
    virtual QSize Size(int index) = 0;
    // Photo `index` for a place of `target` device pixels.
    virtual SImage Image(int index, const QSize& target) = 0;
};
