/*
 * Reads each photo's upright size once, at construction. A photo is decoded only when asked for,
 * scaled toward the size requested.
 */
#include "CDecodedImages.h"

#include <QImageReader>

CDecodedImages::CDecodedImages(const QList<SExportPhoto>& photos) : m_photos(photos)
{
    for (const SExportPhoto& photo : m_photos) {
        QImageReader reader(photo.strPath);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        // The header gives the stored size, and a quarter turn swaps it: a photo stored as
        // 4000x3000 becomes 3000x4000 upright.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        m_sizes.append(size);
    }
}

QSize CDecodedImages::Size(int index)
{
    // An index out of range gives an invalid QSize.
    return m_sizes.value(index);
}

IReportImages::SImage CDecodedImages::Image(int index, const QSize& target)
{
    if (index < 0 || index >= m_photos.size())
        return {};
    QImageReader reader(m_photos[index].strPath);
    reader.setAutoTransform(true);
    const QSize upright = m_sizes[index];
    // Never larger than the photo itself; the reader scales before it turns the picture upright.
    if (!target.isEmpty() && target.width() < upright.width()) {
        QSize scaled = upright.scaled(target, Qt::KeepAspectRatio);
        // Turned back to the stored orientation, which setScaledSize expects. For example, upright
        // 3000x4000 fitted into 600x600 is 450x600, and it is set as 600x450.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    // The picture is already upright, so the caller turns nothing.
    return {reader.read(), QImageIOHandler::TransformationNone};
}
