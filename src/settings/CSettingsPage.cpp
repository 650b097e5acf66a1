/*
 * Calls OnInitPage once, on the first show, and records that the page was shown.
 */
#include "CSettingsPage.h"

CSettingsPage::CSettingsPage(QWidget* parent) : QWidget(parent) {}

CSettingsPage::~CSettingsPage() = default;

void CSettingsPage::showEvent(QShowEvent* event)
{
    if (!m_bShown) {
        m_bShown = true;
        OnInitPage();
    }
    QWidget::showEvent(event);
}
