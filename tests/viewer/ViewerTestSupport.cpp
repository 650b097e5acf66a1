#include "ViewerTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace ViewerTest {
QImage Marked(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), Qt::red);
    return image;
}

QByteArray MarkedJpeg(const QSize& size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Marked(size).save(&buffer, "JPEG", 95);
    return bytes;
}

QString RedCorner(const QImage& image)
{
    const auto red = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    const int r = image.width() - 2;
    const int b = image.height() - 2;
    const bool corners[4] = {red(1, 1), red(r, 1), red(1, b), red(r, b)};
    const char* names[4] = {"TL", "TR", "BL", "BR"};
    QString found;
    for (int i = 0; i < 4; ++i) {
        if (corners[i]) {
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
    tiff[0] = tiff[1] = le ? 'I' : 'M';
    Put16(tiff, 2, 42, le);
    Put32(tiff, 4, 8, le);
    Put16(tiff, 8, 2, le);
    Put16(tiff, 10, 0x010F, le); // Make, ASCII, 4 bytes held in the entry
    Put16(tiff, 12, 2, le);
    Put32(tiff, 14, 4, le);
    tiff.replace(18, 4, QByteArray("Cam\0", 4));
    Put16(tiff, 22, 0x8769, le); // the Exif directory
    Put16(tiff, 24, 4, le);
    Put32(tiff, 26, 1, le);
    Put32(tiff, 30, 38, le);
    Put32(tiff, 34, 0, le);
    Put16(tiff, 38, 1, le);
    Put16(tiff, 40, 0x9003, le); // DateTimeOriginal, stored at 56
    Put16(tiff, 42, 2, le);
    Put32(tiff, 44, 20, le);
    Put32(tiff, 48, 56, le);
    Put32(tiff, 52, 0, le);
    tiff.replace(56, 20, QByteArray("2024:01:31 10:00:00\0", 20));
    QByteArray segment("\xFF\xE1\0\0Exif\0\0", 10);
    segment += tiff;
    segment[2] = char((segment.size() - 2) >> 8);
    segment[3] = char((segment.size() - 2) & 0xFF);
    QByteArray jpeg = MarkedJpeg(size);
    // After the JFIF header, as cameras write it.
    const int app0End = 4 + ((quint8(jpeg[4]) << 8) | quint8(jpeg[5]));
    jpeg.insert(app0End, segment);
    return jpeg;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace ViewerTest
