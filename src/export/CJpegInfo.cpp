/*
 * Walks JPEG marker segments from the SOI marker to the first frame header. It records the image's
 * size, precision, component count, sampling and process kind, plus an Adobe APP14 colour
 * transform if one comes earlier. ParseFile parses a fixed-size head of the file first and rereads
 * the whole file only when the head was too short.
 */
#include "CJpegInfo.h"

#include <QFile>

namespace {
int Byte(const QByteArray& data, qsizetype at)
{
    return static_cast<unsigned char>(data.at(at));
}

int Word(const QByteArray& data, qsizetype at)
{
    return (Byte(data, at) << 8) | Byte(data, at + 1);
}
} // namespace

bool CJpegInfo::Parse(const QByteArray& head)
{
    *this = CJpegInfo();
    // Every JPEG starts with the SOI marker FF D8.
    if (head.size() < 4 || Byte(head, 0) != 0xFF || Byte(head, 1) != 0xD8)
        return false;
    qsizetype at = 2;
    while (at + 4 <= head.size()) {
        if (Byte(head, at) != 0xFF)
            return false;
        const int marker = Byte(head, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // a scan or the end before any frame header
            return false;
        // The length counts its own two bytes, so a segment starting at `at` ends at at + 2 +
        // length.
        const int length = Word(head, at + 2);
        if (length < 2)
            return false;
        const qsizetype body = at + 4;
        const qsizetype end = at + 2 + length;
        // The APP14 Adobe body is "Adobe", then a version and two flag words (6 bytes), then the
        // transform byte at offset 11; 14 is the 2 length bytes plus these 12.
        if (marker == 0xEE && length >= 14 && end <= head.size() && head.mid(body, 5) == QByteArrayLiteral("Adobe"))
            m_bAdobeRgb = Byte(head, body + 11) == 0;
        // C4, C8 and CC are DHT, JPG and DAC, not frame headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || end > head.size())
                return false;
            m_nPrecision = Byte(head, body);
            m_nHeight = Word(head, body + 1);
            m_nWidth = Word(head, body + 3);
            m_nComponents = Byte(head, body + 5);
            // Each component adds 3 bytes (id, sampling, table), so for 3 components the length
            // must be at least 17.
            if (m_nWidth == 0 || m_nHeight == 0 || m_nComponents < 1 || length < 8 + 3 * m_nComponents)
                return false;
            const int firstSampling = Byte(head, body + 7);
            for (int c = 1; c < m_nComponents; ++c)
                m_bFullChroma = m_bFullChroma && Byte(head, body + 7 + 3 * c) == firstSampling;
            switch (marker) {
            case 0xC0:
                m_process = EProcess::Baseline;
                break;
            case 0xC1:
                m_process = EProcess::Extended;
                break;
            case 0xC2:
                m_process = EProcess::Progressive;
                break;
            default:
                m_process = EProcess::Other;
                break;
            }
            return true;
        }
        at = end;
    }
    return false;
}

bool CJpegInfo::ParseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *this = CJpegInfo();
        return false;
    }
    // A failed parse on a file no longer than the head is final; only a longer file is reread
    // whole.
    if (Parse(file.read(HeadBytes)) || file.size() <= HeadBytes)
        return m_process != EProcess::None;
    // Large metadata blocks (several ICC profile segments) can push the frame header further.
    file.seek(0);
    return Parse(file.readAll());
}
