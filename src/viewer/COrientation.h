#pragma once

#include <QImage>
#include <QSize>
#include <QTransform>

// How a stored picture is turned to be shown: the eight values of the EXIF orientation tag (1 as
// stored, 6 turned a quarter clockwise, ...). Turns and flips of the shown picture compose into
// another of the eight, so a photo turned any number of times is still one tag value.
class COrientation
{
public:
    enum EOperation
    {
        RotateRight,
        RotateLeft,
        FlipHorizontal,
        FlipVertical,
    };

    COrientation() = default;
    // A value outside 1..8 reads as 1, as readers treat a damaged tag.
    explicit COrientation(int exifValue);

    int ExifValue() const { return m_value; }
    bool IsIdentity() const { return m_value == 1; }
    // True when the shown picture has its width and height swapped.
    bool SwapsSides() const { return m_value >= 5; }
    QSize ShownSize(const QSize& stored) const { return SwapsSides() ? stored.transposed() : stored; }

    // The orientation after `operation` is applied to what this one shows.
    COrientation Then(EOperation operation) const;
    // This orientation followed by `next`.
    COrientation Then(const COrientation& next) const;
    // The orientation that undoes this one.
    COrientation Inverse() const;

    // Turns a stored picture into the shown one.
    QImage Apply(const QImage& stored) const;
    // The same as a transform of the picture's pixels (for drawing without making a copy).
    QTransform Transform(const QSize& stored) const;

    friend bool operator==(const COrientation&, const COrientation&) = default;

private:
    int m_value = 1;
};
