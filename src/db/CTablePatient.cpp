/*
 * Maps the Patient table to one in-memory row. Fields are reached by number through kFieldNames,
 * TextMember and IntMember, so Clear, ReadRow and WriteFields loop over field numbers instead of
 * naming each member. Every database operation first calls EnsureTable, which here also adds the
 * Folder column to older tables, once per connection. Beyond loading, adding, modifying and
 * deleting rows, the class makes day-based IDs, picks photo folder names that are free both on
 * disk and among other rows, and keeps camera bindings in BindDevice. AnyBinding caches whether
 * any binding exists.
 */
#include "CTablePatient.h"

#include "CADODatabase.h"
#include "CADORecordset.h"
#include "CDeviceNames.h"
#include "base/CClock.h"
#include "base/CFolderName.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlRecord>

namespace {
// The names must stay in EField order, because the field number is the index into this array.
const char* const kFieldNames[] = {
    "ID",
    "Doctor",
    "Name",
    "Sex",
    "Age",
    "Married",
    "Phone",
    "Company",
    "Address",
    "Allergy",
    "Complaint",
    "PresentIllness",
    "PastHistory",
    "SpecialExamined",
    "OralExamine",
    "PrimaryDiagnosis",
    "TreatmentPlan",
    "TreatmentHistory",
    "DoctorAdvice",
    "MedicalImage",
    "ModfiyDate",
    "CreateDate",
    "BindDevice",
    "Folder",
};
// The assert catches an enum entry added without a name, but not names that are out of order.
static_assert(std::size(kFieldNames) == CTablePatient::FieldCount);

// A day's count never needs more digits than this; longer tails are not generated numbers.
constexpr int kMaxCountDigits = 9;
} // namespace

CTablePatient::CTablePatient(CADODatabase& db) : CTableBase(db)
{
    m_strTableName = QStringLiteral("Patient");
    // Clear trims the ID rather than clearing it, and the ID is still empty at this point.
    Clear();
}

QDateTime CTablePatient::Now()
{
    // Milliseconds are dropped so stored times are whole seconds, for example 10:15:30.742 becomes
    // 10:15:30.
    QDateTime now = CClock::Now().toLocalTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

QString CTablePatient::GetFieldName(int field) const
{
    return ColumnName(field);
}

// Static, so callers can name a column without a table object; an out-of-range number gives empty
// text.
QString CTablePatient::ColumnName(int field)
{
    if (field < 0 || field >= FieldCount)
        return QString();
    return QString::fromLatin1(kFieldNames[field]);
}

QString CTablePatient::GetCreateSql() const
{
    QStringList defs;
    for (int field = 0; field < FieldCount; ++field) {
        // ID is the only NOT NULL column. Numbers become Int and the two dates become Date; every
        // field not listed, such as the clinical texts and MedicalImage, becomes Memo.
        switch (field) {
        case FieldID:
            defs << TextFieldDef(field, 50, true);
            break;
        case FieldDoctor:
        case FieldName:
            defs << TextFieldDef(field, 50);
            break;
        case FieldPhone:
        case FieldBindDevice:
        case FieldFolder:
            defs << TextFieldDef(field, 100);
            break;
        case FieldCompany:
        case FieldAddress:
        case FieldAllergy:
            defs << TextFieldDef(field, 250);
            break;
        case FieldSex:
        case FieldAge:
        case FieldMarried:
            defs << IntFieldDef(field);
            break;
        case FieldModifyDate:
        case FieldCreateDate:
            defs << DateFieldDef(field);
            break;
        default:
            defs << MemoFieldDef(field);
            break;
        }
    }
    return QStringLiteral("CREATE TABLE %1(%2, CONSTRAINT [Index1] PRIMARY KEY ([%3]));")
        .arg(GetTableName(), defs.join(QLatin1Char(',')), GetFieldName(FieldID));
}

bool CTablePatient::OnTableCreated()
{
    CADODatabase* db = Database();
    if (!db)
        return false;
    // Each index is named "i" plus its column and serves lookups by doctor, name, phone, binding
    // and creation date. A failure aborts EnsureTable's transaction.
    for (const int field : {FieldDoctor, FieldName, FieldPhone, FieldBindDevice, FieldCreateDate}) {
        const QString name = GetFieldName(field);
        if (!db->Execute(QStringLiteral("Create Index i%1 ON %2 ([%1]);").arg(name, GetTableName())))
            return false;
    }
    return true;
}

bool CTablePatient::EnsureTable(bool create)
{
    // The base creates a missing table, and a freshly created table already has Folder from
    // GetCreateSql.
    if (!CTableBase::EnsureTable(create))
        return false;
    // Tables from before the Folder column get it once per connection; existing rows read NULL,
    // which means "the folder is the name", exactly where their photos already are.
    // Connections of other threads (a worker's own) check theirs too: the set is shared.
    static QSet<QString> s_checked;
    static QMutex s_lock;
    QSqlDatabase db = Database()->Connection();
    // The key joins the connection name and the database name, so a connection reopened on another
    // database is checked again.
    const QString key = db.connectionName() + QLatin1Char('|') + db.databaseName();
    {
        const QMutexLocker locked(&s_lock);
        // The lock is held only while the set is read or changed, never during database work.
        if (s_checked.contains(key))
            return true;
    }
    // The columns as a query gives them: the same on every engine, whatever the case of the names.
    CADORecordset columns(Database());
    // Where 1=0 returns no rows but still gives the column list.
    if (!columns.Open(QStringLiteral("Select * From [%1] Where 1=0").arg(GetTableName())))
        return false;
    bool hasFolder = false;
    QString name;
    for (int i = 0; i < columns.GetFieldCount() && !hasFolder; ++i)
        hasFolder =
            columns.GetFieldNameAt(i, name) && name.compare(GetFieldName(FieldFolder), Qt::CaseInsensitive) == 0;
    columns.Close();
    // When the ALTER fails the key is not recorded, so the next call tries again.
    if (!hasFolder) {
        const QString sql = QStringLiteral("ALTER TABLE [%1] ADD COLUMN %2")
                                .arg(GetTableName(), TextFieldDef(FieldFolder, kMaxFolderLength));
        if (!Database()->Execute(sql))
            return false;
    }
    const QMutexLocker locked(&s_lock);
    s_checked.insert(key);
    return true;
}

QString CTablePatient::GetFolder(const QString& patientRoot) const
{
    // An empty Folder means the folder is the patient's name, and that name is checked against the
    // name length limit instead of the folder limit.
    const QString& name = m_strFolder.isEmpty() ? m_strName : m_strFolder;
    // With neither a folder nor a name, the result is the patient root itself.
    if (name.isEmpty())
        return patientRoot;
    // A name that fails IsSafe gives empty text, never a path built from it.
    if (!CFolderName::IsSafe(name, m_strFolder.isEmpty() ? kMaxNameLength : kMaxFolderLength))
        return QString();
    return patientRoot + QLatin1Char('/') + name;
}

bool CTablePatient::FolderUsedByOther(const QString& folderName, QString* theirImages)
{
    // Failing to ensure the table or to run the query counts as "used", so an error never hands
    // out a folder as free.
    if (!EnsureTable(true))
        return true;
    // Folder names compare without regard to case (the columns do), as the file system of a
    // practice PC usually does.
    CADORecordset rs(Database());
    // %5 is "TOP 1 " when only existence matters. The patient's own ID is excluded, and a row
    // without a Folder is matched by its Name: patient B with a NULL Folder and the Name "Li"
    // blocks the folder "Li".
    const QString sql =
        QStringLiteral("Select %5[%1],[%6] From [%2] Where [%1] <> ? And ([%3] = ? Or ([%3] Is Null And [%4] = ?))")
            .arg(GetFieldName(FieldID), GetTableName(), GetFieldName(FieldFolder), GetFieldName(FieldName),
                 theirImages ? QString() : QStringLiteral("TOP 1 "), GetFieldName(FieldMedicalImage));
    if (!rs.Open(sql, {m_strID, folderName, folderName}))
        return true;
    if (theirImages) {
        QString images;
        for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
            if (rs.GetFieldValue(1, images))
                *theirImages += images;
        }
    }
    // Any matching row means the folder belongs to someone else.
    return rs.GetRecordCount() > 0;
}

QString CTablePatient::ChooseFolder(const QString& patientRoot, const QString& ownFolder) const
{
    if (!CFolderName::IsSafe(m_strName, kMaxNameLength))
        return QString();
    // A copy is used because FolderUsedByOther is not const; it keeps m_strID, so this patient's
    // own row stays excluded.
    CTablePatient probe(*this);
    const auto free = [&](const QString& candidate) {
        const QString path = patientRoot + QLatin1Char('/') + candidate;
        // The patient's own folder (a rename in letter case only) is not in anyone's way.
        const bool own = !ownFolder.isEmpty() && path.compare(ownFolder, Qt::CaseInsensitive) == 0;
        // A folder on disk blocks the name unless it is this patient's own folder.
        const bool onDisk = QFileInfo::exists(path) && !own;
        return !onDisk && !probe.FolderUsedByOther(candidate);
    };
    if (free(m_strName))
        return m_strName;
    // The second choice joins the name and the ID: name "Li" with ID "123" gives "Li_123".
    const QString unique = m_strName + QLatin1Char('_') + m_strID;
    if (!m_strID.isEmpty() && CFolderName::IsSafe(unique, kMaxFolderLength) && free(unique))
        return unique;
    // Empty text means both choices are taken or unsafe.
    return QString();
}

void CTablePatient::Clear()
{
    // The ID survives Clear (only trimmed), so a cleared object still names its row.
    m_strID = m_strID.trimmed();
    for (int field = FieldDoctor; field < FieldCount; ++field) {
        if (QString* text = TextMember(field))
            text->clear();
    }
    m_nSex = 2;
    m_nAge = 0;
    m_nMarried = 2;
    m_dtModify = m_dtCreate = Now();
}

// Returns null for the number and date fields, which is how callers pick the right handling for
// each field.
QString* CTablePatient::TextMember(int field)
{
    switch (field) {
    case FieldID:
        return &m_strID;
    case FieldDoctor:
        return &m_strDoctor;
    case FieldName:
        return &m_strName;
    case FieldPhone:
        return &m_strPhone;
    case FieldCompany:
        return &m_strCompany;
    case FieldAddress:
        return &m_strAddress;
    case FieldAllergy:
        return &m_strAllergy;
    case FieldComplaint:
        return &m_strComplaint;
    case FieldPresentIllness:
        return &m_strPresentIllness;
    case FieldPastHistory:
        return &m_strPastHistory;
    case FieldSpecialExamined:
        return &m_strSpecialExamined;
    case FieldOralExamine:
        return &m_strOralExamine;
    case FieldPrimaryDiagnosis:
        return &m_strPrimaryDiagnosis;
    case FieldTreatmentPlan:
        return &m_strTreatmentPlan;
    case FieldTreatmentHistory:
        return &m_strTreatmentHistory;
    case FieldDoctorAdvice:
        return &m_strDoctorAdvice;
    case FieldMedicalImage:
        return &m_strMedicalImage;
    case FieldBindDevice:
        return &m_strBindDevice;
    case FieldFolder:
        return &m_strFolder;
    default:
        return nullptr;
    }
}

// Null for every field that is not one of the three integer columns.
int* CTablePatient::IntMember(int field)
{
    switch (field) {
    case FieldSex:
        return &m_nSex;
    case FieldAge:
        return &m_nAge;
    case FieldMarried:
        return &m_nMarried;
    default:
        return nullptr;
    }
}

void CTablePatient::WriteFields(CADORecordset& rs, int first, int last)
{
    // The range is inclusive. Date fields are skipped because they have neither a text nor an
    // integer member.
    for (int field = first; field <= last; ++field) {
        if (const QString* text = TextMember(field))
            rs.SetFieldValue(GetFieldName(field), *text);
        else if (const int* number = IntMember(field))
            rs.SetFieldValue(GetFieldName(field), *number);
    }
}

void CTablePatient::ReadRow(const CADORecordset& rs)
{
    // Clear runs first, so the members start from their defaults before the row's values are read.
    Clear();
    for (int field = 0; field < FieldCount; ++field) {
        if (QString* text = TextMember(field))
            rs.GetFieldValue(GetFieldName(field), *text);
        else if (int* number = IntMember(field))
            rs.GetFieldValue(GetFieldName(field), *number);
    }
    rs.GetFieldValue(GetFieldName(FieldModifyDate), m_dtModify);
    rs.GetFieldValue(GetFieldName(FieldCreateDate), m_dtCreate);
}

QString CTablePatient::MakeNewId()
{
    if (!EnsureTable(true))
        return QString();
    // The prefix is the local date as year, month and day, 8 digits long.
    const QDate today = CClock::Now().toLocalTime().date();
    const QString prefix = QStringLiteral("%1%2%3")
                               .arg(today.year())
                               .arg(today.month(), 2, 10, QLatin1Char('0'))
                               .arg(today.day(), 2, 10, QLatin1Char('0'));
    // The day's IDs are the key range [prefix, prefix with its last digit raised), read from the key
    // index. Their counts compare as numbers, so the 1000th of a day is followed by 1001, not by
    // another 1000 (as text, "999" sorts after "1000").
    QString upper = prefix;
    // Raising the last character gives an exclusive upper bound just above every ID that starts
    // with the prefix; a final '9' becomes ':', which sorts right after it.
    upper.back() = QChar(upper.back().unicode() + 1);
    const QString id = GetFieldName(FieldID);
    CADORecordset rs(Database());
    // substr counts from 1, so position prefix.size()+1 starts right after the prefix. The length
    // bound keeps only counts of up to kMaxCountDigits digits.
    const QString sql = QStringLiteral("Select Max(CAST(substr([%1], %2) AS INTEGER)) AS [Count] From [%3] "
                                       "Where [%1] >= ? And [%1] < ? And length([%1]) <= ?")
                            .arg(id)
                            .arg(prefix.size() + 1)
                            .arg(GetTableName());
    qint64 count = 0;
    QString text;
    if (rs.Open(sql, {prefix, upper, static_cast<int>(prefix.size() + kMaxCountDigits)}) && rs.GetRecordCount() == 1 &&
        rs.GetFieldValue(0, text))
        count = qMax<qint64>(text.toLongLong(), 0);
    // On a server the number comes from it, so two PCs adding a patient in the same second differ.
    const qint64 next =
        Database()->Backend().NextNumber(Database()->Connection(), QStringLiteral("patient:") + prefix, count + 1);
    // The count is padded to at least three digits: 7 gives "007" and 1000 gives "1000". When
    // NextNumber returns 0 or less, the local count + 1 is used.
    return prefix + QStringLiteral("%1").arg(next > 0 ? next : count + 1, 3, 10, QLatin1Char('0'));
}

bool CTablePatient::Add()
{
    if (!EnsureTable(true) || m_strID.isEmpty())
        return false;
    CADORecordset rs(Database());
    // The empty query only supplies the columns that AddNew needs.
    if (!rs.Open(QStringLiteral("Select * From [%1] where 1=0;").arg(GetTableName())) || !rs.AddNew())
        return false;
    const QDateTime now = Now();
    // Fields ID to MedicalImage are written by number. The dates follow in the enum but have no
    // member type here, so they, BindDevice and Folder are set one by one.
    WriteFields(rs, FieldID, FieldMedicalImage);
    rs.SetFieldValue(GetFieldName(FieldModifyDate), now);
    rs.SetFieldValue(GetFieldName(FieldCreateDate), now);
    rs.SetFieldValue(GetFieldName(FieldBindDevice), m_strBindDevice);
    rs.SetFieldValue(GetFieldName(FieldFolder), m_strFolder);
    if (!rs.Update())
        return false;
    // The members change only after the row was stored.
    m_dtModify = m_dtCreate = now;
    return true;
}

bool CTablePatient::SetCreateDate(const QDateTime& created)
{
    if (!EnsureTable(true) || m_strID.isEmpty() || !created.isValid())
        return false;
    CADORecordset rs(Database());
    // Exactly one row must have the ID.
    if (!rs.Open(QStringLiteral("Select * From [%1] Where [%2]=?").arg(GetTableName(), GetFieldName(FieldID)),
                 {m_strID}) ||
        rs.GetRecordCount() != 1)
        return false;
    rs.Edit();
    rs.SetFieldValue(GetFieldName(FieldCreateDate), created);
    if (!rs.Update())
        return false;
    m_dtCreate = created;
    return true;
}

bool CTablePatient::Modify()
{
    if (!EnsureTable(true) || m_strID.isEmpty())
        return false;
    CADORecordset rs(Database());
    if (!rs.Open(QStringLiteral("Select * From [%1] Where [%2]=?").arg(GetTableName(), GetFieldName(FieldID)),
                 {m_strID}) ||
        rs.GetRecordCount() != 1)
        return false;
    const QDateTime now = Now();
    rs.Edit();
    // Writing starts after ID, so the key is never changed.
    WriteFields(rs, FieldDoctor, FieldMedicalImage);
    rs.SetFieldValue(GetFieldName(FieldModifyDate), now);
    rs.SetFieldValue(GetFieldName(FieldBindDevice), m_strBindDevice);
    rs.SetFieldValue(GetFieldName(FieldFolder), m_strFolder);
    if (!rs.Update())
        return false;
    m_dtModify = now;
    return true;
}

bool CTablePatient::Load(const QString& id)
{
    // An empty argument means the object's own ID.
    const QString key = id.isEmpty() ? m_strID : id;
    if (!EnsureTable(true) || key.isEmpty())
        return false;
    CADORecordset rs(Database());
    if (!rs.Open(QStringLiteral("Select * From [%1] Where [%2]=?").arg(GetTableName(), GetFieldName(FieldID)), {key}) ||
        rs.GetRecordCount() != 1)
        return false;
    ReadRow(rs);
    return true;
}

bool CTablePatient::LoadByFolder(const QString& folderName)
{
    if (!EnsureTable(true) || folderName.isEmpty())
        return false;
    CADORecordset rs(Database());
    // When several rows share the folder, the one with the highest ID in text order is loaded.
    const QString sql =
        QStringLiteral("Select * From [%1] Where [%2] = ? Or ([%2] Is Null And [%3] = ?) Order By [%4] Desc")
            .arg(GetTableName(), GetFieldName(FieldFolder), GetFieldName(FieldName), GetFieldName(FieldID));
    if (!rs.Open(sql, {folderName, folderName}) || rs.GetRecordCount() < 1)
        return false;
    rs.MoveFirst();
    ReadRow(rs);
    return true;
}

bool CTablePatient::LoadLatestByDevice(EBindKind kind, const QString& value)
{
    if (!EnsureTable(true))
        return false;
    QString key;
    // A device code is turned into its binding key, and a Key is used as given. Any other kind, or
    // an empty result, falls back to the object's own BindDevice.
    if (kind == EBindKind::DeviceCode && !value.isEmpty()) {
        key = CDeviceNames(*Database()).BindingKey(value);
    } else if (kind == EBindKind::Key) {
        key = value;
    }
    if (key.isEmpty())
        key = m_strBindDevice;
    if (key.isEmpty())
        return false;
    // Two patients bound within the same second: the one inserted later wins.
    CADORecordset rs(Database());
    // Newest CreateDate first; the backend's row id breaks ties within the same second.
    if (!rs.Open(QStringLiteral("Select TOP 1 * From [%1] Where [%2]=? Order By [%3] DESC, %4 DESC")
                     .arg(GetTableName(), GetFieldName(FieldBindDevice), GetFieldName(FieldCreateDate),
                          Database()->Backend().RowId()),
                 {key}) ||
        rs.GetRecordCount() != 1)
        return false;
    ReadRow(rs);
    return true;
}

bool CTablePatient::AnyBinding(CADODatabase& db)
{
    // The database is used from one thread only, as its connection requires.
    static quint64 s_stamp = 0;
    static qint64 s_version = 0;
    static bool s_any = true;
    if (!db.IsOpen())
        return false;
    // Writes through this connection change the stamp; commits by any other connection (another
    // process, a database tool) change the data version, which is cheap to read.
    const qint64 version = db.DataVersion();
    // s_stamp 0 means nothing has been cached yet, so the first call always queries.
    if (s_stamp != 0 && s_stamp == db.ChangeStamp() && s_version == version)
        return s_any;
    CTablePatient table(db);
    if (!table.EnsureTable(true))
        return false;
    // Taken after EnsureTable, as creating the table counts as a change.
    const quint64 stamp = db.ChangeStamp();
    CADORecordset rs(&db);
    // NULL and "" both mean unbound; the BindDevice index answers this without a scan.
    if (!rs.Open(QStringLiteral("Select TOP 1 [%1] From [%2] Where [%1] > ''")
                     .arg(table.GetFieldName(FieldBindDevice), table.GetTableName())))
        return true; // unknown: let the caller look
    // The cache is updated only after a successful query, so a failed query never leaves a stale
    // answer.
    s_any = rs.GetRecordCount() > 0;
    s_stamp = stamp;
    s_version = version;
    return s_any;
}

const QList<int>& CTablePatient::ListFields()
{
    // The columns that list views show, opened through OpenSelect.
    static const QList<int> fields = {FieldID,         FieldDoctor,  FieldName,    FieldSex,
                                      FieldAge,        FieldMarried, FieldPhone,   FieldCreateDate,
                                      FieldModifyDate, FieldCompany, FieldAddress, FieldBindDevice};
    return fields;
}

bool CTablePatient::ListIdNames(const std::optional<CSqlCondition>& where, QStringList& list)
{
    if (!EnsureTable(true))
        return false;
    CADORecordset rs(Database());
    bool opened = false;
    if (where) {
        // With a condition the list is sorted by ID descending; without one it is sorted by
        // CreateDate and then row id, newest first.
        opened = OpenSelect(rs, *where, FieldID, true, ListFields());
    } else {
        opened = rs.Open(QStringLiteral("Select [%1],[%2] From [%3] Order By [%4] DESC, %5 DESC")
                             .arg(GetFieldName(FieldID), GetFieldName(FieldName), GetTableName(),
                                  GetFieldName(FieldCreateDate), Database()->Backend().RowId()));
    }
    if (!opened)
        return false;
    const QString idField = GetFieldName(FieldID);
    const QString nameField = GetFieldName(FieldName);
    // Entries are added after any the list already holds.
    list.reserve(list.size() + rs.GetRecordCount());
    QString id, name;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
        rs.GetFieldValue(idField, id);
        rs.GetFieldValue(nameField, name);
        // Each entry is "ID-Name", for example "123-Li".
        list.append(id + QLatin1Char('-') + name);
    }
    return true;
}

void CTablePatient::ClearAllBindings()
{
    if (!EnsureTable(true))
        return;
    // One statement, so an interrupted shutdown never leaves half of the bindings in place.
    Database()->Execute(QStringLiteral("UPDATE [%1] SET [%2]=?, [%3]=NULL WHERE [%3] IS NOT NULL")
                            .arg(GetTableName(), GetFieldName(FieldModifyDate), GetFieldName(FieldBindDevice)),
                        {Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

void CTablePatient::ClearBindingsAtClose(const QStringList& cameraCodes)
{
    if (!EnsureTable(true))
        return;
    // A database used by one PC can drop every binding.
    if (!Database()->Backend().SharedByPCs()) {
        ClearAllBindings();
        return;
    }
    // Other PCs' cameras keep their patients: only the cameras this PC holds a session with let go.
    QStringList keys;
    CDeviceNames names(*Database());
    // Both the raw camera code and its binding key are cleared, since a row may hold either one.
    for (const QString& code : cameraCodes) {
        keys << code;
        const QString key = names.BindingKey(code);
        if (!keys.contains(key))
            keys << key;
    }
    // With no cameras there is nothing to release.
    if (keys.isEmpty())
        return;
    // The date comes first, matching the first ?, and the keys follow in the order of the IN list.
    QVariantList params{Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    for (const QString& key : std::as_const(keys))
        params << key;
    Database()->Execute(QStringLiteral("UPDATE [%1] SET [%2]=?, [%3]=NULL WHERE [%3] IN (%4)")
                            .arg(GetTableName(), GetFieldName(FieldModifyDate), GetFieldName(FieldBindDevice),
                                 QStringList(keys.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                        params);
}

bool CTablePatient::ClearBinding(const QString& key, const QString& keep)
{
    if (!EnsureTable(true) || key.isEmpty())
        return false;
    QString sql = QStringLiteral("UPDATE [%1] SET [%2]=?, [%3]=NULL WHERE [%3]=?")
                      .arg(GetTableName(), GetFieldName(FieldModifyDate), GetFieldName(FieldBindDevice));
    QVariantList params{Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), key};
    // `keep` names a patient by ID whose binding stays.
    if (!keep.isEmpty()) {
        sql += QStringLiteral(" AND [%1]<>?").arg(GetFieldName(FieldID));
        params << keep;
    }
    return Database()->Execute(sql, params);
}

bool CTablePatient::MoveBindings(const QString& from, const QString& to)
{
    if (!EnsureTable(true) || from.isEmpty())
        return false;
    return Database()->Execute(
        QStringLiteral("UPDATE [%1] SET [%2]=? WHERE [%2]=?").arg(GetTableName(), GetFieldName(FieldBindDevice)),
        {to, from});
}

bool CTablePatient::Delete(const QString& id)
{
    const QString key = id.isEmpty() ? m_strID : id;
    if (!EnsureTable(true) || key.isEmpty())
        return false;
    CADORecordset rs(Database());
    if (!rs.Open(QStringLiteral("Select [%1] From [%2] Where [%1]=?").arg(GetFieldName(FieldID), GetTableName()),
                 {key}))
        return false;
    // When no row has the ID there is nothing to delete, and that counts as success.
    if (rs.GetRecordCount() != 1)
        return true;
    return rs.Delete();
}
