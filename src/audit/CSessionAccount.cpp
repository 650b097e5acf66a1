/*
 * Records who is logged in, emits changed() on login and logoff, and words a refusal for each
 * right the account lacks.
 */
#include "CSessionAccount.h"

void CSessionAccount::LogIn(const QString& code, const QString& name, CRights::ERole role)
{
    m_strCode = code;
    m_strName = name;
    m_eRole = role;
    Q_EMIT changed();
}

void CSessionAccount::LogOff()
{
    // An empty code makes IsLoggedIn false, so Allows then refuses every right whatever the role.
    m_strCode.clear();
    m_strName.clear();
    m_eRole = CRights::Assistant;
    Q_EMIT changed();
}

QString CSessionAccount::Refusal(CRights::ERight right) const
{
    return Allows(right) ? QString() : CRights::RefusalText(m_eRole, right);
}
