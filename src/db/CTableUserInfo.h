#pragma once

#include "CTableBase.h"

#include <QString>

// The user accounts ("UserInfo") and the record of one account. The table is made on first use
// with the administrator account "Admin", whose password is the AdminDefaultPassword setting.
class CTableUserInfo : public CTableBase
{
public:
    enum EField
    {
        FieldCode,
        FieldName,
        FieldPassword,
        FieldHint,
        FieldFlag,
        FieldCount
    };
    // The account's role: 1 the administrator, 0 an ordinary account (a dentist), 2 an assistant.
    enum
    {
        FlagUser = 0,
        FlagAdmin = 1,
        FlagAssistant = 2
    };

    explicit CTableUserInfo(CADODatabase& db);

    QString GetFieldName(int field) const override;
    QString GetCreateSql() const override;
    bool OnTableCreated() override;
    void Clear() override;

    // Is m_strCode taken? Also true when the table is unavailable or the code is empty, so that a
    // caller refuses to save.
    bool Exists();
    bool Load(const QString& code);
    // m_strPassword holds the clear password here; it is stored as PasswordDigest.
    bool Add();
    // Changes the row that had `previousCode`. With `changePassword`, m_strPassword is the new clear
    // password (empty removes it); without, the stored password stays as it is.
    bool Modify(const QString& previousCode, bool changePassword);
    // Deletes the account `code` (or m_strCode); administrator accounts are never deleted, and a code
    // without a row counts as done.
    bool Delete(const QString& code = QString());
    // How many accounts carry `flag`; -1 when the table cannot be read.
    int CountWithFlag(int flag);
    // The pre-filled login of a first start: "Admin" and its default password in clear text.
    static void GetDefaultAccount(CADODatabase& db, QString& code, QString& password);

    QString m_strCode;
    QString m_strName;
    // After Load: the stored value (hash, legacy MD5 or empty); before Add or a password change: clear text.
    QString m_strPassword;
    QString m_strHint;
    int m_nFlag = FlagUser;

private:
    QString SelectByCode(const QString& columns) const;
};
