#pragma once

#include <QString>

// The DICOM codes of the teeth (the dentition context group, SNOMED RT designators), from FDI
// (ISO 3950) numbers: 11-48 permanent, 51-85 deciduous.
class CToothCodes
{
public:
    struct SCode
    {
        QString strValue;
        QString strScheme;
        QString strMeaning;
    };

    // False for a number that names no tooth.
    static bool Find(int fdi, SCode& code);
};
