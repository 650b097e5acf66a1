#pragma once

#include "db/CSqlCondition.h"

#include <QDate>
#include <QString>

// What the query dialog asks for: number, name, phone and doctor (each matched anywhere in the
// column, typed wildcards and quotes matching themselves) and optionally a range of creation days.
// Turned into a condition with bound values; typed text never becomes SQL text.
class CPatientQuery
{
public:
    QString m_strID;
    QString m_strName;
    QString m_strPhone;
    QString m_strDoctor;
    bool m_bDateQuery = false;
    QDate m_dtFrom;
    QDate m_dtTo;

    // Trims the texts and puts the days in order.
    void Normalize();
    // No text and no date range: nothing to ask.
    bool IsEmpty() const;
    // One term per criterion, joined by " And ", in the order number, name, phone, doctor, days.
    // The day range covers exactly the chosen days.
    CSqlCondition Condition() const;
};
