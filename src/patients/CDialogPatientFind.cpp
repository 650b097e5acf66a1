/*
 * Builds the "Query Builder" form and turns what is typed into a CPatientQuery. Run is the entry
 * point: it shows the dialog modally and hands back the query's condition only when Query accepted
 * it. The Query button does not accept directly. OnQuery reads the boxes into the query,
 * normalizes it, shows the normalized values back, and closes only when something was asked. The
 * date row is live only while Date query is checked.
 */
#include "CDialogPatientFind.h"

#include "base/CClock.h"
#include "widgets/CMessageBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogPatientFind::CDialogPatientFind(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("patientFindDialog"));
    setWindowTitle(tr("Query Builder"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/find.svg")));

    // Each text box gets an object name for lookup and a length cap: 20 characters for the number
    // and 50 for the others.
    const auto edit = [this](const char* name, int limit) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(limit);
        return box;
    };
    m_pID = edit("queryID", 20);
    m_pName = edit("queryName", 50);
    m_pPhone = edit("queryPhone", 50);
    m_pDoctor = edit("queryDoctor", 50);

    auto* form = new QFormLayout;
    form->addRow(tr("No:"), m_pID);
    form->addRow(tr("Name:"), m_pName);
    form->addRow(tr("Phone:"), m_pPhone);
    form->addRow(tr("Doctor:"), m_pDoctor);

    m_pDateQuery = new QCheckBox(tr("Date query"), this);
    m_pDateQuery->setObjectName(QStringLiteral("dateQuery"));
    // Both pickers start on today's local date, taken from CClock::Now.
    const QDate today = CClock::Now().toLocalTime().date();
    const auto picker = [this, today](const char* name) {
        auto* box = new QDateEdit(today, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return box;
    };
    m_pFrom = picker("dateFrom");
    m_pTo = picker("dateTo");
    m_pFromLabel = new QLabel(tr("Date:"), this);
    m_pToLabel = new QLabel(tr("TO"), this);
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_pFromLabel);
    dates->addWidget(m_pFrom, 1);
    dates->addWidget(m_pToLabel);
    dates->addWidget(m_pTo, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* query = buttons->addButton(tr("Query"), QDialogButtonBox::AcceptRole);
    query->setObjectName(QStringLiteral("queryButton"));
    query->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Query goes through OnQuery instead of the accept role, so an empty query can keep the dialog
    // open.
    connect(query, &QPushButton::clicked, this, &CDialogPatientFind::OnQuery);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pDateQuery, &QCheckBox::toggled, this, &CDialogPatientFind::OnDateQueryToggled);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pDateQuery);
    layout->addLayout(dates);
    layout->addWidget(buttons);
    // The check box is created unchecked, and no toggled signal is emitted for that, so the date
    // row is disabled by hand here.
    OnDateQueryToggled(false);
    setMinimumWidth(420);
}

void CDialogPatientFind::OnDateQueryToggled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(m_pFromLabel), static_cast<QWidget*>(m_pFrom),
                       static_cast<QWidget*>(m_pToLabel), static_cast<QWidget*>(m_pTo)})
        w->setEnabled(on);
}

void CDialogPatientFind::ReadControls()
{
    m_query.m_strID = m_pID->text();
    m_query.m_strName = m_pName->text();
    m_query.m_strPhone = m_pPhone->text();
    m_query.m_strDoctor = m_pDoctor->text();
    m_query.m_bDateQuery = m_pDateQuery->isChecked();
    m_query.m_dtFrom = m_pFrom->date();
    m_query.m_dtTo = m_pTo->date();
    // The fields are copied as typed; Normalize then adjusts the query as a whole, and ShowValues
    // later shows the result.
    m_query.Normalize();
}

// Writes the normalized query back into the boxes so the user sees what will be searched; the Date
// query box stays as the user set it.
void CDialogPatientFind::ShowValues()
{
    m_pID->setText(m_query.m_strID);
    m_pName->setText(m_query.m_strName);
    m_pPhone->setText(m_query.m_strPhone);
    m_pDoctor->setText(m_query.m_strDoctor);
    m_pFrom->setDate(m_query.m_dtFrom);
    m_pTo->setDate(m_query.m_dtTo);
}

void CDialogPatientFind::OnQuery()
{
    ReadControls();
    ShowValues();
    // Nothing asked: stay open.
    if (m_query.IsEmpty())
        return;
    accept();
}

std::optional<CSqlCondition> CDialogPatientFind::Run(QWidget* parent)
{
    CDialogPatientFind dialog(parent);
    // Anything but Accepted, including Cancel or closing the window, yields no condition.
    if (CMessageBox::Exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetCondition();
}
