/*
 * Maps each finding to a fixed lowercase code and to a translated name, and maps a code back to
 * its finding. All lists the findings in a fixed order, which FromCode searches.
 */
#include "CToothFindings.h"

#include <QStringList>

QList<EFinding> CToothFindings::All()
{
    return {EFinding::Caries,  EFinding::Fracture, EFinding::Restoration,
            EFinding::Gingiva, EFinding::Plaque,   EFinding::Other};
}

QString CToothFindings::Code(EFinding finding)
{
    switch (finding) {
    case EFinding::Caries:
        return QStringLiteral("caries");
    case EFinding::Fracture:
        return QStringLiteral("fracture");
    case EFinding::Restoration:
        return QStringLiteral("restoration");
    case EFinding::Gingiva:
        return QStringLiteral("gingiva");
    case EFinding::Plaque:
        return QStringLiteral("plaque");
    case EFinding::Other:
        // Other falls through to the return below, which also covers any value outside the listed
        // cases.
        break;
    }
    return QStringLiteral("other");
}

std::optional<EFinding> CToothFindings::FromCode(const QString& code)
{
    for (EFinding finding : All()) {
        // The match ignores case, so "Caries" and "CARIES" both give Caries; an unknown code gives
        // no value.
        if (code.compare(Code(finding), Qt::CaseInsensitive) == 0)
            return finding;
    }
    return std::nullopt;
}

QString CToothFindings::Name(EFinding finding)
{
    switch (finding) {
    case EFinding::Caries:
        return tr("Caries");
    case EFinding::Fracture:
        return tr("Fracture");
    case EFinding::Restoration:
        return tr("Restoration");
    case EFinding::Gingiva:
        return tr("Gingiva");
    case EFinding::Plaque:
        return tr("Plaque");
    case EFinding::Other:
        break;
    }
    return tr("Other");
}

QString CToothFindings::Names(const QList<EFinding>& findings)
{
    QStringList names;
    for (EFinding finding : findings)
        names.append(Name(finding));
    // The separator is translated as well, and an empty list gives an empty string.
    return names.join(tr(", "));
}
