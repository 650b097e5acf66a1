/*
 * Builds a tab dialog of three settings pages over shared setting pieces, with OK and Cancel. On
 * OK, each shown page stores its values and the sheet records whether any asked for a restart,
 * then closes.
 */
#include "CSettingsSheet.h"

#include "settings/CTabPageQRCode.h"
#include "settings/CTabPageScreenPush.h"
#include "settings/CTabPageSystemSet.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CSettingsSheet::CSettingsSheet(const CSystemSettings::SPieces& pieces, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("settingsSheet"));
    // Only the text before the first line break of the translation becomes the title.
    setWindowTitle(tr("Settings\nSettings").section(QLatin1Char('\n'), 0, 0));
    setWindowIcon(QIcon(QStringLiteral(":/icons/settings.svg")));
    setSizeGripEnabled(true);

    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("settingsTabs"));
    m_pQRCode = new CTabPageQRCode(pieces.settings, pieces.folders, m_pTabs);
    m_pScreenPush = new CTabPageScreenPush(pieces.settings, CTabPageScreenPush::Ratio5x4, m_pTabs);
    m_pSystem = new CTabPageSystemSet(pieces, m_pTabs);
    m_pTabs->addTab(m_pQRCode, CTabPageQRCode::Title());
    m_pTabs->addTab(m_pScreenPush, CTabPageScreenPush::Title());
    m_pTabs->addTab(m_pSystem, CTabPageSystemSet::Title());

    // No Apply: the pages store on OK (or, for the ratio, at each click).
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pButtons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_pButtons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // Routed to the overridden accept, so the pages store before the dialog closes.
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CSettingsSheet::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CSettingsSheet::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs, 1);
    layout->addWidget(m_pButtons);
}

CSettingsSheet::~CSettingsSheet() = default;

void CSettingsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_bSized)
        return;
    m_bSized = true;
    // The sheet never becomes smaller than it opened.
    setMinimumSize(size().expandedTo(minimumSizeHint()));
}

void CSettingsSheet::accept()
{
    for (int i = 0; i < m_pTabs->count(); ++i) {
        auto* page = qobject_cast<CSettingsPage*>(m_pTabs->widget(i));
        // Pages never shown skip OK; every shown page still stores, since the loop does not stop
        // at the first that wants a restart.
        if (page && page->WasShown() && page->OnOK())
            m_bRestart = true;
    }
    QDialog::accept();
}
