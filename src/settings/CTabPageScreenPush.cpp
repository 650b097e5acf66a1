/*
 * Shows a two-choice group for the screen-push picture ratio and keeps m_nRatio and the stored
 * EParam::ScreenPushRatio in step. The button ids are the ERatio values. OnInitPage loads the
 * stored value, falling back to the constructor's ratio, and checks the matching button. Each
 * click writes the new id straight back to the settings.
 */
#include "CTabPageScreenPush.h"

#include "db/CSettings.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CTabPageScreenPush::CTabPageScreenPush(CSettings& settings, int ratio, QWidget* parent)
    : CSettingsPage(parent), m_settings(settings), m_nRatio(ratio)
{
    setObjectName(QStringLiteral("pageScreenPush"));
    auto* group = new QGroupBox(tr("Image Ratio"), this);
    // Both choices, one above the other, stay at the horizontal middle of the group.
    auto* choices = new QWidget(group);
    auto* wide = new QRadioButton(QStringLiteral("  16  :  9"), choices);
    wide->setObjectName(QStringLiteral("ratio16x9"));
    auto* square = new QRadioButton(QStringLiteral("  5  :  4"), choices);
    square->setObjectName(QStringLiteral("ratio5x4"));
    m_pRatios = new QButtonGroup(this);
    // The ids 0 and 1 are both what is stored and what button() looks up in OnInitPage.
    m_pRatios->addButton(wide, Ratio16x9);
    m_pRatios->addButton(square, Ratio5x4);

    auto* column = new QVBoxLayout(choices);
    column->addWidget(wide);
    column->addWidget(square);
    auto* inner = new QVBoxLayout(group);
    inner->addStretch(1);
    inner->addWidget(choices, 0, Qt::AlignHCenter);
    inner->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);

    connect(m_pRatios, &QButtonGroup::idClicked, this, &CTabPageScreenPush::OnRatioClicked);
}

CTabPageScreenPush::~CTabPageScreenPush() = default;

QString CTabPageScreenPush::Title()
{
    return tr("ScreenShare setting");
}

void CTabPageScreenPush::OnInitPage()
{
    m_nRatio = m_settings.GetInt(EParam::ScreenPushRatio, m_nRatio);
    // A stored value other than 0 or 1 finds no button, so neither choice is checked while
    // m_nRatio still holds that value.
    if (QAbstractButton* button = m_pRatios->button(m_nRatio))
        button->setChecked(true);
}

void CTabPageScreenPush::OnRatioClicked(int ratio)
{
    m_nRatio = ratio;
    m_settings.SetInt(EParam::ScreenPushRatio, ratio);
}
