#pragma once

#include <QString>

// Who the exported photos belong to, as the export needs it (no table, no window).
struct SExportPatient
{
    enum class ESex
    {
        Unknown,
        Male,
        Female
    };

    QString strId;
    QString strName;
    ESex sex = ESex::Unknown;
    // Years; 0 is not known.
    int nAge = 0;
    QString strDoctor;

    bool IsKnown() const { return !strId.isEmpty(); }
};
