#pragma once

#include <QByteArray>

#include <optional>

// The EXIF orientation tag of a JPEG file, read and written in the file's bytes without decoding
// a single pixel. Writing keeps every other byte's meaning: an existing tag is changed in place,
// a missing one is added in a new first directory appended to the EXIF block (nothing already
// there moves, so no offset inside the block changes), and a file without EXIF gets a minimal
// EXIF block after its JFIF header.
class CJpegOrientation
{
public:
    // The tag's value (1..8) from the first EXIF block; 0 when there is no tag, no EXIF block, the
    // bytes are no JPEG or the block is damaged.
    static int Read(const QByteArray& jpeg);

    // The file with its tag set to `value` (1..8); nothing when the bytes are no JPEG, the EXIF
    // block is damaged or the tag would not fit in it.
    static std::optional<QByteArray> Write(const QByteArray& jpeg, int value);

    // True when the two files differ at most in their orientation tag (one may lack it).
    static bool SameApartFromTag(const QByteArray& a, const QByteArray& b);
};
