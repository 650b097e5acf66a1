#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class CADODatabase;

// A client-side, scrollable, updatable result: the whole result is read on Open, so the record
// count, positions, sorting and finding work on every query. Rows of a single-table query can be
// added, changed and deleted; every value travels to the database as a bound parameter.
class CADORecordset
{
public:
    enum EEditStatus
    {
        EditNone = 0,
        EditAdd = 1,
        EditModify = 2
    };

    CADORecordset();
    explicit CADORecordset(CADODatabase* db);
    virtual ~CADORecordset();
    CADORecordset(const CADORecordset&) = delete;
    CADORecordset& operator=(const CADORecordset&) = delete;

    void SetDatabase(CADODatabase* db);

    // '?' placeholders in the query take `params` in order. An empty query reopens the last one.
    bool Open(const QString& query, const QVariantList& params = {}, int mode = 0);
    void Close();
    bool IsOpen() const;
    bool IsEof() const;
    bool IsBof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    unsigned GetRecordCount() const;
    int GetPosition() const;
    void MoveToPosition(int position);

    bool GetFieldValue(const QString& field, QString& value, const QString& dateFormat = QString()) const;
    bool GetFieldValue(int index, QString& value, const QString& dateFormat = QString()) const;
    bool GetFieldValue(const QString& field, int& value) const;
    bool GetFieldValue(int index, int& value) const;
    bool GetFieldValue(const QString& field, QDateTime& value) const;
    bool GetFieldValue(int index, QDateTime& value) const;
    bool SetFieldValue(const QString& field, const QString& value);
    bool SetFieldValue(const QString& field, const char* value)
    {
        return SetFieldValue(field, QString::fromUtf8(value));
    }
    bool SetFieldValue(const QString& field, int value);
    bool SetFieldValue(const QString& field, const QDateTime& value);
    bool GetFieldNameAt(int index, QString& name) const;
    int GetFieldCount() const { return static_cast<int>(m_fieldNames.size()); }

    bool AddNew();
    void Edit();
    // For a recordset opened on one key: edits its row, or adds one with `keyField` set to `key`
    // when there is none. False when no row can be added.
    bool EditOrAddNew(const QString& keyField, const QString& key);
    bool Update();
    void CancelUpdate();
    bool Delete();
    bool FindFirst(const QString& criteria);
    bool SetSort(const QString& sort);
    bool ClearFilter();

    int GetEditStatus() const { return m_nEditStatus; }
    QString GetQuery() const { return m_strQuery; }
    QString GetLastErrorText() const { return m_strLastErrorText; }
    int GetLastError() const { return m_hrLastError; }

    // Formats a stored date with a strftime-like pattern (%Y %m %d %H %M %S).
    static QString FormatDate(const QDateTime& value, const QString& format);
    static QDateTime ParseDate(const QString& text);

private:
    struct SRow
    {
        qint64 rowid = -1;
        qsizetype order = 0;
        QList<QVariant> values;
    };

    // The names of columns [first, columns); the hidden row id, when read, is column 0. A column
    // the engine keeps for the row id ("Select *" shows it on some) is left out.
    template <typename NameAt>
    void SetFields(int first, int columns, NameAt nameAt);
    template <typename ValueAt>
    void AppendRow(qint64 rowid, ValueAt valueAt);
    // Reads the result through the backend's fast way: 1 read, 0 failed (error recorded), -1 not
    // possible here (the driver reads it instead). A non-empty `withId` is tried first, for the hidden row id.
    int ReadDirect(const QString& withId, const QString& sql);
    bool ReadThroughDriver(const QString& withId, const QString& sql);
    int FieldIndex(const QString& field) const;
    const QVariant* CurrentValue(int index) const;
    bool ReadText(int index, QString& value, const QString& dateFormat) const;
    bool ReadInt(int index, int& value) const;
    bool ReadDate(int index, QDateTime& value) const;
    bool WriteValue(const QString& field, const QVariant& value);
    void RecordError(const QString& description, int code, const QString& meaning = QString());
    bool HasCurrentRow() const { return m_nCurrent >= 0 && m_nCurrent < m_rows.size(); }

    CADODatabase* m_pDb = nullptr;
    int m_nEditStatus = EditNone;
    QString m_strQuery;
    QVariantList m_params;
    QString m_strTable;
    QString m_strLastErrorText;
    int m_hrLastError = 0;
    QString m_strFindCriteria;
    bool m_bOpen = false;

    QStringList m_fieldNames;
    // The result's column of each field.
    QList<int> m_fieldColumns;
    QHash<QString, int> m_fieldIndex;
    QList<SRow> m_rows;
    qsizetype m_nCurrent = 0;
    // State kept while a change is pending, so a failed save can be undone.
    SRow m_backup;
    qsizetype m_nBeforeAdd = 0;
    QList<bool> m_dirty;
};
