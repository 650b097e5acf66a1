/*
 * Tests for the recordset layer over the program's database. Each fixture test gets a fresh data
 * folder whose database holds table [T], created through Execute with the Jet-style column types.
 * Tests open CADORecordset objects on it to check writes, reads, positioning, sorting, finding and
 * error text. A change always runs AddNew or Edit, then SetFieldValue, then Update; tests then
 * call Open(QString()) to read back what was stored. Free-standing tests cover a file that is not
 * a database and the Jet-to-SQLite translation. The last two tests compare the direct SQLite read
 * path with the driver path by toggling SetDirectReads, and leave it on afterwards.
 */
#include "CTempDataFolder.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "db/CADOException.h"
#include "db/CADORecordset.h"
#include "db/CJetSql.h"
#include "db/CSqliteBackend.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// A table with one column of each kind the program declares.
class AdoRecordset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_folder is constructed before SetUp runs, so its database must already be open here; no
        // Open call is made.
        ASSERT_TRUE(Db().IsOpen());
        // [Code] is text (10) and the primary key, which later tests rely on: eleven characters
        // fail Update, and codes differing only in case collide.
        ASSERT_TRUE(m_folder.Data().Database().Execute(QStringLiteral(
            "CREATE TABLE [T]([Code] text (10) NOT NULL,[Note] Memo,[Num] Int,[When] Date, CONSTRAINT [Index1] "
            "PRIMARY KEY ([Code]));")));
    }
    CADODatabase& Db() { return m_folder.Data().Database(); }
    void AddRow(const QString& code, int num = 0)
    {
        CADORecordset rs(&Db());
        // The "where 1=0" query gives an empty result that still has the table's columns, so
        // AddNew has fields to set without loading any rows.
        ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T] where 1=0;")));
        ASSERT_TRUE(rs.AddNew());
        ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("Code"), code));
        ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("Num"), num));
        // On failure, Update's error text is written to the test log.
        ASSERT_TRUE(rs.Update()) << qPrintable(rs.GetLastErrorText());
    }
    CTempDataFolder m_folder;
};
} // namespace

TEST_F(AdoRecordset, FieldWritesNeedAddNewOrEdit)
{
    AddRow(QStringLiteral("a"));
    CADORecordset rs(&Db());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T]")));
    // Neither AddNew nor Edit is pending, so the write is refused.
    EXPECT_FALSE(rs.SetFieldValue(QStringLiteral("Note"), QStringLiteral("x")));
    // With nothing pending, Update still succeeds and changes nothing.
    EXPECT_TRUE(rs.Update());
    QString note = QStringLiteral("unchanged");
    ASSERT_TRUE(rs.Open(QString()));
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("Note"), note));
    // Note was never written, so it is null, and reading it overwrites the "unchanged" default
    // with an empty QString.
    EXPECT_EQ(note, QString());
}

TEST_F(AdoRecordset, ValuesRoundTrip)
{
    struct SCase
    {
        const char* name;
        int written;
        int read;
    };
    // Integer columns keep 16 bits, as the original store did.
    const SCase ints[] = {{"small", 7, 7}, {"negative", -3, -3}, {"wraps", 40000, -25536}, {"max", 32767, 32767}};
    for (const SCase& c : ints) {
        SCOPED_TRACE(c.name);
        // Code holds at most ten characters, so each name is cut to fit the key.
        AddRow(QString::fromLatin1(c.name).left(10), c.written);
        CADORecordset rs(&Db());
        ASSERT_TRUE(
            rs.Open(QStringLiteral("Select [Num] From [T] Where [Code]=?"), {QString::fromLatin1(c.name).left(10)}));
        int value = 0;
        ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("Num"), value));
        // The stored value wraps to 16 bits: 40000 becomes 40000 - 65536 = -25536, and 32767 is
        // the largest value kept as written.
        EXPECT_EQ(value, c.read);
    }

    // Text that would break pasted SQL is stored and read back unchanged.
    const QStringList texts = {QStringLiteral("it's"), QStringLiteral("say \"hi\""),
                               QStringLiteral("'; DROP TABLE T;--"), QStringLiteral("100% _x_"),
                               QStringLiteral("中文 ü")};
    CADORecordset rs(&Db());
    // Only the "small" row is used; each text in turn overwrites its Note.
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T] Where [Code]=?"), {QStringLiteral("small")}));
    for (const QString& text : texts) {
        // Edit is called for every text because field writes are refused unless an edit or add is
        // pending.
        rs.Edit();
        ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("Note"), text));
        ASSERT_TRUE(rs.Update());
        CADORecordset check(&Db());
        // Looking the text up through a bound parameter checks that exactly one stored value
        // equals it, not merely that it reads back.
        ASSERT_TRUE(check.Open(QStringLiteral("Select [Note] From [T] Where [Note]=?"), {text}));
        ASSERT_EQ(check.GetRecordCount(), 1u) << qPrintable(text);
        QString back;
        ASSERT_TRUE(check.GetFieldValue(0, back));
        EXPECT_EQ(back, text);
    }
    QStringList tables;
    ASSERT_TRUE(Db().GetTableNames(tables));
    EXPECT_TRUE(tables.contains(QStringLiteral("T")));
}

TEST_F(AdoRecordset, EmptyTextIsNullAndDatesFormat)
{
    AddRow(QStringLiteral("a"));
    CADORecordset rs(&Db());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T]")));
    rs.Edit();
    // An empty QString is stored as NULL, which the IS NULL count below confirms.
    ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("Note"), QString()));
    ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("When"), QDateTime(QDate(2023, 5, 6), QTime(14, 3, 9))));
    ASSERT_TRUE(rs.Update());

    CADORecordset nulls(&Db());
    ASSERT_TRUE(nulls.Open(QStringLiteral("Select count(*) AS n From [T] Where [Note] IS NULL")));
    int n = 0;
    ASSERT_TRUE(nulls.GetFieldValue(QStringLiteral("n"), n));
    EXPECT_EQ(n, 1);

    ASSERT_TRUE(rs.Open(QString()));
    QString text;
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("When"), text));
    // With no format argument, a date reads back as year-month-day then hours:minutes:seconds.
    EXPECT_EQ(text, QStringLiteral("2023-05-06 14:03:09"));
    // The third argument is a %-style format; "%Y/%m/%d" yields "2023/05/06".
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("When"), text, QStringLiteral("%Y/%m/%d")));
    EXPECT_EQ(text, QStringLiteral("2023/05/06"));
    QDateTime when;
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("When"), when));
    EXPECT_EQ(when, QDateTime(QDate(2023, 5, 6), QTime(14, 3, 9)));
    QDateTime none(QDate(2000, 1, 1), QTime(0, 0));
    // Reading a NULL cell into a QDateTime makes it invalid, replacing the valid value it held.
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("Note"), none));
    EXPECT_FALSE(none.isValid());
    // An unknown column name makes the read fail.
    EXPECT_FALSE(rs.GetFieldValue(QStringLiteral("Missing"), text));
}

TEST_F(AdoRecordset, TooLongTextFailsAndCancels)
{
    CADORecordset rs(&Db());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T] where 1=0")));
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("Code"), QStringLiteral("elevenchars")));
    // The eleven-character code breaks the length check. Update fails, drops the pending new row
    // (status EditNone, count 0) and keeps an error text; reopening shows nothing was written.
    EXPECT_FALSE(rs.Update());
    EXPECT_EQ(rs.GetEditStatus(), CADORecordset::EditNone);
    EXPECT_EQ(rs.GetRecordCount(), 0u);
    EXPECT_FALSE(rs.GetLastErrorText().isEmpty());
    ASSERT_TRUE(rs.Open(QString()));
    EXPECT_EQ(rs.GetRecordCount(), 0u);

    AddRow(QStringLiteral("tenchars10"));
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T]")));
    rs.Edit();
    ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("Code"), QStringLiteral("elevenchars")));
    // For an edit, the failed Update leaves the current row with its stored code "tenchars10".
    EXPECT_FALSE(rs.Update());
    QString code;
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("Code"), code));
    EXPECT_EQ(code, QStringLiteral("tenchars10"));
}

TEST_F(AdoRecordset, PositionsAndDelete)
{
    CADORecordset rs(&Db());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T]")));
    // An empty result reports position 0 and has no row to delete.
    EXPECT_EQ(rs.GetPosition(), 0);
    EXPECT_FALSE(rs.Delete());

    AddRow(QStringLiteral("a"), 1);
    AddRow(QStringLiteral("b"), 2);
    AddRow(QStringLiteral("c"), 3);
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T] Order By [Code]")));
    ASSERT_EQ(rs.GetRecordCount(), 3u);
    // Positions run from 1 to the record count. Moving to 4 of three rows is ignored and stays at
    // 3; MoveNext past the last row sets Eof but the reported position stays 3.
    rs.MoveToPosition(1);
    EXPECT_EQ(rs.GetPosition(), 1);
    rs.MoveToPosition(3);
    EXPECT_EQ(rs.GetPosition(), 3);
    rs.MoveToPosition(4);
    EXPECT_EQ(rs.GetPosition(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEof());
    EXPECT_EQ(rs.GetPosition(), 3);

    // Deleting the last row of the rest leaves the row before it current.
    rs.MoveToPosition(1);
    // Deleting row 1 ("a") leaves "b" and "c" at positions 1 and 2. Deleting position 2 ("c") then
    // makes "b" current.
    ASSERT_TRUE(rs.Delete());
    ASSERT_EQ(rs.GetRecordCount(), 2u);
    rs.MoveToPosition(2);
    ASSERT_TRUE(rs.Delete());
    QString code;
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("Code"), code));
    EXPECT_EQ(code, QStringLiteral("b"));
    ASSERT_TRUE(rs.Open(QString()));
    EXPECT_EQ(rs.GetRecordCount(), 1u);
}

TEST_F(AdoRecordset, SortAndFind)
{
    AddRow(QStringLiteral("b"), 2);
    AddRow(QStringLiteral("O'Neil"), 1);
    AddRow(QStringLiteral("C"), 3);
    CADORecordset rs(&Db());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T]")));
    // Sorting ascending ignores case, so the order is "b", "C", "O'Neil" rather than capitals
    // first.
    ASSERT_TRUE(rs.SetSort(QStringLiteral("Code ASC")));
    QStringList order;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
        QString code;
        rs.GetFieldValue(QStringLiteral("Code"), code);
        order << code;
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("O'Neil")}));
    ASSERT_TRUE(rs.SetSort(QStringLiteral("Num DESC")));
    int num = 0;
    // After SetSort the first row of the new order is current, so "Num DESC" reads 3 without a
    // MoveFirst.
    rs.GetFieldValue(QStringLiteral("Num"), num);
    EXPECT_EQ(num, 3);

    ASSERT_TRUE(rs.Open(QString()));
    // The filter doubles the quote inside the literal and matches without case, so 'o''neil' finds
    // "O'Neil" with Num 1.
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("Code='o''neil'")));
    rs.GetFieldValue(QStringLiteral("Num"), num);
    EXPECT_EQ(num, 1);
    ASSERT_TRUE(rs.Open(QString()));
    // A search that finds nothing leaves the recordset at Eof.
    EXPECT_FALSE(rs.FindFirst(QStringLiteral("Code='x'")));
    EXPECT_TRUE(rs.IsEof());
    // FindFirst returns false for this filter, even though every row would satisfy 1=1.
    EXPECT_FALSE(rs.FindFirst(QStringLiteral("Code='x' OR 1=1")));
}

TEST_F(AdoRecordset, KeysMatchWithoutCase)
{
    AddRow(QStringLiteral("Admin"));
    CADORecordset rs(&Db());
    // The bound "aDMIN" finds "Admin" because key comparison ignores case.
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T] Where [Code]=?"), {QStringLiteral("aDMIN")}));
    EXPECT_EQ(rs.GetRecordCount(), 1u);
    CADORecordset dup(&Db());
    ASSERT_TRUE(dup.Open(QStringLiteral("Select * From [T] where 1=0")));
    ASSERT_TRUE(dup.AddNew());
    dup.SetFieldValue(QStringLiteral("Code"), QStringLiteral("ADMIN"));
    // "ADMIN" collides with "Admin" on the primary key, so the insert fails.
    EXPECT_FALSE(dup.Update());
}

TEST_F(AdoRecordset, FailuresAreReported)
{
    CADORecordset rs(&Db());
    EXPECT_FALSE(rs.Open(QStringLiteral("Select * From [Nowhere]")));
    // The error text begins with the failed query, then a "CADORecordset Error" line.
    EXPECT_TRUE(
        rs.GetLastErrorText().startsWith(QStringLiteral("Query = Select * From [Nowhere]\nCADORecordset Error")));
    CADOCommand bad(&Db(), QStringLiteral("INSERT INTO [Nowhere] VALUES (1)"));
    // The same failing statement throws CADOException through CADOCommand, but only returns false
    // through the database's Execute.
    EXPECT_THROW(bad.Execute(), CADOException);
    EXPECT_FALSE(m_folder.Data().Database().Execute(QStringLiteral("INSERT INTO [Nowhere] VALUES (1)")));
    // A view is listed and readable, but a change through it is refused.
    ASSERT_TRUE(m_folder.Data().Database().Execute(QStringLiteral("CREATE VIEW [V] AS SELECT [Code] FROM [T]")));
    QStringList tables;
    ASSERT_TRUE(Db().GetTableNames(tables));
    EXPECT_TRUE(tables.contains(QStringLiteral("V")));
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [V]")));
    // The view [V] opens for reading, but AddNew on it is refused.
    EXPECT_FALSE(rs.AddNew());
}

TEST(AdoDatabase, FileThatIsNotADatabaseIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("appinfo.adb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray junk(4096, 'x');
    file.write(junk);
    file.close();
    CADODatabase db;
    // Opening a file of 4096 'x' bytes throws, and the error text starts with the connection
    // string.
    EXPECT_THROW(db.Open(QStringLiteral("Data source = ") + path), CADOException);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.GetLastErrorText().startsWith(QStringLiteral("Connection String = Data source = ")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The rejected file keeps its bytes, and no "-wal" file is created beside it.
    EXPECT_EQ(file.readAll(), junk);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

TEST(JetSql, Translations)
{
    struct SCase
    {
        QString jet;
        QString sqlite;
    };
    // Expected translations: text (50) becomes TEXT with NOCASE and a length check, Memo becomes
    // TEXT, Int becomes INTEGER and Date becomes TEXT; TOP 1 becomes a trailing LIMIT 1 with the
    // semicolon dropped; leading spaces are trimmed.
    const SCase cases[] = {
        {QStringLiteral("CREATE TABLE X([ID] text (50) NOT NULL,[Info] Memo,[N] Int,[D] Date)"),
         QStringLiteral("CREATE TABLE X([ID] TEXT COLLATE NOCASE CHECK(length([ID]) <= 50) NOT NULL,[Info] TEXT "
                        "COLLATE NOCASE,[N] INTEGER,[D] TEXT)")},
        {QStringLiteral("Select TOP 1 * From [P] Order By [ID] DESC;"),
         QStringLiteral("Select * From [P] Order By [ID] DESC LIMIT 1")},
        {QStringLiteral("  Select [a] From [P]"), QStringLiteral("Select [a] From [P]")},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CJetSql::Translate(c.jet, CSqliteBackend()), c.sqlite);
    // EscapeLike puts a backslash before %, _ and any backslash.
    EXPECT_EQ(CJetSql::EscapeLike(QStringLiteral("50%_a\\b")), QStringLiteral("50\\%\\_a\\\\b"));
}

TEST_F(AdoRecordset, ChangeOfARowDeletedMeanwhileFails)
{
    AddRow(QStringLiteral("a"));
    CADORecordset rs(&Db());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T]")));
    // The row is deleted by another statement after rs has loaded it, so rs still shows it.
    ASSERT_TRUE(m_folder.Data().Database().Execute(QStringLiteral("DELETE FROM [T]")));
    rs.Edit();
    ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("Note"), QStringLiteral("lost")));
    // Both Update and Delete on the vanished row fail.
    EXPECT_FALSE(rs.Update());
    EXPECT_FALSE(rs.Delete());
}

namespace {
// Everything a recordset shows of its result: names, and each cell as text and as a number.
QStringList Dump(CADORecordset& rs)
{
    QStringList out;
    for (int k = 0; k < rs.GetFieldCount(); ++k) {
        QString name;
        rs.GetFieldNameAt(k, name);
        out << name;
    }
    out << QStringLiteral("rows %1").arg(rs.GetRecordCount());
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
        for (int k = 0; k < rs.GetFieldCount(); ++k) {
            // The defaults "-" and -1 show in the output whenever a read fails and leaves its
            // target unchanged.
            QString text = QStringLiteral("-");
            int number = -1;
            // Each cell is read both as text and as an int. The two success flags, the text (with
            // a marker for null), the number and the text length all go into one line, so a
            // difference in either read shows up.
            const bool hasText = rs.GetFieldValue(k, text);
            const bool hasNumber = rs.GetFieldValue(k, number);
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(hasText)
                       .arg(text.isNull() ? QStringLiteral("<null>") : text)
                       .arg(hasNumber)
                       .arg(number)
                       .arg(text.size());
        }
    }
    return out;
}
} // namespace

// Large results are read straight through SQLite; what a caller sees must not depend on the way.
TEST_F(AdoRecordset, DirectReadsMatchTheDriver)
{
#if defined(Q_OS_LINUX)
    // Debian's Qt driver runs on the system SQLite, so the direct way must be in use here.
    EXPECT_TRUE(Db().DirectReads());
#endif
    ASSERT_TRUE(m_folder.Data().Database().Execute(
        QStringLiteral("CREATE TABLE [M]([A] Memo,[B] Int,[C] REAL,[D] BLOB,[E] text (20))")));
    // The rows cover NULLs, empty text, empty and zero-length blobs, the smallest 64-bit integer,
    // 1e300, non-ASCII and quote-bearing text, text starting with digits, and an int beyond 16
    // bits.
    ASSERT_TRUE(m_folder.Data().Database().Execute(
        QStringLiteral("INSERT INTO [M] VALUES (NULL,NULL,NULL,NULL,NULL),('',0,0.5,X'00FF',''),('牙齿 😀 \"q\" ''s',"
                       "-9223372036854775808,1e300,zeroblob(0),'x'),('12abc',40000,-2.25,X'41',' 7 ')")));
    ASSERT_TRUE(m_folder.Data().Database().Execute(QStringLiteral("CREATE VIEW [MV] AS SELECT [A],[B] FROM [M]")));
    struct SCase
    {
        const char* sql;
        QVariantList params;
    };
    // Parameters span int, string, null string, double, 64-bit int, byte array and bool, plus a
    // placeholder with no value. The last three queries must fail: a missing table, a missing
    // column and a misspelled keyword.
    const SCase cases[] = {
        {"Select * From [M]", {}},
        {"Select [E],[A] From [M] Where [B] = ? Or [E] = ? Or [A] Is ?", {40000, QStringLiteral("X"), QString()}},
        {"Select * From [M] Where [A] = ? Or [C] = ? Or [B] = ?",
         {QString(""), 0.5, qlonglong(-9223372036854775807LL - 1)}},
        {"Select * From [M] Where [D] = ? Or [B] = ?", {QByteArray("A"), true}},
        {"Select 1 AS \"t.x\", 'a\"b' AS [q\"n], [B] From [M] Order By [B] DESC", {}},
        {"Select * From [MV]", {}},
        {"Select count(*), max([C]), group_concat([E]) From [M]", {}},
        // A value type bound differently by the driver takes the driver's way.
        {"Select * From [M] Where [A] <> ?", {QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))}},
        {"Select * From [M] Where [B] = ?", {}},
        {"Select * From [Nowhere]", {}},
        {"Select [Nope] From [M]", {}},
        {"Selec * From [M]", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.sql);
        // Index 0 holds the driver path and index 1 the direct path.
        QStringList ways[2];
        QString errors[2];
        bool opened[2] = {};
        for (int direct = 0; direct < 2; ++direct) {
            Db().SetDirectReads(direct == 1);
            CADORecordset rs(&Db());
            opened[direct] = rs.Open(QString::fromUtf8(c.sql), c.params);
            errors[direct] = rs.GetLastErrorText();
            if (opened[direct]) {
                ways[direct] = Dump(rs);
                // Sorting compares the stored values, so it shows their kinds as well.
                for (int k = 0; k < rs.GetFieldCount(); ++k) {
                    QString name;
                    rs.GetFieldNameAt(k, name);
                    // Each column is sorted by its bracketed name; a sort that fails adds nothing
                    // to the record.
                    if (rs.SetSort(QStringLiteral("[%1] DESC").arg(name)))
                        ways[direct] << Dump(rs);
                }
                // Only a base table's rows can be changed.
                ways[direct] << QStringLiteral("addable %1").arg(rs.AddNew());
                // Drops the new row that AddNew may have started, so nothing is written.
                rs.CancelUpdate();
            }
        }
        // Leaves direct reads on, the state the Linux check above expects.
        Db().SetDirectReads(true);
        EXPECT_EQ(opened[0], opened[1]);
        // Joining with newlines turns each side into one string, so a mismatch prints as a
        // readable diff.
        EXPECT_EQ(ways[0].join(QLatin1Char('\n')).toStdString(), ways[1].join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(errors[0].toStdString(), errors[1].toStdString());
    }
}

// A row that fails to compute halfway through a result fails the whole read on both ways, where a
// shorter result would pass for the whole one.
TEST_F(AdoRecordset, ReadCutShortIsAnError)
{
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "driver");
        Db().SetDirectReads(direct);
        CADORecordset rs(&Db());
        // abs() of the smallest 64-bit integer overflows on the middle row. The whole read must
        // fail, rather than returning the first row as if it were the full result.
        EXPECT_FALSE(rs.Open(QStringLiteral(
            "Select v, abs(v) From (Select 1 AS v UNION ALL Select -9223372036854775807 - 1 UNION ALL Select 2)")));
        EXPECT_TRUE(rs.GetLastErrorText().contains(QStringLiteral("integer overflow")))
            << qPrintable(rs.GetLastErrorText());
        // After the failed read no rows remain in the recordset.
        EXPECT_EQ(rs.GetRecordCount(), 0u);
    }
    // Restores direct reads, since the loop ends with the driver path selected.
    Db().SetDirectReads(true);
}
