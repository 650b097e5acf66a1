/*
 * Lists patients from the patient table in a dialog, narrowed as the user types, and returns the
 * ID of the chosen one. Every edit of the filter line runs Fill again, which rebuilds the list
 * from a fresh query, with the optional not-filed row first. Each row keeps its patient ID under
 * kIdRole, an empty string for not filed. The OK button follows the current row, and Choose runs
 * the dialog through CMessageBox::Exec and reads Chosen afterwards.
 */
#include "CPatientPicker.h"

#include "db/CSqlCondition.h"
#include "db/CTablePatient.h"
#include "widgets/CMessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// More would only be scrolled past; typing narrows them down.
constexpr int kMaxShown = 300;
const int kIdRole = Qt::UserRole;
} // namespace

CPatientPicker::CPatientPicker(CADODatabase& db, const QString& title, const QString& prompt, bool offerNone,
                               QWidget* parent)
    : QDialog(parent), m_db(db), m_bOfferNone(offerNone)
{
    setObjectName(QStringLiteral("patientPicker"));
    setWindowTitle(title);
    auto* label = new QLabel(prompt, this);
    label->setWordWrap(true);
    m_pFilter = new QLineEdit(this);
    m_pFilter->setObjectName(QStringLiteral("patientFilter"));
    m_pFilter->setPlaceholderText(tr("Type part of a name or a patient number"));
    m_pFilter->setClearButtonEnabled(true);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("patientChoices"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_pFilter, &QLineEdit::textChanged, this, &CPatientPicker::Fill);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK is enabled only while some row is current; a double click accepts just as OK does.
    connect(m_pList, &QListWidget::currentRowChanged, ok, [ok](int row) { ok->setEnabled(row >= 0); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pFilter);
    layout->addWidget(m_pList, 1);
    layout->addWidget(buttons);
    resize(460, 480);
    Fill();
    // An empty list never moves its current row from -1, so no signal sets OK; this line covers
    // that case.
    ok->setEnabled(m_pList->currentRow() >= 0);
}

void CPatientPicker::Fill()
{
    m_pList->clear();
    if (m_bOfferNone) {
        auto* none = new QListWidgetItem(tr("Not filed to a patient"), m_pList);
        none->setData(kIdRole, QString());
        QFont font = none->font();
        font.setItalic(true);
        none->setFont(font);
    }
    const QString text = m_pFilter->text().trimmed();
    CTablePatient table(m_db);
    std::optional<CSqlCondition> where;
    if (!text.isEmpty()) {
        const QString name = table.GetFieldName(CTablePatient::FieldName);
        const QString id = table.GetFieldName(CTablePatient::FieldID);
        // Name or number containing the text: both conditions are joined with Or inside one
        // bracket, and their values are concatenated in the same order as their placeholders.
        const CSqlCondition byName = CSqlCondition::Contains(name, text);
        const CSqlCondition byId = CSqlCondition::Contains(id, text);
        where = CSqlCondition(QStringLiteral("(%1 Or %2)").arg(byName.Text(), byId.Text()),
                              byName.Values() + byId.Values());
    }
    QStringList rows;
    table.ListIdNames(where, rows);
    for (const QString& row : std::as_const(rows).mid(0, kMaxShown)) {
        // Rows come as ID, dash, name and are split at the first dash: "123-Smith-Jones" shows as
        // "Smith-Jones (123)" with ID 123. With no dash, mid(0) shows the whole row as both name
        // and ID.
        const qsizetype dash = row.indexOf(QLatin1Char('-'));
        const QString id = dash < 0 ? row : row.left(dash);
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(row.mid(dash + 1), id), m_pList);
        item->setData(kIdRole, id);
    }
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(m_bOfferNone && !text.isEmpty() && m_pList->count() > 1 ? 1 : 0);
}

bool CPatientPicker::Select(const QString& id)
{
    for (int row = 0; row < m_pList->count(); ++row) {
        if (m_pList->item(row)->data(kIdRole).toString() == id) {
            m_pList->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

std::optional<QString> CPatientPicker::Chosen() const
{
    const QListWidgetItem* item = m_pList->currentItem();
    if (!item)
        return std::nullopt;
    return item->data(kIdRole).toString();
}

std::optional<QString> CPatientPicker::Choose(CADODatabase& db, const QString& title, const QString& prompt,
                                              bool offerNone, QWidget* parent)
{
    // The picker stays on the stack until Chosen is read after Exec returns.
    CPatientPicker picker(db, title, prompt, offerNone, parent);
    if (CMessageBox::Exec(picker) != QDialog::Accepted)
        return std::nullopt;
    return picker.Chosen();
}
