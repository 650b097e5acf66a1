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

namespace {
// Pixels per module of a QR code: its top-left finder pattern begins with a dark run of 7 modules.
// 0 when the picture does not start like one.
int ModulePixels(const QImage& code)
{
    const QImage grey = code.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        int x = 0;
        while (x < grey.width() && row[x] >= 128)
            ++x;
        if (x == grey.width())
            continue;
        int run = 0;
        while (x + run < grey.width() && row[x + run] < 128)
            ++run;
        const int module = run / 7;
        return run % 7 == 0 && module > 0 && grey.width() % module == 0 ? module : 0;
    }
    return 0;
}
} // namespace

QSize CImageStatic::DrawnSize(const QSize& area, const QImage& picture)
{
    const QSize room = area - QSize(2 * Margin + 2, 2 * Margin + 2);
    if (picture.isNull() || (picture.width() <= room.width() && picture.height() <= room.height()))
        return picture.size();
    const QSize fitted = picture.size().scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    // Every module the same whole number of pixels scans best; below two pixels a module, the
    // smooth scaling of what fits reads better than uneven modules.
    const int module = ModulePixels(picture);
    if (module > 0) {
        const int modules = picture.width() / module;
        const int smaller = modules > 0 ? fitted.width() / modules : 0;
        if (smaller >= 2)
            return picture.size() * smaller / module;
    }
    return fitted;
}

QSize CImageStatic::sizeHint() const
{
    // The whole white area and the one-pixel frame, with room around it.
    return WhiteRect(QRect(), m_image.size()).size() + QSize(44, 44);
}

QSize CImageStatic::minimumSizeHint() const
{
    // A large code is drawn smaller rather than asking for more than a small screen has.
    return WhiteRect(QRect(), QSize()).size() + QSize(4, 4);
}

void CImageStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().window());
    const QSize drawn = DrawnSize(area.size(), m_image);
    const QRect white = WhiteRect(area.adjusted(1, 1, -1, -1), drawn);
    painter.fillRect(white, Qt::white);
    if (m_image.isNull()) {
        painter.setPen(Qt::black);
        painter.drawText(white, Qt::AlignCenter | Qt::TextSingleLine, tr("QR code will be generated here"));
    } else if (drawn == m_image.size()) {
        // Unscaled: every module stays a whole number of pixels for the camera to read.
        painter.drawImage(white.topLeft() + QPoint(Margin, Margin), m_image);
    } else {
        // Whole pixels per module keep their edges; any other size is smoothed.
        const int module = ModulePixels(m_image);
        const bool whole = module > 0 && drawn.width() % (m_image.width() / module) == 0;
        painter.drawImage(
            QRect(white.topLeft() + QPoint(Margin, Margin), drawn),
            m_image.scaled(drawn, Qt::KeepAspectRatio, whole ? Qt::FastTransformation : Qt::SmoothTransformation));
    }
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}
