/*
 * A one-row settings widget: a spin box for how many days deletions are kept, loaded from settings
 * and written only when Save is called, and an Empty now button that empties the trash after one
 * confirmation. The button's tooltip gives the trash's photo count and is refreshed on each
 * changed signal of the trash.
 */
#include "CTrashSettingsBox.h"

#include "core/CTrash.h"
#include "db/CSettings.h"
#include "widgets/CMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

CTrashSettingsBox::CTrashSettingsBox(CSettings& settings, CTrash& trash, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_trash(trash)
{
    setObjectName(QStringLiteral("trashBox"));
    m_pDays = new QSpinBox(this);
    m_pDays->setObjectName(QStringLiteral("trashDays"));
    // The box allows 1 to 3650, so Save never stores zero or a negative count.
    m_pDays->setRange(1, 3650);
    m_pDays->setSuffix(tr(" days"));
    m_pDays->setValue(Days(settings));
    m_pDays->setToolTip(tr("Deleted photos and patients can be restored from the trash for this many days."));
    m_pEmpty = new QPushButton(tr("Empty now..."), this);
    m_pEmpty->setObjectName(QStringLiteral("trashEmptyNow"));
    connect(m_pEmpty, &QPushButton::clicked, this, &CTrashSettingsBox::EmptyNow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(new QLabel(tr("Keep deletions in the trash for:"), this));
    row->addWidget(m_pDays);
    row->addSpacing(12);
    row->addStretch(1);
    row->addWidget(m_pEmpty);
    // Keeps the tooltip's count current while the page stays open.
    connect(&m_trash, &CTrash::changed, this, &CTrashSettingsBox::ShowContents);
    ShowContents();
}

int CTrashSettingsBox::Days(const CSettings& settings)
{
    const int days = settings.GetInt(EParam::TrashDays, CTrash::kDefaultDays);
    // A stored 0 or a negative value falls back to kDefaultDays, so -5 gives the default.
    return days > 0 ? days : CTrash::kDefaultDays;
}

bool CTrashSettingsBox::Save()
{
    // An unchanged value returns false without writing; otherwise the result is whatever SetInt
    // reports.
    if (m_pDays->value() == Days(m_settings))
        return false;
    return m_settings.SetInt(EParam::TrashDays, m_pDays->value());
}

void CTrashSettingsBox::ShowContents()
{
    int photos = 0;
    const QList<CTrash::SEntry> entries = m_trash.Entries();
    for (const CTrash::SEntry& entry : entries)
        photos += entry.photoCount;
    // Said on the button, so the line stays as narrow as the page.
    m_pEmpty->setToolTip(tr("The trash holds %n photo(s).", nullptr, photos));
}

void CTrashSettingsBox::EmptyNow()
{
    int photos = 0;
    for (const CTrash::SEntry& entry : m_trash.Entries())
        photos += entry.photoCount;
    // An empty trash returns quietly, before any dialog is shown.
    if (m_trash.Entries().isEmpty())
        return;
    if (!CMessageBox::Confirm(
            this, tr("Delete the %n photo(s) in the trash for good? This cannot be undone.", nullptr, photos),
            tr("Empty the trash")))
        return;
    m_trash.EmptyAll();
}
