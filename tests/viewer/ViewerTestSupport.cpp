/*
 * Builds, in memory, the pictures that the viewer tests and screenshot tools use. Marked and
 * MarkedJpeg give a white picture with a red block in its top-left quarter, and RedCorner reads
 * back which corner holds that block after a turn or flip. JpegWithExifWithoutTag grafts a
 * hand-built EXIF block into such a JPEG, writing its fields with two local byte-order helpers.
 * MouthPhoto paints a mouth scene that depends only on its size and seed.
 */
#include "ViewerTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <QtEndian>
#include <cmath>

namespace ViewerTest {
QImage Marked(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The block is a quarter of each side, for example 200×150 on an 800×600 picture.
    painter.fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), Qt::red);
    return image;
}

QByteArray MarkedJpeg(const QSize& size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded to bytes in memory; no file is written.
    Marked(size).save(&buffer, "JPEG", 95);
    return bytes;
}

QString RedCorner(const QImage& image)
{
    const auto red = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // The check uses thresholds rather than exact red, since the samples come from decoded
        // JPEGs.
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    // Each sample sits one pixel in from the edges. A 600×800 picture is tested at (1,1), (598,1),
    // (1,798) and (598,798).
    const int r = image.width() - 2;
    const int b = image.height() - 2;
    const bool corners[4] = {red(1, 1), red(r, 1), red(1, b), red(r, b)};
    const char* names[4] = {"TL", "TR", "BL", "BR"};
    QString found;
    for (int i = 0; i < 4; ++i) {
        if (corners[i]) {
            // A second red corner gives no single answer, so an empty string is returned.
            if (!found.isEmpty())
                return {};
            found = QLatin1String(names[i]);
        }
    }
    return found;
}

namespace {
void Put16(QByteArray& b, int at, quint16 v, bool le)
{
    // Writes in place at a byte offset. The caller sizes the array beforehand; nothing here grows
    // it.
    auto* p = reinterpret_cast<uchar*>(b.data() + at);
    le ? qToLittleEndian(v, p) : qToBigEndian(v, p);
}
void Put32(QByteArray& b, int at, quint32 v, bool le)
{
    auto* p = reinterpret_cast<uchar*>(b.data() + at);
    le ? qToLittleEndian(v, p) : qToBigEndian(v, p);
}
} // namespace

QByteArray JpegWithExifWithoutTag(const QSize& size, bool le)
{
    // TIFF: header (8), IFD0 at 8 with 2 entries (2 + 24 + 4 = 30), Exif IFD at 38 with one entry
    // (2 + 12 + 4 = 18), the 20-byte date at 56.
    QByteArray tiff(76, '\0');
    // II or MM selects little or big endian. The value 42 and the first directory's offset 8
    // complete the 8-byte header.
    tiff[0] = tiff[1] = le ? 'I' : 'M';
    Put16(tiff, 2, 42, le);
    Put32(tiff, 4, 8, le);
    Put16(tiff, 8, 2, le);
    Put16(tiff, 10, 0x010F, le); // Make, ASCII, 4 bytes held in the entry
    Put16(tiff, 12, 2, le);
    Put32(tiff, 14, 4, le);
    tiff.replace(18, 4, QByteArray("Cam\0", 4));
    Put16(tiff, 22, 0x8769, le); // the Exif directory
    // Type 4 is LONG with one value, the Exif directory's offset 38. The next-directory offset
    // that follows is 0, which ends the chain.
    Put16(tiff, 24, 4, le);
    Put32(tiff, 26, 1, le);
    Put32(tiff, 30, 38, le);
    Put32(tiff, 34, 0, le);
    Put16(tiff, 38, 1, le);
    Put16(tiff, 40, 0x9003, le); // DateTimeOriginal, stored at 56
    Put16(tiff, 42, 2, le);
    // Twenty bytes do not fit in the four-byte field, so the entry holds offset 56, counted from
    // the TIFF header.
    Put32(tiff, 44, 20, le);
    Put32(tiff, 48, 56, le);
    Put32(tiff, 52, 0, le);
    tiff.replace(56, 20, QByteArray("2024:01:31 10:00:00\0", 20));
    // The APP1 marker and two length bytes that are filled in below, then the Exif identifier
    // padded with two zero bytes.
    QByteArray segment("\xFF\xE1\0\0Exif\0\0", 10);
    segment += tiff;
    // The big-endian length counts itself and the payload but not the two marker bytes, hence size
    // − 2: 10 + 76 − 2 = 84.
    segment[2] = char((segment.size() - 2) >> 8);
    segment[3] = char((segment.size() - 2) & 0xFF);
    QByteArray jpeg = MarkedJpeg(size);
    // After the JFIF header, as cameras write it.
    const int app0End = 4 + ((quint8(jpeg[4]) << 8) | quint8(jpeg[5]));
    jpeg.insert(app0End, segment);
    return jpeg;
}

QImage MouthPhoto(const QSize& size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    QRadialGradient mouth(QPointF(w * 0.5, h * 0.55), w * 0.7);
    mouth.setColorAt(0, QColor(120, 28, 36));
    mouth.setColorAt(1, QColor(40, 8, 12));
    p.fillRect(image.rect(), mouth);
    // The gum: a wide band across the upper part, gently curved.
    const double tilt = (seed % 5 - 2) * 0.02 * h;
    QPainterPath gum;
    gum.moveTo(-w * 0.1, h * 0.05);
    gum.cubicTo(w * 0.3, h * 0.02 + tilt, w * 0.7, h * 0.02 - tilt, w * 1.1, h * 0.05);
    gum.lineTo(w * 1.1, h * 0.48 - tilt);
    gum.cubicTo(w * 0.7, h * 0.40, w * 0.3, h * 0.40, -w * 0.1, h * 0.48 + tilt);
    gum.closeSubpath();
    QLinearGradient gumShade(0, 0, 0, h * 0.5);
    gumShade.setColorAt(0, QColor(196, 96, 110));
    gumShade.setColorAt(1, QColor(226, 138, 148));
    p.fillPath(gum, gumShade);
    // The teeth, hanging from the gum line.
    const int count = 5 + seed % 3;
    const double spacing = w / (count + 0.6);
    for (int i = 0; i < count; ++i) {
        const double cx = spacing * (i + 0.8) + ((seed * 7 + i * 13) % 9 - 4) * w * 0.004;
        const double tw = spacing * (0.82 + ((seed + i) % 3) * 0.04);
        const double top = h * 0.30 + std::sin(i + seed) * h * 0.02;
        const double th = h * (0.42 + ((seed * 3 + i) % 4) * 0.02);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(cx - tw / 2, top, tw, th), tw * 0.35, tw * 0.45);
        QRadialGradient enamel(QPointF(cx - tw * 0.15, top + th * 0.35), tw * 0.9);
        enamel.setColorAt(0, QColor(252, 250, 240));
        enamel.setColorAt(0.6, QColor(232, 224, 200));
        enamel.setColorAt(1, QColor(190, 176, 150));
        p.fillPath(tooth, enamel);
        p.setPen(QPen(QColor(110, 60, 60, 120), w * 0.003));
        p.drawPath(tooth);
        // One tooth per picture gets the spot, at index (seed + 2) % count; seed 1 marks the
        // fourth tooth.
        if (i == (seed + 2) % count) {
            // A dark spot on the biting edge, as caries shows.
            p.setPen(Qt::NoPen);
            QRadialGradient spot(QPointF(cx + tw * 0.1, top + th * 0.7), tw * 0.18);
            spot.setColorAt(0, QColor(80, 50, 30, 230));
            spot.setColorAt(1, QColor(120, 90, 60, 0));
            p.setBrush(spot);
            p.drawEllipse(QPointF(cx + tw * 0.1, top + th * 0.7), tw * 0.18, tw * 0.15);
        }
    }
    // The camera's light falls off towards the corners.
    QRadialGradient vignette(QPointF(w / 2, h / 2), w * 0.75);
    // Clear inside 60 % of the radius, darkening to alpha 150 at the rim.
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(image.rect(), vignette);
    return image;
}
} // namespace ViewerTest
