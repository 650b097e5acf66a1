#pragma once

#include <QString>

// The roles of an account and the fixed rights a role grants: the one table of who may do what.
// Only the window asks it; the photo service and the cameras work the same for every role.
class CRights
{
public:
    enum ERole
    {
        Administrator,
        Dentist,
        Assistant,
        RoleCount
    };
    enum ERight
    {
        ViewPhotos,
        TakePhotos, // and bind cameras to patients
        EditPatients,
        DeletePhotos, // and patients
        ExportPrint,
        ChangeSettings,
        ManageAccounts,
        ReadAudit,
        RightCount
    };

    static bool Allows(ERole role, ERight right);

    // The account table's Flag: 1 has always been the administrator and 0 every other account, which
    // now counts as a dentist; 2 is the assistant.
    static ERole RoleOfFlag(int flag);
    static int FlagOfRole(ERole role);

    static QString RoleName(ERole role);
    static QString RightName(ERight right);
    // The tooltip of a command the role does not allow.
    static QString RefusalText(ERole role, ERight right);
};
