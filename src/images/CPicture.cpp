#include "CPicture.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>

bool CPicture::LoadFile(const QString& path)
{
    Unload();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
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
    if (!reader.read(&m_image)) {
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
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, m_image);
    painter.restore();
    return true;
}

QRect CPicture::FitRect(const QSize& picture, const QSize& cell)
{
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    const qint64 cw = cell.width();
    const qint64 ch = cell.height();
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0)
        return {};
    if (w < cw && h < ch)
        return QRect(int((cw - w) / 2), int((ch - h) / 2), int(w), int(h));
    // Compared as cross products, so a picture of exactly the cell's ratio fills it.
    if (h * cw > ch * w) {
        const qint64 width = qMax<qint64>(1, ch * w / h);
        return QRect(int((cw - width) / 2), 0, int(width), int(ch));
    }
    const qint64 height = qMax<qint64>(1, cw * h / w);
    return QRect(0, int((ch - height) / 2), int(cw), int(height));
}

QImage CPicture::RenderThumbnail(const QString& path, const QSize& cell, const QImage& fallbackIcon, bool* decoded)
{
    QImage picture;
    QRect target;
    {
        QImageReader reader(path);
        const QSize size = reader.size();
        target = FitRect(size, cell);
        if (!target.isEmpty()) {
            if (target.size() != size)
                reader.setScaledSize(target.size());
            if (!reader.read(&picture))
                picture = QImage();
        }
    }
    if (decoded)
        *decoded = !picture.isNull();

    QImage thumb(cell, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    QPainter painter(&thumb);
    if (!picture.isNull()) {
        if (picture.size() == target.size())
            painter.drawImage(target.topLeft(), picture);
        else
            painter.drawImage(target, picture);
    } else if (!fallbackIcon.isNull()) {
        painter.drawImage((cell.width() - fallbackIcon.width()) / 2, (cell.height() - fallbackIcon.height()) / 2,
                          fallbackIcon);
    }
    painter.setPen(QColor(192, 192, 192));
    painter.drawRect(0, 0, cell.width() - 1, cell.height() - 1);
    painter.end();
    return thumb;
}
