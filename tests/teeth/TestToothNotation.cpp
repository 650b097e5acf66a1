// Tooth notations: every tooth in every notation, what is refused, and the tags' normal form.
#include "teeth/CToothFindings.h"
#include "teeth/CToothNotation.h"
#include "teeth/SToothTags.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// One tooth written in each of the three notations. The UTF-16 literals keep the Palmer quadrant
// marks as single characters.
struct SCase
{
    const char16_t* fdi;
    const char16_t* universal;
    const char16_t* palmer;
};

// Teeth from each quadrant and both dentitions, written out by hand from the charts.
const SCase kCases[] = {
    {u"18", u"1", u"8┘"},  {u"11", u"8", u"1┘"},  {u"21", u"9", u"└1"},  {u"28", u"16", u"└8"}, {u"38", u"17", u"┌8"},
    {u"36", u"19", u"┌6"}, {u"31", u"24", u"┌1"}, {u"41", u"25", u"1┐"}, {u"46", u"30", u"6┐"}, {u"48", u"32", u"8┐"},
    {u"55", u"A", u"E┘"},  {u"51", u"E", u"A┘"},  {u"61", u"F", u"└A"},  {u"65", u"J", u"└E"},  {u"75", u"K", u"┌E"},
    {u"71", u"O", u"┌A"},  {u"81", u"P", u"A┐"},  {u"85", u"T", u"E┐"},
};
} // namespace

// Converts each spelling into every notation, its own included. Converting to the same notation
// must give the text back unchanged.
TEST(ToothNotation, KnownTeethConvertBetweenEveryPairOfNotations)
{
    for (const SCase& c : kCases) {
        const QString texts[3] = {QString::fromUtf16(c.fdi), QString::fromUtf16(c.universal),
                                  QString::fromUtf16(c.palmer)};
        const ENotation notations[3] = {ENotation::Fdi, ENotation::Universal, ENotation::Palmer};
        for (int from = 0; from < 3; ++from) {
            for (int to = 0; to < 3; ++to) {
                // The trace reads like "18 -> 1", naming which pair failed.
                SCOPED_TRACE(qPrintable(texts[from] + QStringLiteral(" -> ") + texts[to]));
                EXPECT_EQ(CToothNotation::Convert(texts[from], notations[from], notations[to]), texts[to]);
            }
        }
    }
}

// The FDI numbers must be 52 distinct teeth. In each notation, each spelling must convert back to
// its number and no two teeth may share a spelling.
TEST(ToothNotation, AllFiftyTwoTeethRoundTripAndEachSpellingIsUnique)
{
    const QList<int> teeth = CToothNotation::AllTeeth();
    ASSERT_EQ(teeth.size(), 52);
    // A repeat in AllTeeth would make the set smaller than 52.
    EXPECT_EQ(QSet<int>(teeth.begin(), teeth.end()).size(), 52);
    for (ENotation notation : {ENotation::Fdi, ENotation::Universal, ENotation::Palmer}) {
        QSet<QString> spellings;
        for (int fdi : teeth) {
            const QString text = CToothNotation::FromFdi(fdi, notation);
            SCOPED_TRACE(fdi);
            ASSERT_FALSE(text.isEmpty());
            EXPECT_EQ(CToothNotation::ToFdi(text, notation), fdi);
            spellings.insert(text);
        }
        // Two teeth with one spelling would make ToFdi ambiguous; the set size would then fall
        // below 52.
        EXPECT_EQ(spellings.size(), 52);
    }
    // Exactly 20 of the 52 teeth count as primary, which leaves 32 permanent ones.
    EXPECT_EQ(std::count_if(teeth.begin(), teeth.end(), [](int fdi) { return CToothNotation::IsPrimary(fdi); }), 20);
}

// Text that names no tooth must give 0 from ToFdi and an empty string from Convert.
TEST(ToothNotation, RefusesWhatNamesNoTooth)
{
    const struct
    {
        const char16_t* text;
        ENotation notation;
    } refused[] = {
        {u"", ENotation::Fdi},         {u"   ", ENotation::Fdi},     {u"0", ENotation::Fdi},
        {u"19", ENotation::Fdi},       {u"49", ENotation::Fdi},      {u"56", ENotation::Fdi},
        {u"86", ENotation::Fdi},       {u"10", ENotation::Fdi},      {u"016", ENotation::Fdi},
        {u"1 6", ENotation::Fdi},      {u"", ENotation::Universal},  {u"0", ENotation::Universal},
        {u"33", ENotation::Universal}, {u"U", ENotation::Universal}, {u"03", ENotation::Universal},
        {u"", ENotation::Palmer},      {u"9┘", ENotation::Palmer},   {u"F┐", ENotation::Palmer},
        {u"6", ENotation::Palmer},     {u"UR9", ENotation::Palmer},  {u"XX6", ENotation::Palmer},
    };
    // The refused cases cover several kinds of bad input. There are blanks and a tooth digit out
    // of range for its quadrant (19, 56, 86, 49) or zero (10). There are also a leading zero, an
    // inner space, and Universal past 32 or past the letter T. For Palmer they include a mark on
    // tooth 9 or on letter F, a bare number and an unknown quadrant prefix.
    for (const auto& r : refused) {
        const QString text = QString::fromUtf16(r.text);
        SCOPED_TRACE(qPrintable(text));
        EXPECT_EQ(CToothNotation::ToFdi(text, r.notation), 0);
        EXPECT_TRUE(CToothNotation::Convert(text, r.notation, ENotation::Fdi).isEmpty());
    }
    // FromFdi refuses numbers outside the 52 teeth, negative and three-digit ones included, with
    // an empty string.
    for (int fdi : {0, 19, 49, 56, 86, -11, 100})
        EXPECT_TRUE(CToothNotation::FromFdi(fdi, ENotation::Universal).isEmpty()) << fdi;
}

TEST(ToothNotation, ReadsLooseSpellings)
{
    // Surrounding spaces are trimmed before the number is read.
    EXPECT_EQ(CToothNotation::ToFdi(u" 16 ", ENotation::Fdi), 16);
    EXPECT_EQ(CToothNotation::ToFdi(u"a", ENotation::Universal), 55);
    // Palmer also accepts a two-letter quadrant prefix in any case, with or without a space before
    // the tooth. For example "UR6" gives 16, "ll e" gives 75 and "LR 1" gives 41.
    EXPECT_EQ(CToothNotation::ToFdi(u"UR6", ENotation::Palmer), 16);
    EXPECT_EQ(CToothNotation::ToFdi(u"ll e", ENotation::Palmer), 75);
    EXPECT_EQ(CToothNotation::ToFdi(u"LR 1", ENotation::Palmer), 41);
    EXPECT_EQ(CToothNotation::ToFdi(u"ul8", ENotation::Palmer), 28);
    // The upper-left mark with lower-case "c" is the third primary tooth of quadrant 6, so it
    // gives 63.
    EXPECT_EQ(CToothNotation::ToFdi(u"└c", ENotation::Palmer), 63);
}

TEST(ToothNotation, JoinsAndReadsTheSettingCodes)
{
    // Join converts each number and drops 99, which names no tooth, then joins the rest with ", ".
    // Here 16 becomes "3" and 55 becomes "A".
    EXPECT_EQ(CToothNotation::Join({16, 99, 55}, ENotation::Universal), QStringLiteral("3, A"));
    for (ENotation notation : {ENotation::Fdi, ENotation::Universal, ENotation::Palmer})
        EXPECT_EQ(CToothNotation::FromCode(CToothNotation::Code(notation)), notation);
    // Codes are read without regard to case. An unknown code falls back to Fdi rather than
    // failing.
    EXPECT_EQ(CToothNotation::FromCode(QStringLiteral("palmer")), ENotation::Palmer);
    EXPECT_EQ(CToothNotation::FromCode(QStringLiteral("bogus")), ENotation::Fdi);
}

// Normalize sorts the teeth ascending and drops repeats and non-teeth (19, 0). It also drops
// repeated findings, puts Caries before Plaque, and trims the note.
TEST(ToothTags, NormalizeSortsDropsRepeatsAndNonTeeth)
{
    SToothTags tags;
    tags.teeth = {36, 11, 36, 19, 0, 85};
    tags.findings = {EFinding::Plaque, EFinding::Caries, EFinding::Plaque};
    tags.note = QStringLiteral("  distal  \n");
    tags.Normalize();
    EXPECT_EQ(tags.teeth, (QList<int>{11, 36, 85}));
    EXPECT_EQ(tags.findings, (QList<EFinding>{EFinding::Caries, EFinding::Plaque}));
    EXPECT_EQ(tags.note, QStringLiteral("distal"));
    EXPECT_FALSE(tags.IsEmpty());
    // A note of only spaces counts as empty even without Normalize, so IsEmpty has to look past
    // whitespace itself.
    EXPECT_TRUE((SToothTags{{}, {}, QStringLiteral("  ")}.IsEmpty()));
}

TEST(ToothFindings, CodesRoundTripAndUnknownCodesAreRefused)
{
    // There are six findings, and each must have a code that reads back and a name that is not
    // empty.
    ASSERT_EQ(CToothFindings::All().size(), 6);
    for (EFinding finding : CToothFindings::All()) {
        EXPECT_EQ(CToothFindings::FromCode(CToothFindings::Code(finding)), finding);
        EXPECT_FALSE(CToothFindings::Name(finding).isEmpty());
    }
    EXPECT_EQ(CToothFindings::Code(EFinding::Gingiva), QStringLiteral("gingiva"));
    // Unlike the notation codes, an unknown or empty finding code gives an empty optional, not a
    // default.
    EXPECT_FALSE(CToothFindings::FromCode(QStringLiteral("abscess")).has_value());
    EXPECT_FALSE(CToothFindings::FromCode(QString()).has_value());
}
