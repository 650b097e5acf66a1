#pragma once

#include <QString>
#include <QStringList>

// The events of the audit trail: a stable key stored in each row, and the name the audit page shows.
class CAuditAction
{
public:
    enum EAction
    {
        Login,
        LoginFailed,
        Logout,
        AutoLogoff,
        PatientOpened,
        PhotosOpened,
        PhotoStored,
        PhotoFiled,
        PhotoDeleted,
        PhotoMoved,
        PhotoExported,
        PhotoPrinted,
        PhotoPushed,
        PatientAdded,
        PatientChanged,
        PatientDeleted,
        BindingMade,
        BindingCleared,
        AccountAdded,
        AccountChanged,
        AccountDeleted,
        SettingsChanged,
        BackupMade,
        BackupVerified,
        BackupRestored,
        AuditViewed,
        AuditExported,
        ActionCount
    };
    enum EResult
    {
        Done,
        Refused,
        Failed
    };

    static QString Key(EAction action);
    static QString Key(EResult result);
    // The page's name for a stored key; the key itself for one this version does not know.
    static QString Name(const QString& key);
    static QString ResultName(const QString& key);
    static QStringList AllKeys();
};
