/*
 * Normalize drops numbers that CToothNotation does not know as teeth, sorts both lists and then
 * removes adjacent repeats, which sorting makes complete. It also trims the note.
 */
#include "SToothTags.h"

#include "teeth/CToothNotation.h"

#include <algorithm>

void SToothTags::Normalize()
{
    teeth.removeIf([](int fdi) { return !CToothNotation::IsTooth(fdi); });
    std::sort(teeth.begin(), teeth.end());
    teeth.erase(std::unique(teeth.begin(), teeth.end()), teeth.end());
    std::sort(findings.begin(), findings.end());
    findings.erase(std::unique(findings.begin(), findings.end()), findings.end());
    note = note.trimmed();
}
