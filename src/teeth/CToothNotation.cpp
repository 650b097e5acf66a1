/*
 * Converts a tooth between FDI, Universal and Palmer spellings through one constant table of 52
 * teeth. Parsing works by writing each table entry in the source notation and comparing it with
 * the normalized input, so reading and writing can never disagree. Write is the only formatter.
 * Find and FindFdi return pointers into the static table or null, and the public methods turn null
 * into an empty string or 0. AllTeeth and Join rely on FromFdi and on the table's order.
 */
#include "CToothNotation.h"

#include <QStringList>

#include <array>

namespace {
// The quadrant only decides which Palmer mark is used and on which side of it the symbol stands.
enum EQuadrant
{
    UpperRight,
    UpperLeft,
    LowerLeft,
    LowerRight,
};

// One tooth's spelling in each notation. Universal is a string because permanent teeth need up to
// two digits. Palmer is built from the quadrant and the one-character symbol.
struct STooth
{
    int fdi;
    const char* universal;
    EQuadrant quadrant;
    char palmer;
};

// clang-format off
constexpr std::array<STooth, 52> kTeeth{{
    {11, "8", UpperRight, '1'}, {12, "7", UpperRight, '2'}, {13, "6", UpperRight, '3'}, {14, "5", UpperRight, '4'},
    {15, "4", UpperRight, '5'}, {16, "3", UpperRight, '6'}, {17, "2", UpperRight, '7'}, {18, "1", UpperRight, '8'},
    {21, "9", UpperLeft, '1'},  {22, "10", UpperLeft, '2'}, {23, "11", UpperLeft, '3'}, {24, "12", UpperLeft, '4'},
    {25, "13", UpperLeft, '5'}, {26, "14", UpperLeft, '6'}, {27, "15", UpperLeft, '7'}, {28, "16", UpperLeft, '8'},
    {31, "24", LowerLeft, '1'}, {32, "23", LowerLeft, '2'}, {33, "22", LowerLeft, '3'}, {34, "21", LowerLeft, '4'},
    {35, "20", LowerLeft, '5'}, {36, "19", LowerLeft, '6'}, {37, "18", LowerLeft, '7'}, {38, "17", LowerLeft, '8'},
    {41, "25", LowerRight, '1'}, {42, "26", LowerRight, '2'}, {43, "27", LowerRight, '3'}, {44, "28", LowerRight, '4'},
    {45, "29", LowerRight, '5'}, {46, "30", LowerRight, '6'}, {47, "31", LowerRight, '7'}, {48, "32", LowerRight, '8'},
    {51, "E", UpperRight, 'A'}, {52, "D", UpperRight, 'B'}, {53, "C", UpperRight, 'C'}, {54, "B", UpperRight, 'D'},
    {55, "A", UpperRight, 'E'},
    {61, "F", UpperLeft, 'A'},  {62, "G", UpperLeft, 'B'},  {63, "H", UpperLeft, 'C'},  {64, "I", UpperLeft, 'D'},
    {65, "J", UpperLeft, 'E'},
    {71, "O", LowerLeft, 'A'},  {72, "N", LowerLeft, 'B'},  {73, "M", LowerLeft, 'C'},  {74, "L", LowerLeft, 'D'},
    {75, "K", LowerLeft, 'E'},
    {81, "P", LowerRight, 'A'}, {82, "Q", LowerRight, 'B'}, {83, "R", LowerRight, 'C'}, {84, "S", LowerRight, 'D'},
    {85, "T", LowerRight, 'E'},
}};
// clang-format on

// The quadrant marks of Palmer's grid as seen facing the patient: the patient's upper right is
// the top left of the grid, so its number stands left of and above the corner.
constexpr char16_t kUpperRightMark = u'\u2518'; // ┘
constexpr char16_t kUpperLeftMark = u'\u2514';  // └
constexpr char16_t kLowerRightMark = u'\u2510'; // ┐
constexpr char16_t kLowerLeftMark = u'\u250C';  // ┌

// For Palmer, the symbol goes left of the right-side marks and right of the left-side marks. For
// example, FDI 16 (UpperRight, '6') gives "6┘" and FDI 61 (UpperLeft, 'A') gives "└A".
QString Write(const STooth& tooth, ENotation notation)
{
    switch (notation) {
    case ENotation::Fdi:
        return QString::number(tooth.fdi);
    case ENotation::Universal:
        return QString::fromLatin1(tooth.universal);
    case ENotation::Palmer: {
        const QChar symbol = QLatin1Char(tooth.palmer);
        switch (tooth.quadrant) {
        case UpperRight:
            return QString(symbol) + QChar(kUpperRightMark);
        case UpperLeft:
            return QString(QChar(kUpperLeftMark)) + symbol;
        case LowerRight:
            return QString(symbol) + QChar(kLowerRightMark);
        case LowerLeft:
            return QString(QChar(kLowerLeftMark)) + symbol;
        }
    }
    }
    // Reached only when notation or quadrant holds a value outside the enum's cases.
    return {};
}

// Palmer typed without the marks: "UR6", "ll e", ... becomes the marked spelling.
QString NormalizePalmer(const QString& text)
{
    // Uppercasing first makes "ll e" match the "LL" prefix and turns primary letters into the
    // table's capitals. Example: "ur6" becomes "UR6", then symbol "6", then Write gives "6┘".
    const QString upper = text.toUpper();
    static const std::array<std::pair<const char*, EQuadrant>, 4> prefixes{
        {{"UR", UpperRight}, {"UL", UpperLeft}, {"LL", LowerLeft}, {"LR", LowerRight}}};
    for (const auto& [prefix, quadrant] : prefixes) {
        if (!upper.startsWith(QLatin1String(prefix)))
            continue;
        const QString symbol = upper.mid(2).trimmed();
        // Anything but one ASCII letter or digit after the prefix returns the input as typed. It
        // still starts with U or L, so it matches no Palmer spelling and Find fails.
        if (symbol.size() != 1 || !symbol.at(0).isLetterOrNumber() || symbol.at(0).unicode() > 127)
            return text;
        // The fdi and universal fields are not read when writing Palmer. The symbol is not checked
        // against the table here, so "UR9" becomes "9┘", which Find then fails to match.
        return Write({0, "", quadrant, char(symbol.at(0).toLatin1())}, ENotation::Palmer);
    }
    // Input without a prefix passes through uppercased, so a marked "└a" becomes "└A". The box
    // marks are not letters and are left unchanged.
    return upper;
}

// FDI input is compared as trimmed text, so "016" or "+16" does not match "16". Each call scans
// all 52 entries.
const STooth* Find(QStringView text, ENotation notation)
{
    QString wanted = text.trimmed().toString();
    // Blank or whitespace-only input fails before any comparison.
    if (wanted.isEmpty())
        return nullptr;
    if (notation == ENotation::Universal)
        wanted = wanted.toUpper();
    else if (notation == ENotation::Palmer)
        wanted = NormalizePalmer(wanted);
    for (const STooth& tooth : kTeeth) {
        if (Write(tooth, notation) == wanted)
            return &tooth;
    }
    return nullptr;
}

// Returns null for any number not in the table, such as 0, 19, 49, 56 or 86.
const STooth* FindFdi(int fdi)
{
    for (const STooth& tooth : kTeeth) {
        if (tooth.fdi == fdi)
            return &tooth;
    }
    return nullptr;
}
} // namespace

// Example: Convert("3", Universal, Fdi). Find matches the entry whose Universal spelling is "3",
// which is tooth 16, and Write gives "16". An unknown tooth gives an empty string rather than an
// error.
QString CToothNotation::Convert(QStringView tooth, ENotation from, ENotation to)
{
    const STooth* found = Find(tooth, from);
    return found ? Write(*found, to) : QString();
}

int CToothNotation::ToFdi(QStringView tooth, ENotation notation)
{
    const STooth* found = Find(tooth, notation);
    // 0 can mean "not found" because no table entry has FDI 0.
    return found ? found->fdi : 0;
}

QString CToothNotation::FromFdi(int fdi, ENotation notation)
{
    const STooth* found = FindFdi(fdi);
    return found ? Write(*found, notation) : QString();
}

// The order is the table's: permanent quadrants 1 to 4, then primary 5 to 8.
QList<int> CToothNotation::AllTeeth()
{
    QList<int> teeth;
    teeth.reserve(int(kTeeth.size()));
    for (const STooth& tooth : kTeeth)
        teeth.append(tooth.fdi);
    return teeth;
}

// Numbers that are not teeth are dropped silently and repeats are kept. For example, [16, 99, 61]
// in Palmer gives "6┘, └A".
QString CToothNotation::Join(const QList<int>& fdi, ENotation notation)
{
    QStringList parts;
    for (int tooth : fdi) {
        const QString text = FromFdi(tooth, notation);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

QString CToothNotation::Code(ENotation notation)
{
    switch (notation) {
    case ENotation::Fdi:
        // Fdi falls through to the shared return, so any value outside the enum also yields "FDI".
        break;
    case ENotation::Universal:
        return QStringLiteral("Universal");
    case ENotation::Palmer:
        return QStringLiteral("Palmer");
    }
    return QStringLiteral("FDI");
}

ENotation CToothNotation::FromCode(const QString& code)
{
    // Only the two non-default codes are tested, case-insensitively. Anything else, including an
    // empty string, gives Fdi.
    for (ENotation notation : {ENotation::Universal, ENotation::Palmer}) {
        if (code.compare(Code(notation), Qt::CaseInsensitive) == 0)
            return notation;
    }
    return ENotation::Fdi;
}
