#include "CJpegOrientation.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {
constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kShortType = 3;
constexpr qsizetype kSegmentLimit = 0xFFFF;
const QByteArray kExifHeader("Exif\0\0", 6);

struct SExif
{
    // Where the APP1 segment's marker starts and where the segment ends.
    qsizetype segment = -1;
    qsizetype segmentEnd = -1;
    qsizetype tiff = -1; // TIFF header, the origin of every offset inside the block
    bool littleEndian = true;
    qsizetype ifd0 = -1; // absolute position of the first directory
    int entries = 0;
    qsizetype tagEntry = -1; // absolute position of the orientation entry
};

struct SLayout
{
    bool jpeg = false;
    // Where a new APP1 segment goes: after the SOI marker and any APP0 (JFIF) segments.
    qsizetype insertAt = 2;
    std::optional<SExif> exif;
    bool damaged = false;
};

quint16 Be16(const QByteArray& b, qsizetype at)
{
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

quint16 Get16(const QByteArray& b, qsizetype at, bool little)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
}

quint32 Get32(const QByteArray& b, qsizetype at, bool little)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
}

void Put16(QByteArray& b, qsizetype at, quint16 v, bool little)
{
    auto* p = reinterpret_cast<uchar*>(b.data() + at);
    little ? qToLittleEndian(v, p) : qToBigEndian(v, p);
}

void Put32(QByteArray& b, qsizetype at, quint32 v, bool little)
{
    auto* p = reinterpret_cast<uchar*>(b.data() + at);
    little ? qToLittleEndian(v, p) : qToBigEndian(v, p);
}

// Reads the TIFF header and first directory of an EXIF block; false when they are damaged.
bool ReadTiff(const QByteArray& b, SExif& exif)
{
    const qsizetype size = exif.segmentEnd - exif.tiff;
    if (size < 8)
        return false;
    const QByteArray order = b.mid(exif.tiff, 2);
    if (order == "II")
        exif.littleEndian = true;
    else if (order == "MM")
        exif.littleEndian = false;
    else
        return false;
    if (Get16(b, exif.tiff + 2, exif.littleEndian) != 42)
        return false;
    const quint32 ifd0 = Get32(b, exif.tiff + 4, exif.littleEndian);
    if (ifd0 < 8 || qsizetype(ifd0) + 2 > size)
        return false;
    exif.ifd0 = exif.tiff + qsizetype(ifd0);
    exif.entries = Get16(b, exif.ifd0, exif.littleEndian);
    if (qsizetype(ifd0) + 2 + 12 * qsizetype(exif.entries) + 4 > size)
        return false;
    for (int i = 0; i < exif.entries; ++i) {
        const qsizetype entry = exif.ifd0 + 2 + 12 * i;
        if (Get16(b, entry, exif.littleEndian) == kOrientationTag) {
            exif.tagEntry = entry;
            break;
        }
    }
    return true;
}

SLayout Scan(const QByteArray& b)
{
    SLayout layout;
    if (b.size() < 4 || quint8(b[0]) != 0xFF || quint8(b[1]) != 0xD8)
        return layout;
    layout.jpeg = true;
    bool leadingApp0 = true;
    qsizetype pos = 2;
    while (pos + 1 < b.size()) {
        if (quint8(b[pos]) != 0xFF) {
            layout.damaged = true;
            return layout;
        }
        const quint8 marker = quint8(b[pos + 1]);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the picture data, or its end
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (pos + 4 > b.size()) {
            layout.damaged = true;
            return layout;
        }
        const qsizetype length = Be16(b, pos + 2);
        const qsizetype end = pos + 2 + length;
        if (length < 2 || end > b.size()) {
            layout.damaged = true;
            return layout;
        }
        if (marker == 0xE0 && leadingApp0) {
            layout.insertAt = end;
        } else {
            leadingApp0 = false;
        }
        if (marker == 0xE1 && !layout.exif && length - 2 >= kExifHeader.size() &&
            b.mid(pos + 4, kExifHeader.size()) == kExifHeader) {
            SExif exif;
            exif.segment = pos;
            exif.segmentEnd = end;
            exif.tiff = pos + 4 + kExifHeader.size();
            if (!ReadTiff(b, exif)) {
                layout.damaged = true;
                return layout;
            }
            layout.exif = exif;
        }
        pos = end;
    }
    return layout;
}

// A whole APP1 segment holding only the orientation tag.
QByteArray MinimalExif(int value)
{
    QByteArray tiff(8 + 2 + 12 + 4, '\0');
    tiff[0] = 'I';
    tiff[1] = 'I';
    Put16(tiff, 2, 42, true);
    Put32(tiff, 4, 8, true);
    Put16(tiff, 8, 1, true);
    Put16(tiff, 10, kOrientationTag, true);
    Put16(tiff, 12, kShortType, true);
    Put32(tiff, 14, 1, true);
    Put16(tiff, 18, quint16(value), true);
    // The next directory's offset stays 0: there is none.
    QByteArray segment("\xFF\xE1\0\0", 4);
    segment += kExifHeader;
    segment += tiff;
    segment[2] = char((segment.size() - 2) >> 8);
    segment[3] = char((segment.size() - 2) & 0xFF);
    return segment;
}
} // namespace

int CJpegOrientation::Read(const QByteArray& jpeg)
{
    const SLayout layout = Scan(jpeg);
    if (layout.damaged || !layout.exif || layout.exif->tagEntry < 0)
        return 0;
    const SExif& exif = *layout.exif;
    const int value = Get16(jpeg, exif.tagEntry + 8, exif.littleEndian);
    return value >= 1 && value <= 8 ? value : 0;
}

bool CJpegOrientation::SameApartFromTag(const QByteArray& a, const QByteArray& b)
{
    if (a == b)
        return true;
    // Both with the tag set the same way: a tag added to a file lands where it would in the other.
    const std::optional<QByteArray> na = Write(a, 1);
    const std::optional<QByteArray> nb = Write(b, 1);
    return na && nb && *na == *nb;
}

std::optional<QByteArray> CJpegOrientation::Write(const QByteArray& jpeg, int value)
{
    if (value < 1 || value > 8)
        return std::nullopt;
    const SLayout layout = Scan(jpeg);
    if (!layout.jpeg || layout.damaged)
        return std::nullopt;
    if (!layout.exif) {
        QByteArray out = jpeg;
        out.insert(layout.insertAt, MinimalExif(value));
        return out;
    }
    const SExif& exif = *layout.exif;
    const bool little = exif.littleEndian;
    QByteArray out = jpeg;
    if (exif.tagEntry >= 0) {
        // One SHORT held in the entry itself, whatever the entry said before.
        Put16(out, exif.tagEntry + 2, kShortType, little);
        Put32(out, exif.tagEntry + 4, 1, little);
        Put16(out, exif.tagEntry + 8, quint16(value), little);
        Put16(out, exif.tagEntry + 10, 0, little);
        return out;
    }
    // A new first directory at the end of the block: the old entries plus the tag, in tag order.
    std::vector<QByteArray> entries;
    for (int i = 0; i < exif.entries; ++i)
        entries.push_back(jpeg.mid(exif.ifd0 + 2 + 12 * i, 12));
    QByteArray tag(12, '\0');
    Put16(tag, 0, kOrientationTag, little);
    Put16(tag, 2, kShortType, little);
    Put32(tag, 4, 1, little);
    Put16(tag, 8, quint16(value), little);
    entries.push_back(tag);
    std::stable_sort(entries.begin(), entries.end(), [&](const QByteArray& l, const QByteArray& r) {
        return Get16(l, 0, little) < Get16(r, 0, little);
    });
    const quint32 next = Get32(jpeg, exif.ifd0 + 2 + 12 * exif.entries, little);
    QByteArray directory(2, '\0');
    Put16(directory, 0, quint16(entries.size()), little);
    for (const QByteArray& entry : entries)
        directory += entry;
    directory += QByteArray(4, '\0');
    Put32(directory, directory.size() - 4, next, little);

    // Directories start on a word boundary of the block.
    const qsizetype pad = (exif.segmentEnd - exif.tiff) % 2;
    const qsizetype newLength = exif.segmentEnd - exif.segment - 2 + pad + directory.size();
    if (newLength > kSegmentLimit)
        return std::nullopt;
    const qsizetype newIfd0 = exif.segmentEnd + pad - exif.tiff;
    out.insert(exif.segmentEnd, QByteArray(pad, '\0') + directory);
    Put32(out, exif.tiff + 4, quint32(newIfd0), little);
    out[exif.segment + 2] = char(newLength >> 8);
    out[exif.segment + 3] = char(newLength & 0xFF);
    return out;
}
