/*
 * Decodes still pictures into QImages with their EXIF orientation applied, and places and draws
 * them in rectangles. LoadFile reads a whole file and passes the bytes to LoadMemory, which keeps
 * the decoded image and its size in the object; the static helpers keep no state. Every decode
 * calls PrepareUpright first. Thumbnails take the DecodeFitted path: it reads only the header
 * size, fits it with FitRect and decodes at that size, then DrawThumbnailCell paints the white
 * framed cell around the result.
 */
#include "CPicture.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>

bool CPicture::LoadFile(const QString& path)
{
    // Unloading first means a file that does not open leaves an empty picture with a file size of
    // 0.
    Unload();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // The length is set before decoding and LoadMemory leaves it alone, so a file that opens but
    // is no picture still reports its length.
    m_nFileSize = data.size();
    return LoadMemory(data);
}

bool CPicture::LoadMemory(const QByteArray& data)
{
    m_image = QImage();
    m_nWidth = m_nHeight = 0;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Memory pictures are turned upright as well; the returned size is not needed because the
    // decoded image gives it.
    PrepareUpright(reader);
    if (!reader.read(&m_image)) {
        // A failed read may leave a partial image behind, so it is cleared to keep IsLoaded false.
        m_image = QImage();
        return false;
    }
    m_nWidth = m_image.width();
    m_nHeight = m_image.height();
    return true;
}

void CPicture::Unload()
{
    m_image = QImage();
    m_nWidth = m_nHeight = 0;
    m_nFileSize = 0;
}

bool CPicture::Draw(QPainter& painter, const QRect& rect) const
{
    if (m_image.isNull() || rect.isEmpty())
        return false;
    // Saving and restoring keeps the smoothing hint from leaking into the caller's later painting.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, m_image);
    painter.restore();
    return true;
}

QRect CPicture::FitRect(const QSize& picture, const QSize& cell)
{
    // Sizes are widened to 64 bits so that cross products such as h * cw cannot overflow int.
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    const qint64 cw = cell.width();
    const qint64 ch = cell.height();
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0)
        return {};
    // Example: a 100x50 picture in a 160x90 cell gives (30, 20, 100, 50). A picture exactly the
    // cell's size skips this branch and fills the cell below.
    if (w < cw && h < ch)
        return QRect(int((cw - w) / 2), int((ch - h) / 2), int(w), int(h));
    // Compared as cross products, so a picture of exactly the cell's ratio fills it.
    if (h * cw > ch * w) {
        // Height limits here. Example: 4000x3000 in 160x90 gives 3000*160 = 480000 > 90*4000 =
        // 360000, so width = 90*4000/3000 = 120 and the result is (20, 0, 120, 90). qMax keeps a
        // very thin picture at least one pixel wide.
        const qint64 width = qMax<qint64>(1, ch * w / h);
        return QRect(int((cw - width) / 2), 0, int(width), int(ch));
    }
    const qint64 height = qMax<qint64>(1, cw * h / w);
    return QRect(0, int((ch - height) / 2), int(cw), int(height));
}

QSize CPicture::PrepareUpright(QImageReader& reader)
{
    // Auto-transform must be set before the size is read so that transformation() reports the
    // file's orientation.
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return stored;
    // Rotate270 includes the Rotate90 bit, so both quarter turns swap. Example: a stored 4000x3000
    // photo turned a quarter reports 3000x4000.
    return reader.transformation() & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

void CPicture::SetShownScaledSize(QImageReader& reader, const QSize& shown)
{
    // The reader scales before it rotates, so a quarter-turned picture wanted at 90x160 as shown
    // is requested as 160x90.
    reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90 ? shown.transposed()
                                                                                           : shown);
}

QImage CPicture::DecodeUpright(const QString& path)
{
    QImageReader reader(path);
    PrepareUpright(reader);
    QImage picture;
    if (!reader.read(&picture))
        return QImage();
    return picture;
}

QImage CPicture::DecodeFitted(const QString& path, const QSize& cell)
{
    QImageReader reader(path);
    const QSize size = PrepareUpright(reader);
    const QRect target = FitRect(size, cell);
    // An unreadable header gives an invalid size, and FitRect returns empty for it, so no decode
    // is attempted.
    if (target.isEmpty())
        return QImage();
    // A picture smaller than the cell keeps its size, so it decodes at its own resolution with no
    // scaling.
    if (target.size() != size)
        SetShownScaledSize(reader, target.size());
    QImage picture;
    if (!reader.read(&picture))
        return QImage();
    return picture;
}

void CPicture::DrawThumbnailCell(QPainter& painter, const QRect& cell, const QImage& fitted, const QImage& fallbackIcon)
{
    painter.fillRect(cell, Qt::white);
    const QImage& shown = fitted.isNull() ? fallbackIcon : fitted;
    if (!shown.isNull()) {
        // The fallback icon is centred at its own size and never scaled; a fitted image already at
        // its fitted size is drawn unscaled.
        const QRect target = fitted.isNull() ? QRect(QPoint(), shown.size()) : FitRect(fitted.size(), cell.size());
        const QPoint at(cell.left() + (cell.width() - target.width()) / 2,
                        cell.top() + (cell.height() - target.height()) / 2);
        if (shown.size() == target.size())
            painter.drawImage(at, shown);
        else
            painter.drawImage(QRect(at, target.size()), shown);
    }
    painter.save();
    painter.setPen(QColor(192, 192, 192));
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the right and bottom lines of the outline on the cell's last
    // pixels instead of one past them.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.restore();
}

QImage CPicture::RenderThumbnail(const QString& path, const QSize& cell, const QImage& fallbackIcon, bool* decoded)
{
    const QImage picture = DecodeFitted(path, cell);
    if (decoded)
        *decoded = !picture.isNull();
    // RGB32 has no alpha, and DrawThumbnailCell fills the whole cell white first, so no pixel is
    // left undefined.
    QImage thumb(cell, QImage::Format_RGB32);
    QPainter painter(&thumb);
    DrawThumbnailCell(painter, thumb.rect(), picture, fallbackIcon);
    // Painting is ended before the image is returned so the painter no longer holds it.
    painter.end();
    return thumb;
}
