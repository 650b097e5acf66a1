/*
 * Reads a whole query result into memory and lets the caller move through it, read it, edit it,
 * sort it and search it. Open translates the query and looks for one table it reads from. When
 * that table is a base table, a hidden row id column is put in front. The rows come from the
 * backend's bulk read when it can take the query, or from the Qt driver otherwise. A cursor index
 * walks the rows, and its past-the-end and before-first values act as EOF and BOF. AddNew or Edit
 * stage changes in the in-memory row, and Update then sends only the marked fields as an INSERT or
 * as an UPDATE keyed on the row id.
 */
#include "CADORecordset.h"

#include "CADODatabase.h"
#include "IDbBackend.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {
// Alias of the row id that Open puts at result column 0; the readers skip that column by starting
// the field list at column 1.
const QString kRowIdColumn = QStringLiteral("quillmark__rowid");
// The text form dates are written in, and the first form ParseDate tries.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The table a single-table SELECT reads from; empty when the query joins or is not a SELECT.
QString SingleTableOf(const QString& sql)
{
    // Takes the table name after FROM in [x], "x" or bare form; it must be followed by end, ';',
    // WHERE, ORDER, LIMIT or GROUP, so "from a, b" or "from a x" gives no table. Example: "select
    // * from [Patient] where id=?" captures "Patient".
    static const QRegularExpression from(
        QStringLiteral(
            R"re(\bfrom\s+(?:\[([^\]]+)\]|"([^"]+)"|(\w+))\s*(?:$|;|\bwhere\b|\border\b|\blimit\b|\bgroup\b))re"),
        QRegularExpression::CaseInsensitiveOption);
    // The row id is spliced in right after the word "select", so only text starting with it can
    // get one.
    if (!sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return QString();
    // Joins and aggregates have no row of one table to write back to (and some engines refuse a
    // plain column beside an aggregate).
    static const QRegularExpression join(
        QStringLiteral(R"(\bjoin\b|\bunion\b|\bgroup\s+by\b|\bdistinct\b|\b(?:count|max|min|sum|avg)\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    if (join.match(sql).hasMatch())
        return QString();
    const QRegularExpressionMatch m = from.match(sql);
    if (!m.hasMatch())
        return QString();
    // Only one of the three alternatives captures, so the first non-empty capture is the name.
    for (int i = 1; i <= 3; ++i) {
        if (!m.captured(i).isEmpty())
            return m.captured(i);
    }
    return QString();
}

// Orders values the way the sort of a result does: NULL first, numbers by value, text without case.
int CompareValues(const QVariant& a, const QVariant& b)
{
    // NULL sorts before any value, and two NULLs are equal.
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    const auto numeric = [](int t) {
        return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::ULongLong;
    };
    // Mixed integer and double compare by value, e.g. Int 2 against Double 2.5 gives -1; a number
    // against text falls through to the text compare.
    if (numeric(ta) && numeric(tb)) {
        const double da = a.toDouble(), db = b.toDouble();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}
} // namespace

CADORecordset::CADORecordset() = default;

CADORecordset::CADORecordset(CADODatabase* db) : m_pDb(db) {}

CADORecordset::~CADORecordset()
{
    // Close undoes a pending edit while the rows still exist.
    Close();
}

void CADORecordset::SetDatabase(CADODatabase* db)
{
    m_pDb = db;
}

// The code is shown as 8 hex digits, e.g. 255 becomes "000000ff"; the driver name fills Source
// when there is a database.
void CADORecordset::RecordError(const QString& description, int code, const QString& meaning)
{
    m_hrLastError = code;
    m_strLastErrorText = QStringLiteral("Query = %1\nCADORecordset Error\n\tCode = %2\n\tCode meaning = %3\n\tSource = "
                                        "%4\n\tDescription = %5\n")
                             .arg(m_strQuery, QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')), meaning,
                                  m_pDb ? m_pDb->Backend().DriverName() : QString(), description);
}

// The mode is not used. Close runs first, so a failed Open leaves the recordset closed and empty.
// An empty query keeps the previous text and parameters.
bool CADORecordset::Open(const QString& query, const QVariantList& params, int /*mode*/)
{
    Close();
    if (!query.isEmpty()) {
        m_strQuery = query.trimmed();
        m_params = params;
    }
    if (!m_pDb || !m_pDb->IsOpen()) {
        RecordError(QStringLiteral("The connection is not open"), -1);
        return false;
    }
    const IDbBackend& backend = m_pDb->Backend();
    // The translated text is both inspected and run, so table detection sees the backend's form.
    const QString sql = backend.Translate(m_strQuery);
    // An empty table name marks the result read-only, because AddNew, Update and Delete all need
    // one.
    m_strTable = SingleTableOf(sql);
    // Anything but a query may have written.
    if (!sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        m_pDb->NoteChange();

    if (!m_strTable.isEmpty()) {
        // Only base tables take changes; a view reads fine but has no row to write back to.
        if (!backend.IsBaseTable(m_pDb->Connection(), m_strTable))
            m_strTable.clear();
    }
    // The hidden row id lets a change find its row again; views have none.
    QString withId;
    if (!m_strTable.isEmpty()) {
        withId = sql;
        // Position 6 is just after "select". Example: "select a from t" becomes "select <rowid> AS
        // quillmark__rowid, a from t".
        withId.insert(6, QLatin1Char(' ') + backend.RowId() + QStringLiteral(" AS ") + kRowIdColumn + QLatin1Char(','));
    }
    // 1 means read, 0 means failed with the error already recorded, and -1 hands the read to the
    // driver, whose failure also ends Open.
    const int read = ReadDirect(withId, sql);
    if (read == 0 || (read < 0 && !ReadThroughDriver(withId, sql)))
        return false;
    // Starts on the first row, which for an empty result is already EOF.
    m_nCurrent = 0;
    m_bOpen = true;
    return true;
}

template <typename NameAt>
void CADORecordset::SetFields(int first, int columns, NameAt nameAt)
{
    // The engine's own row id column is dropped, e.g. when "select *" shows it. With duplicate
    // names that differ only in case, the later column wins the name lookup.
    const QString hidden = m_pDb->Backend().RowId();
    for (int i = first; i < columns; ++i) {
        const QString name = nameAt(i);
        if (name.compare(hidden, Qt::CaseInsensitive) == 0)
            continue;
        m_fieldIndex.insert(name.toLower(), static_cast<int>(m_fieldNames.size()));
        m_fieldNames.append(name);
        m_fieldColumns.append(i);
    }
}

template <typename ValueAt>
void CADORecordset::AppendRow(qint64 rowid, ValueAt valueAt)
{
    SRow row;
    // Arrival order, which SetSort uses to break ties so equal rows keep their read order.
    row.order = m_rows.size();
    row.rowid = rowid;
    row.values.reserve(m_fieldColumns.size());
    // Only the listed result columns are copied, so value i always belongs to field i.
    for (const int i : std::as_const(m_fieldColumns))
        row.values.append(valueAt(i));
    m_rows.append(std::move(row));
}

int CADORecordset::ReadDirect(const QString& withId, const QString& sql)
{
    // With direct reads off, the driver path does the whole read.
    if (!m_pDb->DirectReads())
        return -1;
    IDbBackend::SResult result;
    IDbBackend::ERead read = IDbBackend::ERead::Unavailable;
    if (!withId.isEmpty())
        read = m_pDb->BulkRead(withId, m_params, result);
    // A query with the row id that ran but failed counts as handled, so it returns 0 without
    // retrying the plain query.
    const bool withRowId = read != IDbBackend::ERead::Unavailable;
    if (!withRowId) {
        // Without the row id the rows cannot be written back, so the table is dropped.
        read = m_pDb->BulkRead(sql, m_params, result);
        if (read == IDbBackend::ERead::Unavailable)
            return -1; // the driver reads it, or reports the error in its words
        m_strTable.clear();
    }
    if (read == IDbBackend::ERead::Failed) {
        RecordError(result.error, result.code, QStringLiteral("Unable to fetch row"));
        return 0;
    }
    const int first = withRowId ? 1 : 0;
    SetFields(first, static_cast<int>(result.columns.size()), [&](int i) { return result.columns.at(i); });
    m_rows.reserve(result.rows.size());
    // When no column was skipped, each row list is moved in whole and the row id is taken off its
    // front. Example: 4 result columns with the id and 3 fields.
    const bool allColumns = m_fieldColumns.size() == result.columns.size() - first;
    for (QVariantList& values : result.rows) {
        if (!allColumns) {
            // Otherwise the values are copied through the field-to-column map.
            AppendRow(withRowId ? values.at(0).toLongLong() : -1, [&](int i) { return values.at(i); });
            continue;
        }
        SRow row;
        row.order = m_rows.size();
        row.rowid = withRowId ? values.takeFirst().toLongLong() : -1;
        row.values = std::move(values);
        m_rows.append(std::move(row));
    }
    return 1;
}

bool CADORecordset::ReadThroughDriver(const QString& withId, const QString& sql)
{
    // Rows are read once in order, so the query is forward-only.
    QSqlQuery q(m_pDb->Connection());
    q.setForwardOnly(true);
    const auto run = [&](const QString& text) {
        if (!q.prepare(text))
            return false;
        for (const QVariant& v : std::as_const(m_params))
            q.addBindValue(v);
        return q.exec();
    };
    // If the row id query fails to prepare or run, the plain query is tried and the result becomes
    // read-only. Its error is then not reported.
    const bool withRowId = !withId.isEmpty() && run(withId);
    if (!withRowId) {
        m_strTable.clear();
        if (!run(sql)) {
            const QSqlError error = q.lastError();
            RecordError(error.databaseText(), error.nativeErrorCode().toInt(), error.driverText());
            return false;
        }
    }

    const QSqlRecord record = q.record();
    const int first = withRowId ? 1 : 0;
    const int columns = record.count();
    SetFields(first, columns, [&](int i) { return record.fieldName(i); });
    // Every row is fetched now; nothing stays with the driver.
    while (q.next())
        AppendRow(withRowId ? q.value(0).toLongLong() : -1, [&](int i) { return q.value(i); });
    if (q.lastError().isValid()) {
        // A result cut short is an error, never a shorter result.
        const QSqlError error = q.lastError();
        RecordError(error.databaseText(), error.nativeErrorCode().toInt(), error.driverText());
        m_rows.clear();
        return false;
    }
    return true;
}

void CADORecordset::Close()
{
    // A pending change is undone before its row is dropped.
    if (m_bOpen && m_nEditStatus != EditNone)
        CancelUpdate();
    m_nEditStatus = EditNone;
    m_bOpen = false;
    m_rows.clear();
    m_fieldNames.clear();
    m_fieldColumns.clear();
    m_fieldIndex.clear();
    m_nCurrent = 0;
}

bool CADORecordset::IsOpen() const
{
    // Also false once the database connection has closed, even with rows still held.
    return m_bOpen && m_pDb && m_pDb->IsOpen();
}

bool CADORecordset::IsEof() const
{
    // A cursor at the row count is past the end; a closed recordset is both EOF and BOF.
    return !m_bOpen || m_nCurrent >= m_rows.size();
}

bool CADORecordset::IsBof() const
{
    // BOF when the cursor moved before the first row (-1) or there are no rows.
    return !m_bOpen || m_nCurrent < 0 || m_rows.isEmpty();
}

void CADORecordset::MoveFirst()
{
    m_nCurrent = 0;
}

void CADORecordset::MoveNext()
{
    // The cursor stops one past the last row, and MovePrevious stops at -1.
    if (m_nCurrent < m_rows.size())
        ++m_nCurrent;
}

void CADORecordset::MovePrevious()
{
    if (m_nCurrent >= 0)
        --m_nCurrent;
}

void CADORecordset::MoveLast()
{
    // With no rows the cursor becomes 0, which is also EOF.
    m_nCurrent = m_rows.isEmpty() ? 0 : m_rows.size() - 1;
}

unsigned CADORecordset::GetRecordCount() const
{
    return static_cast<unsigned>(m_rows.size());
}

// A 1-based position, clamped: with 3 rows, past the end gives 3 and before the first gives 1.
int CADORecordset::GetPosition() const
{
    if (m_rows.isEmpty())
        return 0;
    if (m_nCurrent >= m_rows.size())
        return static_cast<int>(m_rows.size());
    if (m_nCurrent < 0)
        return 1;
    return static_cast<int>(m_nCurrent) + 1;
}

void CADORecordset::MoveToPosition(int position)
{
    // An out-of-range position leaves the cursor where it was.
    if (m_rows.isEmpty() || position < 1 || position - 1 >= m_rows.size())
        return;
    m_nCurrent = position - 1;
}

int CADORecordset::FieldIndex(const QString& field) const
{
    // Names match without regard to case and may have one pair of brackets, e.g. " [Name] " finds
    // "name".
    QString key = field.trimmed().toLower();
    if (key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']')))
        key = key.mid(1, key.size() - 2);
    return m_fieldIndex.value(key, -1);
}

const QVariant* CADORecordset::CurrentValue(int index) const
{
    // Null when there is no current row or the index is out of range, so every reader returns
    // false then.
    if (!HasCurrentRow() || index < 0 || index >= m_fieldNames.size())
        return nullptr;
    return &m_rows[m_nCurrent].values[index];
}

bool CADORecordset::ReadText(int index, QString& value, const QString& dateFormat) const
{
    const QVariant* v = CurrentValue(index);
    if (!v)
        return false;
    // NULL reads as empty text and still succeeds.
    if (v->isNull()) {
        value.clear();
        return true;
    }
    switch (v->typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
        value = QString::number(v->toLongLong());
        return true;
    case QMetaType::Double:
        // 15 significant digits, e.g. 0.1 reads as "0.1".
        value = QString::number(v->toDouble(), 'g', 15);
        return true;
    case QMetaType::QString: {
        // Taken straight from the variant: QVariant::toString goes through the conversion machinery.
        const QString& text = *static_cast<const QString*>(v->constData());
        // Only text values are reformatted as dates; text that does not parse comes back
        // unchanged.
        if (!dateFormat.isEmpty()) {
            const QDateTime date = ParseDate(text);
            if (date.isValid()) {
                value = FormatDate(date, dateFormat);
                return true;
            }
        }
        value = text;
        return true;
    }
    // Any other stored type, such as bytes or a native date, reads as empty text and returns
    // false.
    default:
        value.clear();
        return false;
    }
}

bool CADORecordset::ReadInt(int index, int& value) const
{
    const QVariant* v = CurrentValue(index);
    if (!v)
        return false;
    if (v->isNull()) {
        value = 0;
        return true;
    }
    // Integer columns hold 16-bit values: only the low 16 bits count, sign-extended.
    qlonglong raw = 0;
    // Text is trimmed and parsed; text that is not a number gives 0.
    if (v->typeId() == QMetaType::QString)
        raw = v->toString().trimmed().toLongLong();
    else
        raw = v->toLongLong();
    // Example: 70000 keeps its low bits 4464, and 40000 becomes -25536.
    value = static_cast<qint16>(static_cast<quint16>(raw & 0xffff));
    return true;
}

bool CADORecordset::ReadDate(int index, QDateTime& value) const
{
    const QVariant* v = CurrentValue(index);
    if (!v)
        return false;
    // NULL gives an invalid date and still succeeds.
    if (v->isNull()) {
        value = QDateTime();
        return true;
    }
    // The value's text must be in one of ParseDate's two forms.
    const QDateTime date = ParseDate(v->toString());
    if (!date.isValid())
        return false;
    value = date;
    return true;
}

bool CADORecordset::GetFieldValue(const QString& field, QString& value, const QString& dateFormat) const
{
    return ReadText(FieldIndex(field), value, dateFormat);
}

bool CADORecordset::GetFieldValue(int index, QString& value, const QString& dateFormat) const
{
    return ReadText(index, value, dateFormat);
}

bool CADORecordset::GetFieldValue(const QString& field, int& value) const
{
    return ReadInt(FieldIndex(field), value);
}

bool CADORecordset::GetFieldValue(int index, int& value) const
{
    return ReadInt(index, value);
}

bool CADORecordset::GetFieldValue(const QString& field, QDateTime& value) const
{
    return ReadDate(FieldIndex(field), value);
}

bool CADORecordset::GetFieldValue(int index, QDateTime& value) const
{
    return ReadDate(index, value);
}

bool CADORecordset::GetFieldNameAt(int index, QString& name) const
{
    // Indexes count fields only; the hidden row id column is not one.
    if (index < 0 || index >= m_fieldNames.size())
        return false;
    name = m_fieldNames.at(index);
    return true;
}

bool CADORecordset::WriteValue(const QString& field, const QVariant& value)
{
    // AddNew or Edit must come first. Only the in-memory row changes and the field is marked for
    // Update to send.
    if (m_nEditStatus == EditNone || !HasCurrentRow())
        return false;
    const int index = FieldIndex(field);
    if (index < 0) {
        RecordError(QStringLiteral("Item cannot be found in the collection: %1").arg(field), -1);
        return false;
    }
    m_rows[m_nCurrent].values[index] = value;
    // The marks list was sized to the field count by AddNew or Edit.
    m_dirty[index] = true;
    return true;
}

bool CADORecordset::SetFieldValue(const QString& field, const QString& value)
{
    // An empty text is stored as NULL.
    return WriteValue(field, value.isEmpty() ? QVariant() : QVariant(value));
}

bool CADORecordset::SetFieldValue(const QString& field, int value)
{
    // Stored with the same 16-bit wrap as ReadInt reads, e.g. 70000 is stored as 4464.
    return WriteValue(field, QVariant(static_cast<int>(static_cast<qint16>(static_cast<quint16>(value & 0xffff)))));
}

bool CADORecordset::SetFieldValue(const QString& field, const QDateTime& value)
{
    // Written as local-time text in the stored date form; an invalid date is stored as NULL.
    return WriteValue(field, value.isValid() ? QVariant(value.toLocalTime().toString(kDateFormat)) : QVariant());
}

bool CADORecordset::AddNew()
{
    // An earlier unsaved change is dropped first.
    if (m_nEditStatus != EditNone)
        CancelUpdate();
    m_nEditStatus = EditNone;
    // Needs a base table read with its row id.
    if (!m_bOpen || m_strTable.isEmpty()) {
        RecordError(QStringLiteral("The result cannot be updated"), -1);
        return false;
    }
    // CancelUpdate returns the cursor here if the new row is dropped.
    m_nBeforeAdd = m_nCurrent;
    SRow row;
    // Sorts after the last row when a later SetSort ties on every key.
    row.order = m_rows.isEmpty() ? 0 : m_rows.last().order + 1;
    // Every field starts NULL, and the row id stays -1 until Update gets one.
    row.values.resize(m_fieldNames.size());
    m_rows.append(std::move(row));
    m_nCurrent = m_rows.size() - 1;
    m_dirty = QList<bool>(m_fieldNames.size(), false);
    m_nEditStatus = EditAdd;
    return true;
}

// Edit does not check that the recordset is open; the backup is taken only when there is a current
// row.
void CADORecordset::Edit()
{
    m_nEditStatus = EditModify;
    m_dirty = QList<bool>(m_fieldNames.size(), false);
    if (HasCurrentRow())
        m_backup = m_rows[m_nCurrent];
}

// Any row present is edited, so this relies on the query selecting at most the keyed row.
bool CADORecordset::EditOrAddNew(const QString& keyField, const QString& key)
{
    if (GetRecordCount() != 0) {
        Edit();
        return true;
    }
    return AddNew() && SetFieldValue(keyField, key);
}

void CADORecordset::CancelUpdate()
{
    // The added row goes only if it is still the last row and current.
    if (m_nEditStatus == EditAdd && !m_rows.isEmpty() && m_nCurrent == m_rows.size() - 1) {
        m_rows.removeLast();
        m_nCurrent = m_nBeforeAdd;
    } else if (m_nEditStatus == EditModify && HasCurrentRow() && m_backup.rowid == m_rows[m_nCurrent].rowid) {
        m_rows[m_nCurrent] = m_backup;
    }
    m_nEditStatus = EditNone;
}

bool CADORecordset::Update()
{
    // With nothing pending there is nothing to save.
    if (m_nEditStatus == EditNone)
        return true;
    bool ok = false;
    // If any condition fails, ok stays false and the change is undone below.
    if (HasCurrentRow() && !m_strTable.isEmpty() && m_pDb && m_pDb->IsOpen()) {
        SRow& row = m_rows[m_nCurrent];
        QStringList names;
        QVariantList values;
        for (int i = 0; i < m_fieldNames.size(); ++i) {
            // Only marked fields are sent, in field order and bracketed.
            if (m_dirty.value(i)) {
                names.append(QLatin1Char('[') + m_fieldNames.at(i) + QLatin1Char(']'));
                values.append(row.values.at(i));
            }
        }
        m_pDb->NoteChange();
        QSqlQuery q(m_pDb->Connection());
        const QString table = QLatin1Char('[') + m_strTable + QLatin1Char(']');
        QString sql;
        if (m_nEditStatus == EditAdd) {
            // No marked fields gives DEFAULT VALUES. Example: [a],[b] gives "INSERT INTO [t]
            // ([a],[b]) VALUES (?,?)".
            sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(table, names.join(QLatin1Char(',')),
                                             QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
            // The backend's suffix may make the insert return the new row id, which is read back
            // below.
            sql += m_pDb->Backend().InsertReturning();
        } else if (!names.isEmpty()) {
            // Example: [a],[b] gives "[a]=?,[b]=? WHERE <rowid>=?", with the row id bound after
            // the field values.
            sql = QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                      .arg(table, names.join(QStringLiteral("=?,")), m_pDb->Backend().RowId());
            values.append(row.rowid);
        }
        // An Edit with no marked fields builds no statement and counts as saved.
        if (sql.isEmpty()) {
            ok = true;
        } else if (q.prepare(m_pDb->Backend().Translate(sql))) {
            for (const QVariant& v : std::as_const(values))
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok && !sql.isEmpty()) {
            const QSqlError error = q.lastError();
            RecordError(error.databaseText(), error.nativeErrorCode().toInt(), error.driverText());
        } else if (ok && m_nEditStatus == EditModify && !sql.isEmpty() && q.numRowsAffected() != 1) {
            // A change that reached no row did not save anything.
            ok = false;
            RecordError(QStringLiteral("The row to change no longer exists"), -1);
        }
        if (ok && m_nEditStatus == EditAdd)
            row.rowid = q.next() ? q.value(0).toLongLong() : q.lastInsertId().toLongLong();
    }
    // CancelUpdate runs while the edit status is still set, so it knows what to undo.
    if (!ok)
        CancelUpdate();
    m_nEditStatus = EditNone;
    return ok;
}

bool CADORecordset::Delete()
{
    // A cursor outside the rows is clamped onto the first or last row before deleting.
    if (m_rows.isEmpty() || !m_pDb || !m_pDb->IsOpen() || m_strTable.isEmpty())
        return false;
    if (m_nCurrent < 0)
        m_nCurrent = 0;
    else if (m_nCurrent >= m_rows.size())
        m_nCurrent = m_rows.size() - 1;
    m_pDb->NoteChange();
    QSqlQuery q(m_pDb->Connection());
    if (!q.prepare(m_pDb->Backend().Translate(
            QStringLiteral("DELETE FROM [%1] WHERE %2=?").arg(m_strTable, m_pDb->Backend().RowId())))) {
        RecordError(q.lastError().databaseText(), q.lastError().nativeErrorCode().toInt());
        return false;
    }
    // The row is found by its row id, which a read-only result does not have.
    q.addBindValue(m_rows[m_nCurrent].rowid);
    if (!q.exec()) {
        RecordError(q.lastError().databaseText(), q.lastError().nativeErrorCode().toInt());
        return false;
    }
    if (q.numRowsAffected() != 1) {
        RecordError(QStringLiteral("The row to delete no longer exists"), -1);
        return false;
    }
    // The cursor stays on the same index, so it lands on the next row, or on the last row if the
    // deleted row was last. With no rows left, 0 is EOF.
    m_rows.removeAt(m_nCurrent);
    if (!m_rows.isEmpty() && m_nCurrent >= m_rows.size())
        m_nCurrent = m_rows.size() - 1;
    m_nEditStatus = EditNone;
    return true;
}

bool CADORecordset::FindFirst(const QString& criteria)
{
    m_strFindCriteria = criteria;
    // Only the "field='value'" form is understood; the value may double its quotes.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*\[?(\w+)\]?\s*=\s*(?:'((?:[^']|'')*)'|(-?\d+(?:\.\d+)?))\s*$)"));
    // Example: "[Name]='O''Brien'" looks for "O'Brien", and "Age=42" looks for the number 42.
    const QRegularExpressionMatch m = form.match(criteria);
    if (!m.hasMatch()) {
        RecordError(QStringLiteral("Unsupported find criteria: %1").arg(criteria), -1);
        m_nCurrent = m_rows.size();
        return false;
    }
    const int index = FieldIndex(m.captured(1));
    if (index < 0) {
        RecordError(QStringLiteral("Item cannot be found in the collection: %1").arg(m.captured(1)), -1);
        m_nCurrent = m_rows.size();
        return false;
    }
    // The value is text when the numeric capture is empty.
    const bool quoted = m.capturedLength(3) == 0;
    const QVariant wanted = quoted ? QVariant(m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")))
                                   : QVariant(m.captured(3).toDouble());
    // The search includes the current row, so calling again without moving finds the same row.
    for (qsizetype i = std::max<qsizetype>(m_nCurrent, 0); i < m_rows.size(); ++i) {
        const QVariant& v = m_rows[i].values[index];
        // A NULL value never matches.
        if (v.isNull())
            continue;
        // Text matches without regard to case; a number matches any value whose double equals it,
        // including numeric text.
        const bool same = quoted ? QString::compare(v.toString(), wanted.toString(), Qt::CaseInsensitive) == 0
                                 : v.toDouble() == wanted.toDouble();
        if (same) {
            m_nCurrent = i;
            return true;
        }
    }
    // With no match the cursor goes past the end (EOF), as with a bad criterion.
    m_nCurrent = m_rows.size();
    return false;
}

bool CADORecordset::SetSort(const QString& sort)
{
    struct SKey
    {
        int index;
        bool descending;
    };
    QList<SKey> keys;
    const QStringList parts = sort.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // With more than one word, the last is taken as the direction and only DESC sorts down, so
        // "[First Name] ASC" keeps the whole name.
        QStringList words = part.simplified().split(QLatin1Char(' '));
        bool descending = false;
        if (words.size() > 1) {
            descending = words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            words.removeLast();
        }
        const int index = FieldIndex(words.join(QLatin1Char(' ')));
        // An unknown field stops the sort with the rows left as they were.
        if (index < 0) {
            RecordError(QStringLiteral("Unknown sort field: %1").arg(part), -1);
            return false;
        }
        keys.append({index, descending});
    }
    // Keys apply in order, and rows equal on every key keep their read order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&keys](const SRow& a, const SRow& b) {
        for (const SKey& key : keys) {
            const int c = CompareValues(a.values.at(key.index), b.values.at(key.index));
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        return a.order < b.order;
    });
    // The cursor goes back to the first row.
    m_nCurrent = 0;
    return true;
}

bool CADORecordset::ClearFilter()
{
    // There is no filter state; it always succeeds.
    return true;
}

QString CADORecordset::FormatDate(const QDateTime& value, const QString& format)
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A lone '%' at the end is copied as is.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar directive = format.at(++i);
        switch (directive.unicode()) {
        case 'Y':
            // Zero-padded: the year to 4 digits and the other fields to 2, e.g. month 3 gives
            // "03".
            out += QString::number(value.date().year()).rightJustified(4, QLatin1Char('0'));
            break;
        case 'm':
            out += QString::number(value.date().month()).rightJustified(2, QLatin1Char('0'));
            break;
        case 'd':
            out += QString::number(value.date().day()).rightJustified(2, QLatin1Char('0'));
            break;
        case 'H':
            out += QString::number(value.time().hour()).rightJustified(2, QLatin1Char('0'));
            break;
        case 'M':
            out += QString::number(value.time().minute()).rightJustified(2, QLatin1Char('0'));
            break;
        case 'S':
            out += QString::number(value.time().second()).rightJustified(2, QLatin1Char('0'));
            break;
        case '%':
            out += QLatin1Char('%');
            break;
        // An unknown directive is copied as written, e.g. "%x".
        default:
            out += QLatin1Char('%');
            out += directive;
            break;
        }
    }
    return out;
}

QDateTime CADORecordset::ParseDate(const QString& text)
{
    // A date-only text gives midnight of that day.
    QDateTime date = QDateTime::fromString(text, kDateFormat);
    if (!date.isValid())
        date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date;
}
