/*
 * Edits a camera's display name and auto-connect flag. The constructor prefers the stored row over
 * the caller's values and builds a three-row form. accept checks the trimmed name, refuses a name
 * another code already holds, stores it, and renames the camera in the connected set before
 * closing. Name and AutoConnect only change through a successful accept; after Cancel they still
 * hold the values the dialog opened with.
 */
#include "CDeviceSetDlg.h"

#include "core/CConnectedCameras.h"
#include "db/CDeviceNames.h"
#include "widgets/CMessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDeviceSetDlg::CDeviceSetDlg(CDeviceNames& names, CConnectedCameras& cameras, const QString& code, const QString& name,
                             bool autoConnect, QWidget* parent)
    : QDialog(parent), m_names(names), m_cameras(cameras), m_strCode(code), m_strName(name), m_bAutoConnect(autoConnect)
{
    setObjectName(QStringLiteral("CDeviceSetDlg"));
    setWindowTitle(tr("Device settings"));
    // With an empty code the lookup is skipped and the caller's name and flag are shown as given.
    if (!m_strCode.isEmpty()) {
        QString stored;
        bool storedAuto = false;
        if (m_names.Get(m_strCode, stored, storedAuto)) {
            m_strName = stored;
            m_bAutoConnect = storedAuto;
        }
    }
    auto* codeEdit = new QLineEdit(m_strCode, this);
    codeEdit->setObjectName(QStringLiteral("code"));
    codeEdit->setReadOnly(true);
    m_nameEdit = new QLineEdit(m_strName, this);
    m_nameEdit->setObjectName(QStringLiteral("name"));
    m_nameEdit->setMaxLength(50);
    m_autoCheck = new QCheckBox(this);
    m_autoCheck->setObjectName(QStringLiteral("autoConnect"));
    m_autoCheck->setChecked(m_bAutoConnect);

    auto* form = new QFormLayout;
    form->addRow(tr("Device code:"), codeEdit);
    form->addRow(tr("Device name:"), m_nameEdit);
    form->addRow(tr("Auto Connect:"), m_autoCheck);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDeviceSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDeviceSetDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(380, 180);
    m_nameEdit->setFocus();
}

void CDeviceSetDlg::accept()
{
    const QString name = m_nameEdit->text().trimmed();
    // An empty name keeps the dialog open without a message, only returning focus to the field.
    if (name.isEmpty()) {
        m_nameEdit->setFocus();
        return;
    }
    const bool autoConnect = m_autoCheck->isChecked();
    // Patients are bound to a camera by its name: a second camera of that name would take its photos.
    if (m_names.IsNameTaken(m_strCode, name)) {
        CMessageBox::Warning(this,
                             tr("Another camera is already called %1. Give this camera a name of its own.").arg(name));
        m_nameEdit->setFocus();
        m_nameEdit->selectAll();
        return;
    }
    // If storing fails, the dialog stays open and the members keep their previous values, so the
    // caller sees no change.
    if (!m_names.Set(m_strCode, name, autoConnect)) {
        CMessageBox::Information(this, tr("Fail to save"));
        return;
    }
    m_strName = name;
    m_bAutoConnect = autoConnect;
    // Only a camera already in the connected set is renamed there; this never adds one.
    if (m_cameras.Contains(m_strCode))
        m_cameras.SetConnected(m_strCode, name);
    QDialog::accept();
}
