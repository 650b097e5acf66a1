/*
 * Maps an FDI tooth number to a DICOM code in scheme "SRT" with a readable meaning. The tens digit
 * is the quadrant and the units digit the tooth. Permanent teeth (quadrants 1–4, teeth 1–8) get
 * 54210 + 10 × their rank round the mouth. Deciduous teeth (quadrants 5–8, teeth 1–5) get their
 * quadrant's base + 10 × (tooth − 1).
 */
#include "CToothCodes.h"

#include <array>

namespace {
// Permanent teeth are numbered in the context group from the upper right third molar round the
// mouth: 18..11, 21..28, 38..31, 41..48, ten apart from T-54210.
int PermanentRank(int quadrant, int tooth)
{
    switch (quadrant) {
    case 1:
        // For example, 18 has rank 0 and gives T-54210, 11 has rank 7 and gives T-54280, 21 has
        // rank 8 and gives T-54290, and 48 has rank 31 and gives T-54520.
        return 8 - tooth;
    case 2:
        return 8 + tooth - 1;
    case 3:
        return 16 + 8 - tooth;
    default:
        return 24 + tooth - 1;
    }
}

// Deciduous quadrants: 5 (upper right) from T-54610, 6 from T-54660, 7 (lower left) from T-54760,
// 8 (lower right) from T-54710; within one, from the central incisor outwards.
int DeciduousBase(int quadrant)
{
    constexpr std::array<int, 4> bases = {54610, 54660, 54760, 54710};
    // Valid only for quadrants 5–8, which Find checks before calling.
    return bases[std::size_t(quadrant - 5)];
}

QString Jaw(int quadrant)
{
    // Quadrants 5–8 map to 1, 2, 3 and 0, so each deciduous quadrant shares the jaw side of
    // permanent quadrant 1, 2, 3 or 4.
    switch (quadrant % 4) {
    case 1:
        return QStringLiteral("maxillary right");
    case 2:
        return QStringLiteral("maxillary left");
    case 3:
        return QStringLiteral("mandibular left");
    default:
        return QStringLiteral("mandibular right");
    }
}
} // namespace

bool CToothCodes::Find(int fdi, SCode& code)
{
    // A number such as 9 (quadrant 0), 19 (tooth 9) or a negative one matches neither range and
    // returns false.
    const int quadrant = fdi / 10;
    const int tooth = fdi % 10;
    static const std::array<const char*, 8> permanent = {"central incisor", "lateral incisor", "canine",
                                                         "first premolar",  "second premolar", "first molar",
                                                         "second molar",    "third molar"};
    static const std::array<const char*, 5> deciduous = {"central incisor", "lateral incisor", "canine", "first molar",
                                                         "second molar"};
    int value = 0;
    QString meaning;
    if (quadrant >= 1 && quadrant <= 4 && tooth >= 1 && tooth <= 8) {
        value = 54210 + 10 * PermanentRank(quadrant, tooth);
        meaning = Jaw(quadrant) + QLatin1Char(' ') + QLatin1String(permanent[std::size_t(tooth - 1)]) +
                  QStringLiteral(" tooth");
        // Only the first letter is raised, as in "Maxillary right canine tooth".
        meaning[0] = meaning[0].toUpper();
    } else if (quadrant >= 5 && quadrant <= 8 && tooth >= 1 && tooth <= 5) {
        // For example, 85 gives 54710 + 40, which is T-54750.
        value = DeciduousBase(quadrant) + 10 * (tooth - 1);
        meaning = QStringLiteral("Deciduous ") + Jaw(quadrant) + QLatin1Char(' ') +
                  QLatin1String(deciduous[std::size_t(tooth - 1)]) + QStringLiteral(" tooth");
    } else {
        return false;
    }
    code = {QStringLiteral("T-") + QString::number(value), QStringLiteral("SRT"), meaning};
    return true;
}
