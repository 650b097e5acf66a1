#pragma once

#include <QByteArray>
#include <QString>

// What the frame header of a JPEG file says: enough to carry the file unchanged inside a DICOM
// object or a PDF. Reads markers up to the first scan and never decodes.
class CJpegInfo
{
public:
    // The frame kinds that matter here.
    enum class EProcess
    {
        None,
        Baseline,    // SOF0
        Extended,    // SOF1
        Progressive, // SOF2
        Other        // lossless, hierarchical or arithmetic
    };

    // Parses the start of a file (the header is rarely beyond 64 KiB, EXIF thumbnails included);
    // false when it is not a JPEG with a frame header in `head`.
    bool Parse(const QByteArray& head);
    // Reads the head of the file at `path` and parses it.
    bool ParseFile(const QString& path);

    EProcess Process() const { return m_process; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Components() const { return m_nComponents; }
    int Precision() const { return m_nPrecision; }
    // Whether every component has the same sampling (4:4:4, no chroma subsampling).
    bool FullChroma() const { return m_bFullChroma; }
    // An Adobe APP14 marker with transform 0 says three components are RGB, not YCbCr.
    bool AdobeRgb() const { return m_bAdobeRgb; }

    // Bytes read from a file's head: the frame header follows any EXIF block, which holds at most 64 KiB.
    static constexpr int HeadBytes = 256 * 1024;

private:
    EProcess m_process = EProcess::None;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nComponents = 0;
    int m_nPrecision = 0;
    bool m_bFullChroma = true;
    bool m_bAdobeRgb = false;
};
