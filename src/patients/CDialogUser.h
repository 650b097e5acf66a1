#pragma once

#include "db/CTableUserInfo.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

// "Manage account": adds an account, or changes one given by its code. The stored password stays
// unless a new one is typed; the administrator's code cannot be changed. The role decides what the
// account may do in the window; the last administrator keeps its role.
class CDialogUser final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDialogUser)

public:
    // `code` empty: a new account.
    explicit CDialogUser(CADODatabase& db, const QString& code = QString(), QWidget* parent = nullptr);

    // After Accepted: the account as saved.
    const CTableUserInfo& GetAccount() const { return m_user; }

    // The OK button: checks the input, saves, and ends with Accepted when saved.
    void OnOK();

    // An account code: 2 to 50 digits, ASCII letters and '_'. 0 fine, 1 wrong length, 2 other characters.
    static int CheckCode(const QString& code);

private:
    void FocusCode();

    CTableUserInfo m_user;
    QString m_strPreviousCode;
    QString m_strPlaceholder;
    bool m_bPasswordEdited = false;
    QLineEdit* m_pCode = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pHint = nullptr;
    QComboBox* m_pRole = nullptr;
};
