#include "CImageStatic.h"

#include <QPainter>

CImageStatic::CImageStatic(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qrPicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CImageStatic::SetImage(const QImage& image)
{
    m_image = image;
    updateGeometry();
    update();
}

QRect CImageStatic::WhiteRect(const QRect& area, const QSize& picture)
{
    const QSize inner = picture.isEmpty() ? QSize(EmptySide, EmptySide) : picture;
    const QSize outer = inner + QSize(2 * Margin, 2 * Margin);
    return QRect(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2,
                 outer.width(), outer.height());
}

QSize CImageStatic::sizeHint() const
{
    return minimumSizeHint() + QSize(40, 40);
}

QSize CImageStatic::minimumSizeHint() const
{
    // The whole white area and the one-pixel frame.
    return WhiteRect(QRect(), m_image.size()).size() + QSize(4, 4);
}

void CImageStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().window());
    const QRect white = WhiteRect(area.adjusted(1, 1, -1, -1), m_image.size());
    painter.fillRect(white, Qt::white);
    if (m_image.isNull()) {
        painter.setPen(Qt::black);
        painter.drawText(white, Qt::AlignCenter | Qt::TextSingleLine, tr("QR code will be generated here"));
    } else {
        // Unscaled: every module stays a whole number of pixels for the camera to read.
        painter.drawImage(white.topLeft() + QPoint(Margin, Margin), m_image);
    }
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}
