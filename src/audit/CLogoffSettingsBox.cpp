/*
 * A group box with one spin box for the idle logoff minutes, read from and written to the
 * settings.
 */
#include "CLogoffSettingsBox.h"

#include "db/CSettings.h"

#include <QFormLayout>
#include <QSpinBox>

CLogoffSettingsBox::CLogoffSettingsBox(CSettings& settings, QWidget* parent)
    : QGroupBox(tr("Automatic logoff"), parent), m_settings(settings)
{
    setObjectName(QStringLiteral("logoffBox"));
    m_pMinutes = new QSpinBox(this);
    m_pMinutes->setObjectName(QStringLiteral("logoffMinutes"));
    // The range goes up to one day; 0 shows as Never through the special value text.
    m_pMinutes->setRange(0, 24 * 60);
    m_pMinutes->setSuffix(tr(" min"));
    m_pMinutes->setSpecialValueText(tr("Never"));
    m_pMinutes->setValue(Minutes(settings));
    m_pMinutes->setToolTip(tr("The window returns to the login after this many minutes without use; cameras stay "
                              "connected and their photos are still received."));
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Log off when idle for:"), m_pMinutes);
}

int CLogoffSettingsBox::Minutes(const CSettings& settings)
{
    // A negative stored value reads as 0, never.
    return qMax(0, settings.GetInt(EParam::AutoLogoffMinutes, kDefaultMinutes));
}

bool CLogoffSettingsBox::Save()
{
    // An unchanged value is not written and gives false; otherwise the result of SetInt is
    // returned.
    if (m_pMinutes->value() == Minutes(m_settings))
        return false;
    return m_settings.SetInt(EParam::AutoLogoffMinutes, m_pMinutes->value());
}
