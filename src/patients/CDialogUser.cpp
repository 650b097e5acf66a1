/*
 * Edits one row of the account table through CTableUserInfo. The constructor loads an existing
 * account into the boxes. OnOK validates the input, checks the administrator and duplicate rules,
 * then adds or modifies the row, accepting only when it was saved. The stored password is never
 * shown: a random placeholder stands in for it, and the password is written as changed only when
 * the user typed something other than that placeholder. m_strPreviousCode remembers which row is
 * being edited even if the code box changes.
 */
#include "CDialogUser.h"

#include "audit/CRights.h"
#include "widgets/CMessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

CDialogUser::CDialogUser(CADODatabase& db, const QString& code, QWidget* parent)
    : QDialog(parent), m_user(db), m_strPreviousCode(code)
{
    setObjectName(QStringLiteral("userDialog"));
    m_user.m_strCode = code;
    setWindowIcon(
        QIcon(code.isEmpty() ? QStringLiteral(":/icons/account-add.svg") : QStringLiteral(":/icons/edit.svg")));
    const auto edit = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    m_pCode = edit("accountCode");
    m_pName = edit("accountName");
    m_pPassword = edit("accountPassword");
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pHint = edit("accountHint");
    m_pRole = new QComboBox(this);
    m_pRole->setObjectName(QStringLiteral("accountRole"));
    // Each role's item carries its flag as data, which OnOK saves; a new account defaults to
    // Dentist.
    for (const CRights::ERole role : {CRights::Administrator, CRights::Dentist, CRights::Assistant})
        m_pRole->addItem(CRights::RoleName(role), CRights::FlagOfRole(role));
    m_pRole->setCurrentIndex(m_pRole->findData(CRights::FlagOfRole(CRights::Dentist)));

    auto* form = new QFormLayout;
    form->addRow(tr("Account:"), m_pCode);
    form->addRow(tr("Name:"), m_pName);
    form->addRow(tr("Password:"), m_pPassword);
    form->addRow(tr("Password hint:"), m_pHint);
    form->addRow(tr("Role:"), m_pRole);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, &CDialogUser::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    m_pCode->setText(code);
    if (code.isEmpty()) {
        setWindowTitle(tr("Add"));
    } else {
        setWindowTitle(tr("Modify") + QStringLiteral(" - [") + code + QLatin1Char(']'));
        if (m_user.Load(code)) {
            // Stands for the stored password, which is never shown back; typing over it is a change.
            if (!m_user.m_strPassword.isEmpty()) {
                // The placeholder is six random digits from 0 to 8; an empty stored password
                // leaves the box empty.
                for (int i = 0; i < 6; ++i)
                    m_strPlaceholder += QString::number(QRandomGenerator::global()->bounded(9));
            }
            // The administrator's code box is disabled, and OnOK also restores that code.
            m_pCode->setEnabled(m_user.m_nFlag != CTableUserInfo::FlagAdmin);
            m_pCode->setText(m_user.m_strCode);
            m_pName->setText(m_user.m_strName);
            m_pPassword->setText(m_strPlaceholder);
            m_pHint->setText(m_user.m_strHint);
            // The stored flag is mapped to a role and back to that role's flag, so the selection
            // lands on one of the three items.
            const int role = m_pRole->findData(CRights::FlagOfRole(CRights::RoleOfFlag(m_user.m_nFlag)));
            m_pRole->setCurrentIndex(role);
        }
    }
    // textEdited fires only on typing, not on the setText calls above, so loading the placeholder
    // does not count as an edit.
    connect(m_pPassword, &QLineEdit::textEdited, this, [this] { m_bPasswordEdited = true; });
}

int CDialogUser::CheckCode(const QString& code)
{
    // Length is checked before characters: "a" gives 1, "ab-c" gives 2 and "a_1" gives 0.
    if (code.size() < 2 || code.size() > 50)
        return 1;
    for (const QChar c : code) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
        if (!ok)
            return 2;
    }
    return 0;
}

void CDialogUser::FocusCode()
{
    m_pCode->setFocus();
    m_pCode->selectAll();
}

void CDialogUser::OnOK()
{
    const QString code = m_pCode->text().trimmed();
    const QString name = m_pName->text().trimmed();
    const QString password = m_pPassword->text().trimmed();
    const QString hint = m_pHint->text().trimmed();
    // A wrong length only selects the code box, with no message; other characters get a warning
    // first.
    switch (CheckCode(code)) {
    case 1:
        FocusCode();
        return;
    case 2:
        CMessageBox::Warning(this, tr("An account can only contain: Numbers, letters, and underscores"));
        FocusCode();
        return;
    default:
        break;
    }
    // The name must be 1 to 100 characters after trimming.
    if (name.isEmpty() || name.size() > 100) {
        m_pName->setFocus();
        m_pName->selectAll();
        return;
    }
    m_user.m_strCode = code;
    m_user.m_strName = name;
    m_user.m_strHint = hint;
    const bool modifying = !m_strPreviousCode.isEmpty();
    // The administrator keeps its code even if the box was changed by other means.
    if (modifying && m_user.m_nFlag == CTableUserInfo::FlagAdmin)
        m_user.m_strCode = m_strPreviousCode;
    const int flag = m_pRole->currentData().toInt();
    // Someone must be left to manage the accounts.
    if (modifying && m_user.m_nFlag == CTableUserInfo::FlagAdmin && flag != CTableUserInfo::FlagAdmin &&
        m_user.CountWithFlag(CTableUserInfo::FlagAdmin) <= 1) {
        CMessageBox::Warning(this, tr("This is the only administrator: give another account the role first."));
        m_pRole->setFocus();
        return;
    }
    // An unchanged code is the account's own row, so only a new account or a changed code is
    // checked against existing ones.
    const bool sameCode = modifying && m_user.m_strCode == m_strPreviousCode;
    if (!sameCode && m_user.Exists()) {
        CMessageBox::Warning(this, tr("The account already exists"));
        FocusCode();
        return;
    }
    bool saved = false;
    if (modifying) {
        // A password counts as changed only when it was typed in and differs from the placeholder,
        // so retyping the same six digits keeps the stored one. Modify finds the row by the
        // previous code.
        const bool changePassword = m_bPasswordEdited && password != m_strPlaceholder;
        m_user.m_strPassword = password;
        m_user.m_nFlag = flag;
        saved = m_user.Modify(m_strPreviousCode, changePassword);
    } else {
        m_user.m_strPassword = password;
        m_user.m_nFlag = flag;
        saved = m_user.Add();
    }
    // On failure the dialog stays open with the input kept.
    if (!saved) {
        CMessageBox::Critical(this, tr("Fail to save"));
        return;
    }
    accept();
}
