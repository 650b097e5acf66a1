/*
 * Presents audit rows as a flat ten-column table and as CSV. SetRows replaces the whole list under
 * a model reset. data() gives text for people under Qt::DisplayRole and the stored value under
 * Qt::UserRole, which the page's proxy sorts by. ToCsv is static and works on any row list,
 * writing the stored values plus the hash, which the table does not show.
 */
#include "CAuditModel.h"

#include "audit/CAuditAction.h"

#include <QDateTime>

#include <utility>

void CAuditModel::SetRows(QList<SAuditRow> rows)
{
    // The reset brackets the swap so that attached views and proxies drop every index into the old
    // list before it goes.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CAuditModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children: any valid parent gives 0, which keeps the model a flat table.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CAuditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant CAuditModel::data(const QModelIndex& index, int role) const
{
    // Roles other than display and user give an empty QVariant, as does a row past the end of the
    // list.
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::UserRole))
        return QVariant();
    const SAuditRow& row = m_rows.at(index.row());
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case ColId:
        return row.id;
    case ColTime:
        if (!display)
            return row.time;
        // The stored time is read as ISO 8601 with milliseconds and shown in local time; a string
        // that does not parse gives an invalid date and so an empty cell.
        return QDateTime::fromString(row.time, Qt::ISODateWithMs)
            .toLocalTime()
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ColAccount:
        return row.account;
    case ColPc:
        return row.pc;
    case ColAction:
        // UserRole keeps the action key, so a sort groups rows by the stored value and not by the
        // translated name.
        return display ? CAuditAction::Name(row.action) : row.action;
    case ColPatient:
        return row.patient;
    case ColPhoto:
        return row.photoPath;
    case ColSha256:
        return row.photoSha256;
    case ColResult:
        return display ? CAuditAction::ResultName(row.result) : row.result;
    case ColDetail:
        return row.detail;
    default:
        return QVariant();
    }
}

QVariant CAuditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColId:
        return tr("No.");
    case ColTime:
        return tr("Time");
    case ColAccount:
        return tr("Account");
    case ColPc:
        return tr("PC");
    case ColAction:
        return tr("Action");
    case ColPatient:
        return tr("Patient ID");
    case ColPhoto:
        return tr("Photo");
    case ColSha256:
        return tr("SHA-256");
    case ColResult:
        return tr("Result");
    case ColDetail:
        return tr("Detail");
    default:
        return QVariant();
    }
}

namespace {
QByteArray CsvField(const QString& text)
{
    QByteArray field = text.toUtf8();
    // A leading = + - @ would be run as a formula by a spreadsheet: a quote mark keeps it text.
    if (!field.isEmpty() && QByteArrayView("=+-@").contains(field.front()))
        field.prepend('\'');
    // Quoting follows RFC 4180: inner quotes are doubled and the field is wrapped, so a,b gives
    // "a,b" and say "hi" gives "say ""hi""". A field with none of these characters is written as
    // is.
    if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r')) {
        field.replace("\"", "\"\"");
        field = '"' + field + '"';
    }
    return field;
}
} // namespace

QByteArray CAuditModel::ToCsv(const QList<SAuditRow>& rows)
{
    // The header names eleven columns: the table's ten in stored form plus Hash. Every line ends
    // in CRLF.
    QByteArray csv = QByteArrayLiteral("\xEF\xBB\xBF"
                                       "Id,Time (UTC),Account,PC,Action,PatientID,PhotoPath,PhotoSha256,Result,Detail,"
                                       "Hash\r\n");
    for (const SAuditRow& row : rows) {
        const QStringList fields = {
            QString::number(row.id), row.time,        row.account, row.pc,     row.action, row.patient,
            row.photoPath,           row.photoSha256, row.result,  row.detail, row.hash};
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i)
                csv += ',';
            csv += CsvField(fields.at(i));
        }
        csv += "\r\n";
    }
    return csv;
}
