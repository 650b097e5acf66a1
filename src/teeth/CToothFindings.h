#pragma once

#include "teeth/SToothTags.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

// The coded list of findings: the stored code of each ("caries", ...) and its name on screen.
class CToothFindings
{
    Q_DECLARE_TR_FUNCTIONS(CToothFindings)

public:
    static QList<EFinding> All();
    // The code stored in the database; never translated.
    static QString Code(EFinding finding);
    static std::optional<EFinding> FromCode(const QString& code);
    static QString Name(EFinding finding);
    // "Caries, plaque" in the order given.
    static QString Names(const QList<EFinding>& findings);
};
