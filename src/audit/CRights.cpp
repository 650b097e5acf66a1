/*
 * Answers who may do what from one fixed boolean table, and maps each role to the account table's
 * flag and to a translated name. These pieces combine into the refusal tooltips.
 */
#include "CRights.h"

#include <QCoreApplication>

namespace {
// Rows: roles; columns: rights in the order of ERight.
constexpr bool kTable[CRights::RoleCount][CRights::RightCount] = {
    // view   take   edit   delete export settings accounts audit
    {true, true, true, true, true, true, true, true},     // Administrator
    {true, true, true, true, true, true, false, false},   // Dentist
    {true, true, true, false, false, false, false, false} // Assistant
};
} // namespace

bool CRights::Allows(ERole role, ERight right)
{
    // Out-of-range roles or rights, including RoleCount and RightCount, are refused rather than
    // read past the table.
    if (role < 0 || role >= RoleCount || right < 0 || right >= RightCount)
        return false;
    return kTable[role][right];
}

CRights::ERole CRights::RoleOfFlag(int flag)
{
    // Any flag other than 1 or 2, such as 0 or an unknown value, maps to Dentist.
    switch (flag) {
    case 1:
        return Administrator;
    case 2:
        return Assistant;
    default:
        return Dentist;
    }
}

int CRights::FlagOfRole(ERole role)
{
    // Dentist and any unlisted role give 0, so RoleOfFlag(FlagOfRole(r)) returns r for each of the
    // three roles.
    switch (role) {
    case Administrator:
        return 1;
    case Assistant:
        return 2;
    default:
        return 0;
    }
}

QString CRights::RoleName(ERole role)
{
    switch (role) {
    case Administrator:
        return QCoreApplication::translate("CRights", "Administrator");
    case Dentist:
        return QCoreApplication::translate("CRights", "Dentist");
    case Assistant:
        return QCoreApplication::translate("CRights", "Assistant");
    default:
        // RoleCount and other values give an empty name.
        return QString();
    }
}

QString CRights::RightName(ERight right)
{
    switch (right) {
    case ViewPhotos:
        return QCoreApplication::translate("CRights", "view photos");
    case TakePhotos:
        return QCoreApplication::translate("CRights", "take photos and bind cameras");
    case EditPatients:
        return QCoreApplication::translate("CRights", "edit patients");
    case DeletePhotos:
        return QCoreApplication::translate("CRights", "delete photos and patients");
    case ExportPrint:
        return QCoreApplication::translate("CRights", "export and print");
    case ChangeSettings:
        return QCoreApplication::translate("CRights", "change settings");
    case ManageAccounts:
        return QCoreApplication::translate("CRights", "manage accounts");
    case ReadAudit:
        return QCoreApplication::translate("CRights", "read the audit trail");
    default:
        // RightCount and other values give an empty name.
        return QString();
    }
}

QString CRights::RefusalText(ERole role, ERight right)
{
    // For Assistant and DeletePhotos this reads: Your role (Assistant) may not delete photos and
    // patients.
    return QCoreApplication::translate("CRights", "Your role (%1) may not %2.").arg(RoleName(role), RightName(right));
}
