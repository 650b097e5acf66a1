/*
 * Builds the audit page: a chain status line, a filter grid, a sortable table and a row count.
 * Filter() turns the filter widgets into a CTableAuditLog::SFilter. Refresh passes it to a
 * database select whose rows replace the model. The table sees that model through a
 * QSortFilterProxyModel that sorts on stored values. OnActivated records the visit, refills the
 * account list, checks the chain and refreshes, in that order. ExportTo writes the rows in the
 * table's current order and records whether the export succeeded.
 */
#include "CAuditPage.h"

#include "audit/CAuditAction.h"
#include "audit/CAuditLog.h"
#include "audit/CAuditModel.h"
#include "widgets/CMessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

CAuditPage::CAuditPage(CAuditLog& log, CADODatabase& db, QWidget* parent) : QWidget(parent), m_log(log), m_db(db)
{
    setObjectName(QStringLiteral("CAuditPage"));
    m_pChain = new QLabel(this);
    m_pChain->setObjectName(QStringLiteral("auditChain"));
    m_pChain->setWordWrap(true);

    // By default the span covers the last thirty days up to today.
    m_pFrom = new QDateEdit(QDate::currentDate().addDays(-30), this);
    m_pFrom->setObjectName(QStringLiteral("auditFrom"));
    m_pTo = new QDateEdit(QDate::currentDate(), this);
    m_pTo->setObjectName(QStringLiteral("auditTo"));
    for (QDateEdit* edit : {m_pFrom, m_pTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_pAccount = new QComboBox(this);
    m_pAccount->setObjectName(QStringLiteral("auditAccount"));
    m_pAccount->setMinimumContentsLength(10);
    m_pPatient = new QLineEdit(this);
    m_pPatient->setObjectName(QStringLiteral("auditPatient"));
    m_pPatient->setClearButtonEnabled(true);
    m_pAction = new QComboBox(this);
    m_pAction->setObjectName(QStringLiteral("auditAction"));
    // Each All entry carries an empty string as its data, which Filter() passes on as that field's
    // filter value.
    m_pAction->addItem(tr("All"), QString());
    const QStringList keys = CAuditAction::AllKeys();
    // Each item shows the translated name and carries the action key, which Filter() reads back.
    for (const QString& key : keys)
        m_pAction->addItem(CAuditAction::Name(key), key);
    auto* search = new QPushButton(QIcon(QStringLiteral(":/icons/search.svg")), tr("Search"), this);
    search->setObjectName(QStringLiteral("auditSearch"));
    auto* exportCsv = new QPushButton(tr("Export CSV..."), this);
    exportCsv->setObjectName(QStringLiteral("auditExport"));

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(tr("From:"), this), 0, 0);
    filters->addWidget(m_pFrom, 0, 1);
    filters->addWidget(new QLabel(tr("To:"), this), 0, 2);
    filters->addWidget(m_pTo, 0, 3);
    filters->addWidget(new QLabel(tr("Account:"), this), 0, 4);
    filters->addWidget(m_pAccount, 0, 5);
    filters->addWidget(new QLabel(tr("Patient ID:"), this), 1, 0);
    filters->addWidget(m_pPatient, 1, 1);
    filters->addWidget(new QLabel(tr("Action:"), this), 1, 2);
    // The action box spans three grid columns. Column 7 stretches so the filters stay packed to
    // the left.
    filters->addWidget(m_pAction, 1, 3, 1, 3);
    filters->addWidget(search, 0, 6);
    filters->addWidget(exportCsv, 1, 6);
    filters->setColumnStretch(7, 1);

    m_pModel = new CAuditModel(this);
    m_pSorted = new QSortFilterProxyModel(this);
    m_pSorted->setSourceModel(m_pModel);
    // Sorting by UserRole compares stored values: the ISO time string rather than its local text,
    // and the action key rather than its name.
    m_pSorted->setSortRole(Qt::UserRole);
    m_pTable = new QTableView(this);
    m_pTable->setObjectName(QStringLiteral("auditTable"));
    m_pTable->setModel(m_pSorted);
    m_pTable->setSortingEnabled(true);
    // Sorting by id in descending order puts the highest ids first when the page opens.
    m_pTable->sortByColumn(CAuditModel::ColId, Qt::DescendingOrder);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setAlternatingRowColors(true);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setWordWrap(false);
    m_pCount = new QLabel(this);
    m_pCount->setObjectName(QStringLiteral("auditCount"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_pChain);
    layout->addLayout(filters);
    layout->addWidget(m_pTable, 1);
    layout->addWidget(m_pCount);

    connect(search, &QPushButton::clicked, this, &CAuditPage::Refresh);
    // Pressing Return in the patient field searches, as the button does.
    connect(m_pPatient, &QLineEdit::returnPressed, this, &CAuditPage::Refresh);
    connect(exportCsv, &QPushButton::clicked, this, &CAuditPage::OnExport);
}

CTableAuditLog::SFilter CAuditPage::Filter() const
{
    CTableAuditLog::SFilter filter;
    QDate first = m_pFrom->date();
    QDate last = m_pTo->date();
    // Reversed dates are swapped, so they do not give an empty span.
    if (first > last)
        std::swap(first, last);
    // Whole local days, as the person reads them.
    filter.from = first.startOfDay();
    // The end is the start of the day after the last one, so the last day is included whole. A
    // single chosen day gives the span from its local midnight to the next.
    filter.to = last.addDays(1).startOfDay();
    filter.account = m_pAccount->currentData().toString();
    filter.patient = m_pPatient->text().trimmed();
    filter.action = m_pAction->currentData().toString();
    // At most kMaxRows rows are asked for.
    filter.limit = kMaxRows;
    return filter;
}

void CAuditPage::FillAccounts()
{
    // The selected account is kept by its data across the refill. If it is no longer listed,
    // findData gives -1 and qMax falls back to index 0, All.
    const QString current = m_pAccount->currentData().toString();
    m_pAccount->clear();
    m_pAccount->addItem(tr("All"), QString());
    const QStringList accounts = CTableAuditLog(m_db).Distinct(CTableAuditLog::FieldAccount);
    for (const QString& account : accounts)
        m_pAccount->addItem(account, account);
    m_pAccount->setCurrentIndex(qMax(0, m_pAccount->findData(current)));
}

void CAuditPage::CheckChain()
{
    const CAuditChain::SResult result = m_log.Verify();
    m_pChain->setText(result.Describe());
    // The broken property exposes the outcome on the label, besides its text and style.
    m_pChain->setProperty("broken", !result.Ok());
    m_pChain->setStyleSheet(result.Ok() ? QStringLiteral("color:#2e7d32;font-weight:bold")
                                        : QStringLiteral("color:#c62828;font-weight:bold"));
}

void CAuditPage::OnActivated()
{
    // The view is recorded before the flush and select in Refresh, so the listing that follows can
    // include it.
    m_log.Record(CAuditAction::AuditViewed);
    FillAccounts();
    CheckChain();
    Refresh();
}

void CAuditPage::Refresh()
{
    // The log is flushed before the select, so rows it still holds are written before the table
    // reads them.
    m_log.Flush();
    m_pModel->SetRows(CTableAuditLog(m_db).Select(Filter()));
    m_pTable->resizeColumnsToContents();
    // %n picks the plural form of the translation from the row count.
    m_pCount->setText(tr("%n event(s)", nullptr, m_pModel->rowCount()));
}

bool CAuditPage::ExportTo(const QString& path)
{
    // The rows in the order the table shows them.
    QList<SAuditRow> rows;
    // Each proxy row is mapped back to its source row, so the export follows the table's current
    // sort.
    rows.reserve(m_pSorted->rowCount());
    for (int row = 0; row < m_pSorted->rowCount(); ++row)
        rows.append(m_pModel->Rows().at(m_pSorted->mapToSource(m_pSorted->index(row, 0)).row()));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was. The && chain stops at the first step that fails.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(CAuditModel::ToCsv(rows)) >= 0 && file.commit();
    CAuditLog::SSubject subject;
    subject.detail = QDir::toNativeSeparators(path);
    // The export is recorded whether or not it was written, with the native path as its detail.
    m_log.Record(CAuditAction::AuditExported, written ? CAuditAction::Done : CAuditAction::Failed, subject);
    return written;
}

void CAuditPage::OnExport()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export the audit trail"),
        QDir(folder).filePath(QStringLiteral("audit-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate))),
        tr("CSV files (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    if (!ExportTo(path))
        CMessageBox::Critical(this, tr("The file %1 cannot be written.").arg(QDir::toNativeSeparators(path)));
}
