/*
 * Holds the query dialog's criteria and turns them into a condition. Normalize trims the texts and
 * orders the dates. IsEmpty and Condition trim again themselves, so they give the same text terms
 * without Normalize, but only Normalize swaps reversed dates.
 */
#include "CPatientQuery.h"

#include "db/CTablePatient.h"

#include <utility>

void CPatientQuery::Normalize()
{
    m_strID = m_strID.trimmed();
    m_strName = m_strName.trimmed();
    m_strPhone = m_strPhone.trimmed();
    m_strDoctor = m_strDoctor.trimmed();
    // The 10th to the 3rd becomes the 3rd to the 10th; the dates are left alone when no range is
    // asked.
    if (m_bDateQuery && m_dtTo < m_dtFrom)
        std::swap(m_dtFrom, m_dtTo);
}

bool CPatientQuery::IsEmpty() const
{
    return !m_bDateQuery && m_strID.trimmed().isEmpty() && m_strName.trimmed().isEmpty() &&
           m_strPhone.trimmed().isEmpty() && m_strDoctor.trimmed().isEmpty();
}

CSqlCondition CPatientQuery::Condition() const
{
    CSqlCondition where;
    // The order of this table fixes the order of the terms.
    const std::pair<int, const QString*> texts[] = {
        {CTablePatient::FieldID, &m_strID},
        {CTablePatient::FieldName, &m_strName},
        {CTablePatient::FieldPhone, &m_strPhone},
        {CTablePatient::FieldDoctor, &m_strDoctor},
    };
    for (const auto& [field, text] : texts) {
        const QString typed = text->trimmed();
        // Blank fields add no term, so a query of only blanks leaves a default CSqlCondition.
        if (!typed.isEmpty())
            where = where.And(CSqlCondition::Contains(CTablePatient::ColumnName(field), typed));
    }
    if (m_bDateQuery)
        where = where.And(
            CSqlCondition::DaysBetween(CTablePatient::ColumnName(CTablePatient::FieldCreateDate), m_dtFrom, m_dtTo));
    return where;
}
