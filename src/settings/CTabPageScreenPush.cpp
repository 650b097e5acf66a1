#include "CTabPageScreenPush.h"

#include "core/CMainData.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CTabPageScreenPush::CTabPageScreenPush(CMainData& data, int ratio, QWidget* parent)
    : CSettingsPage(parent), m_data(data), m_nRatio(ratio)
{
    setObjectName(QStringLiteral("pageScreenPush"));
    auto* group = new QGroupBox(tr("Image Ratio"), this);
    auto* wide = new QRadioButton(QStringLiteral("  16  :  9"), group);
    wide->setObjectName(QStringLiteral("ratio16x9"));
    auto* square = new QRadioButton(QStringLiteral("  5  :  4"), group);
    square->setObjectName(QStringLiteral("ratio5x4"));
    m_pRatios = new QButtonGroup(this);
    m_pRatios->addButton(wide, Ratio16x9);
    m_pRatios->addButton(square, Ratio5x4);

    // Both choices stay at the horizontal middle of the group.
    auto* inner = new QVBoxLayout(group);
    inner->addStretch(1);
    inner->addWidget(wide, 0, Qt::AlignHCenter);
    inner->addWidget(square, 0, Qt::AlignHCenter);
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
    m_nRatio = m_data.GetParamInt(EParam::ScreenPushRatio, m_nRatio);
    if (QAbstractButton* button = m_pRatios->button(m_nRatio))
        button->setChecked(true);
}

void CTabPageScreenPush::OnRatioClicked(int ratio)
{
    m_nRatio = ratio;
    m_data.SetParamInt(EParam::ScreenPushRatio, ratio);
}
