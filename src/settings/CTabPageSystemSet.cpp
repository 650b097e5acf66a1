/*
 * Builds the system settings page and moves values between its controls and an SValues copy.
 * OnInitPage loads the values and ShowValues puts them into the controls. TakeControls reads the
 * checkbox, language and notation back, while OnBrowse changes only the photo folder. OnOK saves
 * through CSystemSettings, runs the OK callbacks of sections added with AddSection in the order
 * they were added, and asks about a restart when the save or any callback reports one. The scroll
 * content's layout ends with a stretch, which AddSection keeps last.
 */
#include "CTabPageSystemSet.h"

#include "widgets/CFolderPicker.h"
#include "widgets/CMessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

CTabPageSystemSet::CTabPageSystemSet(const CSystemSettings::SPieces& pieces, QWidget* parent)
    : CSettingsPage(parent), m_settings(pieces)
{
    setObjectName(QStringLiteral("pageSystemSet"));
    m_pAutoStart = new QCheckBox(tr("Start automatically at startup"), this);
    m_pAutoStart->setObjectName(QStringLiteral("autoStart"));

    auto* languageGroup = new QGroupBox(tr("Language(need to restart the application)"), this);
    auto* chinese = new QRadioButton(tr("Chinese"), languageGroup);
    chinese->setObjectName(QStringLiteral("languageChinese"));
    auto* english = new QRadioButton(tr("English"), languageGroup);
    english->setObjectName(QStringLiteral("languageEnglish"));
    m_pLanguages = new QButtonGroup(this);
    // Ids 0 and 1 are the stored language values that ShowValues and TakeControls pass through.
    m_pLanguages->addButton(chinese, 0);
    m_pLanguages->addButton(english, 1);
    auto* languages = new QHBoxLayout(languageGroup);
    languages->addStretch(1);
    languages->addWidget(chinese);
    languages->addSpacing(40);
    languages->addWidget(english);
    languages->addStretch(1);

    m_pPathGroup = new QGroupBox(tr("Image save path (need to restart the application)"), this);
    m_pPath = new QLineEdit(m_pPathGroup);
    m_pPath->setObjectName(QStringLiteral("photoRoot"));
    // Shown, never typed into: the folder comes from the picker.
    m_pPath->setEnabled(false);
    m_pBrowse = new QPushButton(tr("Browse"), m_pPathGroup);
    m_pBrowse->setObjectName(QStringLiteral("browse"));
    auto* path = new QHBoxLayout(m_pPathGroup);
    path->addWidget(m_pPath, 1);
    path->addWidget(m_pBrowse);

    auto* notationGroup = new QGroupBox(tr("Tooth notation"), this);
    m_pNotation = new QComboBox(notationGroup);
    m_pNotation->setObjectName(QStringLiteral("toothNotation"));
    // Each item carries its ENotation as int data, so ShowValues and TakeControls find it by
    // value, not by position.
    m_pNotation->addItem(tr("FDI (11-48, primary 51-85)"), int(ENotation::Fdi));
    m_pNotation->addItem(tr("Universal (1-32, primary A-T)"), int(ENotation::Universal));
    m_pNotation->addItem(tr("Palmer (quadrant marks)"), int(ENotation::Palmer));
    auto* notation = new QHBoxLayout(notationGroup);
    notation->addWidget(m_pNotation, 1);

    // Other folders add their sections below; on a small screen the page scrolls instead of growing.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    m_pSections = new QVBoxLayout(content);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    m_pSections->addWidget(m_pAutoStart);
    m_pSections->addWidget(languageGroup);
    m_pSections->addWidget(m_pPathGroup);
    m_pSections->addWidget(notationGroup);
    m_pSections->addStretch(1);

    connect(m_pBrowse, &QPushButton::clicked, this, &CTabPageSystemSet::OnBrowse);
}

CTabPageSystemSet::~CTabPageSystemSet() = default;

QString CTabPageSystemSet::Title()
{
    return tr("System Settings");
}

QString CTabPageSystemSet::RestartQuestion()
{
    return tr("The change Settings need to restart the application to take effect. Restart?");
}

void CTabPageSystemSet::AddSection(QWidget* section, std::function<bool()> onOK)
{
    section->setParent(this);
    // Above the closing stretch.
    m_pSections->insertWidget(m_pSections->count() - 1, section);
    if (onOK)
        m_sectionOK.push_back(std::move(onOK));
}

void CTabPageSystemSet::OnInitPage()
{
    m_values = m_settings.Load();
    ShowValues();
}

void CTabPageSystemSet::ShowValues()
{
    m_pAutoStart->setChecked(m_values.autoStart);
    // An unknown language id finds no button, so the previous check is left as it was.
    if (QAbstractButton* button = m_pLanguages->button(m_values.language))
        button->setChecked(true);
    m_pPath->setText(QDir::toNativeSeparators(m_values.photoRoot));
    // findData returns -1 for a notation that has no item, and that leaves the combo with no
    // current entry.
    m_pNotation->setCurrentIndex(m_pNotation->findData(int(m_values.notation)));
}

void CTabPageSystemSet::TakeControls()
{
    m_values.autoStart = m_pAutoStart->isChecked();
    // checkedId() is -1 when no button is checked, and the loaded value is kept then; the notation
    // check below works the same way for an empty combo.
    if (m_pLanguages->checkedId() >= 0)
        m_values.language = m_pLanguages->checkedId();
    if (m_pNotation->currentIndex() >= 0)
        m_values.notation = ENotation(m_pNotation->currentData().toInt());
}

void CTabPageSystemSet::OnBrowse()
{
    // The controls are read first because ShowValues below repaints all of them from m_values,
    // which would otherwise undo unsaved edits to the checkbox, language or notation.
    TakeControls();
    const QString chosen = CFolderPicker::GetExistingDirectory(this, m_pPathGroup->title(), m_values.photoRoot);
    // An empty result means the picker was cancelled; the same folder written another way changes
    // nothing either.
    if (chosen.isEmpty() || CSystemSettings::SameFolder(chosen, m_values.photoRoot))
        return;
    m_values.photoRoot = chosen;
    ShowValues();
}

bool CTabPageSystemSet::OnOK()
{
    TakeControls();
    bool restart = m_settings.Save(m_values);
    // An autostart entry that could not be written shows its previous state again.
    ShowValues();
    for (const auto& onOK : m_sectionOK)
        restart = onOK() || restart;
    // The question appears only when something needs a restart, and the result is true only if the
    // user agrees.
    return restart && CMessageBox::Question(this, RestartQuestion());
}
