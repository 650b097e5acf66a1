#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QImageReader;
class QPainter;

// One still picture read from a file or from memory (JPEG, PNG, BMP, GIF and whatever else Qt's
// image readers know), its size in pixels and drawing into a rectangle. Thumbnails never go
// through a full decode: RenderThumbnail reads the header for the size and decodes straight at
// the fitted size. Every picture read here is upright: the EXIF orientation is applied, and sizes
// are those of the picture as shown.
class CPicture
{
public:
    // The thumbnail cell of the image lists.
    static constexpr QSize ThumbCell{160, 90};

    CPicture() = default;
    virtual ~CPicture() = default;
    CPicture(const CPicture&) = default;
    CPicture& operator=(const CPicture&) = default;

    // Reads the whole file; false (and an empty picture) when it does not open or is no picture.
    bool LoadFile(const QString& path);
    bool LoadMemory(const QByteArray& data);
    void Unload();

    bool IsLoaded() const { return !m_image.isNull(); }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    QSize Size() const { return {m_nWidth, m_nHeight}; }
    // Length of the last file read, 0 when it did not open.
    qint64 FileSize() const { return m_nFileSize; }
    const QImage& Image() const { return m_image; }

    // Draws the whole picture scaled into `rect`; false when nothing is loaded.
    bool Draw(QPainter& painter, const QRect& rect) const;

    // Where a picture of `picture` pixels goes in a cell: a picture smaller than the cell both
    // ways keeps its size, centred; a larger one fills the cell's width or height, whichever
    // limits, centred the other way. Empty for an empty picture or cell.
    static QRect FitRect(const QSize& picture, const QSize& cell);

    // Sets `reader` to apply the file's EXIF orientation and returns the picture's size as shown
    // (width and height swapped for a quarter turn); invalid when the header does not read.
    static QSize PrepareUpright(QImageReader& reader);
    // Asks `reader` (after PrepareUpright) for the picture at `shown` size as shown: scaled sizes
    // are in the file's own orientation, the turn comes after.
    static void SetShownScaledSize(QImageReader& reader, const QSize& shown);
    // The whole picture, upright (null when the file is no picture).
    static QImage DecodeUpright(const QString& path);
    // The picture decoded straight at its fitted size in `cell`, upright (null when the file is no picture).
    // Drawn centred in a white framed cell it is the thumbnail; the decode is the whole cost.
    static QImage DecodeFitted(const QString& path, const QSize& cell);
    // Draws a thumbnail cell at `cell`: white, `fitted` centred (or `fallbackIcon` when `fitted` is
    // null), a one-pixel silver frame.
    static void DrawThumbnailCell(QPainter& painter, const QRect& cell, const QImage& fitted,
                                  const QImage& fallbackIcon);
    // A `cell`-sized thumbnail: white, the picture fitted into it, a one-pixel silver frame.
    // A file that is not a picture gets `fallbackIcon` centred instead (the cell stays white when
    // that is null too). `decoded` tells whether the file decoded.
    static QImage RenderThumbnail(const QString& path, const QSize& cell, const QImage& fallbackIcon,
                                  bool* decoded = nullptr);

private:
    QImage m_image;
    int m_nWidth = 0;
    int m_nHeight = 0;
    qint64 m_nFileSize = 0;
};
