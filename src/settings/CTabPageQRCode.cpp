/*
 * Builds the Wi-Fi QR code page and routes its two buttons. Generate hands the typed name and
 * password to a CWifiQrCode, which checks, stores and renders them, and the result is shown in the
 * picture. Print passes that picture to the IPhotoActions set from outside. Print is enabled only
 * when there is both a generated picture and a non-null actions object; OnGenerateCode and
 * SetPhotoActions each recompute this, so the two can happen in either order. OnInitPage only
 * refills the two text fields from the stored settings.
 */
#include "CTabPageQRCode.h"

#include "settings/CImageStatic.h"
#include "settings/CWifiQrCode.h"
#include "widgets/CMessageBox.h"
#include "widgets/IPhotoActions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTabPageQRCode::CTabPageQRCode(CSettings& settings, const CDataFolder& folders, QWidget* parent)
    : CSettingsPage(parent), m_settings(settings), m_folders(folders)
{
    setObjectName(QStringLiteral("pageQRCode"));
    m_pPicture = new CImageStatic(this);
    m_pAccount = new QLineEdit(this);
    m_pAccount->setObjectName(QStringLiteral("wifiAccount"));
    m_pPassword = new QLineEdit(this);
    m_pPassword->setObjectName(QStringLiteral("wifiPassword"));
    m_pGenerate = new QPushButton(tr("Generate Code"), this);
    m_pGenerate->setObjectName(QStringLiteral("generateCode"));
    m_pPrint = new QPushButton(tr("Print..."), this);
    m_pPrint->setObjectName(QStringLiteral("printCode"));
    // Nothing to print until a code has been generated.
    m_pPrint->setEnabled(false);
    auto* accountLabel = new QLabel(tr("WIFI Account:"), this);
    accountLabel->setBuddy(m_pAccount);
    auto* passwordLabel = new QLabel(tr("Password:"), this);
    passwordLabel->setBuddy(m_pPassword);

    // The name fills the left half, the password the right half; the picture takes the rest.
    auto* fields = new QGridLayout;
    fields->addWidget(accountLabel, 0, 0);
    fields->addWidget(m_pAccount, 0, 1);
    fields->addWidget(passwordLabel, 0, 2);
    fields->addWidget(m_pPassword, 0, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPicture, 1);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pGenerate, 1);
    buttons->addWidget(m_pPrint);
    layout->addLayout(buttons);

    connect(m_pGenerate, &QPushButton::clicked, this, &CTabPageQRCode::OnGenerateCode);
    connect(m_pPrint, &QPushButton::clicked, this, &CTabPageQRCode::OnPrint);
}

CTabPageQRCode::~CTabPageQRCode() = default;

QString CTabPageQRCode::Title()
{
    return tr("QR Code(WIFI)");
}

void CTabPageQRCode::OnInitPage()
{
    // The texts come back from the settings; the picture starts empty until the next "Generate Code".
    CWifiQrCode qr(m_settings, m_folders);
    m_pAccount->setText(qr.StoredName());
    m_pPassword->setText(qr.StoredPassword());
}

void CTabPageQRCode::OnGenerateCode()
{
    // A fresh helper on each click; it holds only references to the settings and folders, so
    // nothing is carried over between clicks.
    CWifiQrCode qr(m_settings, m_folders);
    QImage image;
    QString error;
    switch (qr.Generate(m_pAccount->text(), m_pPassword->text(), image, error)) {
    case CWifiQrCode::Generated:
        m_pPicture->SetImage(image);
        // A generated picture alone is not enough: without photo actions Print stays off until
        // SetPhotoActions supplies them.
        m_pPrint->setEnabled(m_pActions != nullptr);
        break;
    case CWifiQrCode::EmptyName:
        CMessageBox::Warning(this, error);
        // Both empty cases show the same message, so the focus is what tells the user which field
        // to fill. The name is checked first, so when both are blank the name field gets the
        // focus.
        m_pAccount->setFocus();
        break;
    case CWifiQrCode::EmptyPassword:
        CMessageBox::Warning(this, error);
        m_pPassword->setFocus();
        break;
    case CWifiQrCode::Failed:
        // The previous picture stays.
        CMessageBox::Warning(this, error);
        break;
    }
}

void CTabPageQRCode::OnPrint()
{
    // Guards against a direct call while Print would be disabled.
    if (!m_pActions || !m_pPicture->HasImage())
        return;
    // The name only: the password is in the code, never printed as text.
    m_pActions->PrintImage(this, m_pPicture->Image(), tr("Wi-Fi network: %1").arg(m_pAccount->text().trimmed()));
}

void CTabPageQRCode::SetPhotoActions(IPhotoActions* actions)
{
    m_pActions = actions;
    // Re-evaluated here because the actions may arrive after a code was already generated, or may
    // be cleared with null.
    m_pPrint->setEnabled(m_pActions && m_pPicture->HasImage());
}
