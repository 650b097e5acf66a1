#pragma once

#include "audit/CRights.h"

#include <QObject>
#include <QString>

// The account logged in to the window and its role; the window's commands ask it what they may do.
// Nobody is logged in before the login and after a logoff: then nothing is allowed.
class CSessionAccount final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSessionAccount)

public:
    explicit CSessionAccount(QObject* parent = nullptr) : QObject(parent) {}

    void LogIn(const QString& code, const QString& name, CRights::ERole role);
    void LogOff();

    bool IsLoggedIn() const { return !m_strCode.isEmpty(); }
    QString Code() const { return m_strCode; }
    QString Name() const { return m_strName; }
    CRights::ERole Role() const { return m_eRole; }
    bool Allows(CRights::ERight right) const { return IsLoggedIn() && CRights::Allows(m_eRole, right); }
    // The tooltip of a command this account may not use; empty when it may.
    QString Refusal(CRights::ERight right) const;

Q_SIGNALS:
    void changed();

private:
    QString m_strCode;
    QString m_strName;
    CRights::ERole m_eRole = CRights::Assistant;
};
