#include "COrientation.h"

#include <array>

namespace {
// Each value as the 2x2 matrix that takes a stored pixel's place (x right, y down, around the
// centre) to its shown place: (x, y) -> (a x + b y, c x + d y).
struct SMatrix
{
    int a, b, c, d;
    friend bool operator==(const SMatrix&, const SMatrix&) = default;
};

constexpr std::array<SMatrix, 8> kMatrices{{
    {1, 0, 0, 1},   // 1 as stored
    {-1, 0, 0, 1},  // 2 mirrored left to right
    {-1, 0, 0, -1}, // 3 half a turn
    {1, 0, 0, -1},  // 4 mirrored top to bottom
    {0, 1, 1, 0},   // 5 mirrored along the main diagonal
    {0, -1, 1, 0},  // 6 a quarter turn clockwise
    {0, -1, -1, 0}, // 7 mirrored along the other diagonal
    {0, 1, -1, 0},  // 8 a quarter turn anticlockwise
}};

SMatrix Multiply(const SMatrix& l, const SMatrix& r)
{
    return {l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c, l.c * r.b + l.d * r.d};
}

int ValueOf(const SMatrix& m)
{
    for (size_t i = 0; i < kMatrices.size(); ++i) {
        if (kMatrices[i] == m)
            return int(i) + 1;
    }
    return 1;
}
} // namespace

COrientation::COrientation(int exifValue) : m_value(exifValue >= 1 && exifValue <= 8 ? exifValue : 1) {}

COrientation COrientation::Then(EOperation operation) const
{
    switch (operation) {
    case RotateRight:
        return Then(COrientation(6));
    case RotateLeft:
        return Then(COrientation(8));
    case FlipHorizontal:
        return Then(COrientation(2));
    case FlipVertical:
        break;
    }
    return Then(COrientation(4));
}

COrientation COrientation::Then(const COrientation& next) const
{
    return COrientation(ValueOf(Multiply(kMatrices[size_t(next.m_value - 1)], kMatrices[size_t(m_value - 1)])));
}

COrientation COrientation::Inverse() const
{
    const SMatrix& m = kMatrices[size_t(m_value - 1)];
    return COrientation(ValueOf({m.a, m.c, m.b, m.d}));
}

QTransform COrientation::Transform(const QSize& stored) const
{
    const SMatrix& m = kMatrices[size_t(m_value - 1)];
    const QTransform turn(m.a, m.c, m.b, m.d, 0, 0);
    const QRectF shown = turn.mapRect(QRectF(QPointF(0, 0), QSizeF(stored)));
    return turn * QTransform::fromTranslate(-shown.x(), -shown.y());
}

QImage COrientation::Apply(const QImage& stored) const
{
    switch (m_value) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return stored.transformed(QTransform().rotate(90));
    case 7:
        return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}
