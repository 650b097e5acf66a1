#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// How a tooth is written: FDI two-digit numbers (11..48 permanent, 51..85 primary), the Universal
// system (1..32, A..T) or Palmer's quadrant marks (6┘, └6, 6┐, ┌6; primary teeth with A..E).
enum class ENotation
{
    Fdi,
    Universal,
    Palmer,
};

// The 52 teeth in the three notations. Everything goes through one table of the teeth, so a tooth
// has exactly one spelling in each notation and anything else is refused.
class CToothNotation
{
public:
    // A tooth written in `from`, written in `to`; empty when `tooth` names no tooth in `from`
    // (empty text, 0, 19, 49, 56, 86, ...). Surrounding blanks are ignored, letters of Universal and
    // the UR/UL/LR/LL form of Palmer are read in either case.
    static QString Convert(QStringView tooth, ENotation from, ENotation to);

    // The FDI number of a tooth written in `notation`, 0 when it names none.
    static int ToFdi(QStringView tooth, ENotation notation);
    // An FDI number written in `notation`; empty when `fdi` is no tooth.
    static QString FromFdi(int fdi, ENotation notation);
    static bool IsTooth(int fdi) { return !FromFdi(fdi, ENotation::Fdi).isEmpty(); }
    static bool IsPrimary(int fdi) { return fdi >= 51 && IsTooth(fdi); }

    // Every tooth's FDI number: the 32 permanent ones, then the 20 primary ones, each quadrant
    // from the midline outwards (11..18, 21..28, 31..38, 41..48, 51..55, ...).
    static QList<int> AllTeeth();
    // FDI numbers written in `notation`, joined with ", " in the order given.
    static QString Join(const QList<int>& fdi, ENotation notation);

    // The setting's text of a notation ("FDI", "Universal", "Palmer") and back (FDI for anything else).
    static QString Code(ENotation notation);
    static ENotation FromCode(const QString& code);
};
