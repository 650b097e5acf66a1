// The tables through each database backend. A new backend adds its row to kBackends: how to make
// it and how to open a fresh database for one test, and a second connection to the same one.
#include "audit/CAuditLog.h"
#include "base/CClock.h"
#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "db/CCameraBinding.h"
#include "db/CDeviceNames.h"
#include "db/CPatientRowCache.h"
#include "db/CPgBackend.h"
#include "db/CSettings.h"
#include "db/CSqliteBackend.h"
#include "db/CTableAuditLog.h"
#include "db/CTablePatient.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "CPgServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {
// Describes one database engine under test; each row of kBackends becomes its own instantiation of
// every Backend test below.
struct SBackendKind
{
    // Used as the suffix of each generated test name, so it must be unique among the rows and
    // usable in a test name.
    const char* name;
    // Called once per connection, so every CADODatabase in a test, including the surgery thread's,
    // owns a fresh backend object.
    std::function<std::unique_ptr<IDbBackend>()> backend;
    // Where the test's database is (made empty by the first call for `place`); empty with the
    // reason in `why` when it cannot be had.
    std::function<QString(const QString& place, QString& why)> location;
    // How many connections wait for a hold another one has; null where the engine does not say.
    std::function<int(CADODatabase& db)> waiting;
};

// The SQLite row ignores `why` because a path in the temporary directory cannot fail to be formed;
// its null `waiting` makes the binding test skip its lock-wait check.
const SBackendKind kBackends[] = {
    {"SQLite", [] { return std::make_unique<CSqliteBackend>(); },
     [](const QString& place, QString&) -> QString { return place + QStringLiteral("/test.adb"); }, nullptr},
    // A server of the test's own, one database per test.
    {"PostgreSQL", [] { return std::make_unique<CPgBackend>(); },
     [](const QString& place, QString& why) {
         // Null when the shared server cannot be had, with the reason left in `why`.
         CPgServer* server = CPgServer::Shared(why);
         // The database name is derived from the test's temporary directory, so each test gets its
         // own database on the shared server.
         const QString name = CPgServer::DatabaseFor(place);
         // An empty result is what Connect treats as "no location", which fails the test with
         // `why` as the message.
         return server && server->CreateDatabase(name, why) ? server->Uri(name) : QString();
     },
     [](CADODatabase& db) {
         // Counts lock requests not yet granted across the server, so the binding test can see the
         // second connection blocked on the first one's hold.
         QSqlQuery q(db.Connection());
         // Any query failure yields -1, which keeps the wait loop spinning until the other thread
         // finishes or the deadline passes.
         return q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")) && q.next()
                    ? q.value(0).toInt()
                    : -1;
     }},
};

// Each test gets an empty database, one open connection in m_db, and can open further connections
// to the same database with Connect.
class Backend : public ::testing::TestWithParam<SBackendKind>
{
protected:
    // An ASSERT failing here ends the test before its body runs, so every body may assume Db() is
    // open.
    void SetUp() override
    {
        // m_dir must exist first because both backends derive their location from its path.
        ASSERT_TRUE(m_dir.isValid());
        m_db = Connect();
        ASSERT_TRUE(m_db);
    }
    // Clears the clock override that TablesWork installs, so the fixed time does not leak into
    // later tests.
    void TearDown() override { CClock::Reset(); }

    // Returns null on failure after recording a non-fatal failure with the reason, so callers
    // still ASSERT on the result.
    std::unique_ptr<CADODatabase> Connect()
    {
        QString why;
        // The location is resolved only on the first call, because that call empties the database;
        // later calls reuse it and reach the same data.
        if (m_location.isEmpty())
            m_location = GetParam().location(m_dir.path(), why);
        auto db = std::make_unique<CADODatabase>(GetParam().backend());
        const bool opened = !m_location.isEmpty() && db->OpenFile(m_location, why);
        EXPECT_TRUE(opened) << qPrintable(why);
        return opened ? std::move(db) : nullptr;
    }
    // Valid only after a successful SetUp, since m_db is null otherwise.
    CADODatabase& Db() { return *m_db; }
    const IDbBackend& B() { return m_db->Backend(); }

    // The first column of every row, as text.
    QStringList Column(const QString& sql, const QVariantList& params = {})
    {
        // Every row is read as text, so numbers come back in their text form, e.g. "4".
        CADORecordset rs(m_db.get());
        EXPECT_TRUE(rs.Open(sql, params)) << qPrintable(rs.GetLastErrorText());
        QStringList out;
        for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
            QString text;
            rs.GetFieldValue(0, text);
            out << text;
        }
        return out;
    }

    // Uses bracketed names with Memo and Date column types, which each backend must accept; Code
    // is limited to 5 characters and is the primary key, and the insert tests depend on both.
    bool MakeTable()
    {
        return Db().CreateTable(QStringLiteral("T"), QStringLiteral("CREATE TABLE [T]([Code] text (5) NOT NULL,"
                                                                    "[Note] Memo,[N] Int,[D] Date, CONSTRAINT "
                                                                    "[Index1] PRIMARY KEY ([Code]))"));
    }

    // Declared before m_db, so the connection is destroyed before the directory holding an SQLite
    // file is removed.
    QTemporaryDir m_dir;
    QString m_location;
    std::unique_ptr<CADODatabase> m_db;
};
} // namespace

TEST_P(Backend, TextTypesCompareWithoutCaseAndKeepTheirSize)
{
    ASSERT_TRUE(MakeTable());
    // Asking for "t" when the table was created as "T" checks that table names also match without
    // regard to case.
    EXPECT_TRUE(Db().TableExists(QStringLiteral("t")));
    const QString insert = QStringLiteral("INSERT INTO [T]([Code],[Note],[N],[D]) VALUES (?,?,?,?)");
    // The date is passed as text and must come back as a QDateTime, as checked at the end of the
    // test.
    ASSERT_TRUE(Db().Execute(
        insert, {QStringLiteral("Abc"), QStringLiteral("Molar"), 7, QStringLiteral("2024-01-02 03:04:05")}));
    // Longer than declared: refused, not cut.
    EXPECT_FALSE(Db().Execute(insert, {QStringLiteral("toolong"), QString(), 0, QString()}));
    // A key differing only in case is the same key.
    EXPECT_FALSE(Db().Execute(insert, {QStringLiteral("ABC"), QString(), 0, QString()}));

    // A plain equality on Code, with no CaseBlind wrapper, must already match "Abc" from "aBC".
    EXPECT_EQ(Column(QStringLiteral("Select [Code] From [T] Where [Code]=?"), {QStringLiteral("aBC")}),
              QStringList{QStringLiteral("Abc")});
    EXPECT_EQ(Column(QStringLiteral("Select [Code] From [T] Where [Note]=?"), {QStringLiteral("MOLAR")}),
              QStringList{QStringLiteral("Abc")});
    // CaseBlind builds the column-operator-placeholder condition; "mOLAR" must still find the row.
    EXPECT_EQ(Column(QStringLiteral("Select [Code] From [T] Where ") +
                         B().CaseBlind(QStringLiteral("[Note]"), QStringLiteral("=")),
                     {QStringLiteral("mOLAR")}),
              QStringList{QStringLiteral("Abc")});
    // With "<>" and a value differing only in case, no row qualifies, so the result must be empty.
    EXPECT_TRUE(Column(QStringLiteral("Select [Code] From [T] Where ") +
                           B().CaseBlind(QStringLiteral("[Code]"), QStringLiteral("<>")),
                       {QStringLiteral("ABC")})
                    .isEmpty());

    CADORecordset rs(&Db());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T]")));
    int n = 0;
    QDateTime d;
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("N"), n));
    ASSERT_TRUE(rs.GetFieldValue(QStringLiteral("D"), d));
    EXPECT_EQ(n, 7);
    EXPECT_EQ(d, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
}

// Traced: k is added with "one" and then changed to "two" in place, j is added as "three"; ordered
// by Code that gives three, two.
TEST_P(Backend, UpsertAddsThenChanges)
{
    ASSERT_TRUE(MakeTable());
    // Built from the table, its key column and the other columns; parameters are bound in that
    // order: key first.
    const QString upsert =
        B().Upsert(QStringLiteral("T"), QStringLiteral("Code"), {QStringLiteral("Note"), QStringLiteral("N")});
    ASSERT_TRUE(Db().Execute(upsert, {QStringLiteral("k"), QStringLiteral("one"), 1}));
    ASSERT_TRUE(Db().Execute(upsert, {QStringLiteral("k"), QStringLiteral("two"), 2}));
    ASSERT_TRUE(Db().Execute(upsert, {QStringLiteral("j"), QStringLiteral("three"), 3}));
    EXPECT_EQ(Column(QStringLiteral("Select [Note] From [T] Order By [Code]")),
              (QStringList{QStringLiteral("three"), QStringLiteral("two")}));
}

TEST_P(Backend, PagesAndRowOrder)
{
    ASSERT_TRUE(MakeTable());
    // Inserted out of key order: the row id follows the insertion.
    for (const int n : {5, 3, 9, 1, 7, 2, 8, 0, 6, 4})
        ASSERT_TRUE(Db().Execute(QStringLiteral("INSERT INTO [T]([Code],[N]) VALUES (?,?)"),
                                 {QStringLiteral("c%1").arg(n), n}));
    const QString byN = QStringLiteral("Select [N] From [T] Order By [N]");
    // Page takes a row count and then an offset: over 0..9, Page(3, 4) skips four rows and gives
    // 4, 5, 6.
    EXPECT_EQ(Column(byN + B().Page(3, 4)),
              (QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}));
    // With no offset, the page starts at the first row.
    EXPECT_EQ(Column(byN + B().Page(3)), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    // Asking for 5 rows at offset 8 yields only the 2 that remain.
    EXPECT_EQ(Column(byN + B().Page(5, 8)), (QStringList{QStringLiteral("8"), QStringLiteral("9")}));
    EXPECT_EQ(Column(QStringLiteral("Select TOP 2 [N] From [T] Order By [N] DESC")),
              (QStringList{QStringLiteral("9"), QStringLiteral("8")}));
    // Insertion order was 5,3,9,1,7,2,8,0,6,4, so the three highest row ids hold 4, 6 and 0.
    EXPECT_EQ(Column(QStringLiteral("Select TOP 3 [N] From [T] Order By %1 DESC").arg(B().RowId())),
              (QStringList{QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("0")}));

    // Changes through a recordset find their row again by its id.
    CADORecordset rs(&Db());
    // The recordset is ordered by N, so its first row is N=7 and the next is N=8.
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [T] Where [N]>=7 Order By [N]")));
    rs.Edit();
    ASSERT_TRUE(rs.SetFieldValue(QStringLiteral("Note"), QStringLiteral("seven")));
    ASSERT_TRUE(rs.Update());
    rs.MoveNext();
    // Deletes the N=8 row the cursor moved to, not the one just edited.
    ASSERT_TRUE(rs.Delete());
    EXPECT_EQ(Column(QStringLiteral("Select [Note] From [T] Where [N]=7")), QStringList{QStringLiteral("seven")});
    EXPECT_TRUE(Column(QStringLiteral("Select [N] From [T] Where [N]=8")).isEmpty());
}

// What another connection commits is seen: the data version moves, and the cached answer to
// "is any patient bound to a camera" follows it.
TEST_P(Backend, ChangesByAnotherConnectionAreSeen)
{
    ASSERT_TRUE(CTablePatient(Db()).EnsureTable(true));
    EXPECT_FALSE(CTablePatient::AnyBinding(Db()));
    // Read twice with no change between, the version must stay the same, so a later difference can
    // only come from the other connection.
    const qint64 before = Db().DataVersion();
    EXPECT_EQ(Db().DataVersion(), before);

    std::unique_ptr<CADODatabase> other = Connect();
    ASSERT_TRUE(other);
    CTablePatient patient(*other);
    patient.m_strID = QStringLiteral("20240101001");
    patient.m_strName = QStringLiteral("Ada");
    patient.m_strBindDevice = QStringLiteral("chair");
    // Bound to "chair"; the lookup below uses "CHAIR", so binding keys match without regard to
    // case.
    ASSERT_TRUE(patient.Add());

    EXPECT_NE(Db().DataVersion(), before);
    EXPECT_TRUE(CTablePatient::AnyBinding(Db()));
    CTablePatient latest(Db());
    ASSERT_TRUE(latest.LoadLatestByDevice(CTablePatient::EBindKind::Key, QStringLiteral("CHAIR")));
    EXPECT_EQ(latest.m_strName, QStringLiteral("Ada"));
}

TEST_P(Backend, BulkReadsMatchTheDriver)
{
    ASSERT_TRUE(MakeTable());
    ASSERT_TRUE(Db().Execute(QStringLiteral("INSERT INTO [T]([Code],[Note],[N]) VALUES ('a',NULL,1),('b','',-2),"
                                            "('c','牙 \"q\"',3)")));
    for (const char* sql : {"Select * From [T] Order By [Code]", "Select count(*), max([N]) From [T]",
                            "Select [Note] From [T] Where [N] < 0"}) {
        SCOPED_TRACE(sql);
        QStringList ways[2];
        for (const bool direct : {false, true}) {
            // ways is indexed by the bool, so ways[0] holds the default reads and ways[1] the
            // direct ones.
            Db().SetDirectReads(direct);
            CADORecordset rs(&Db());
            ASSERT_TRUE(rs.Open(QString::fromUtf8(sql)));
            for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
                for (int k = 0; k < rs.GetFieldCount(); ++k) {
                    // A field that cannot be read leaves "-", and a NULL is written "<null>", so
                    // row a's NULL Note and row b's empty one stay distinct.
                    QString text = QStringLiteral("-");
                    rs.GetFieldValue(k, text);
                    ways[direct] << (text.isNull() ? QStringLiteral("<null>") : text);
                }
            }
            // Whether AddNew succeeds is compared too; CancelUpdate then discards the new row so
            // the next pass sees the same data.
            ways[direct] << QStringLiteral("addable %1").arg(rs.AddNew());
            rs.CancelUpdate();
        }
        // Leaves direct reads on after each statement, whatever the last pass set.
        Db().SetDirectReads(true);
        EXPECT_EQ(ways[0], ways[1]);
    }
}

// The program's own tables, each through the backend.
TEST_P(Backend, TablesWork)
{
    CSettings settings(Db());
    EXPECT_TRUE(settings.Set(QStringLiteral("HttpPath"), QStringLiteral("/srv/a")));
    // A key differing only in case replaces the first value rather than adding a row, as the count
    // of 1 below checks.
    EXPECT_TRUE(settings.Set(QStringLiteral("httppath"), QStringLiteral("/srv/b")));
    EXPECT_EQ(settings.Get(QStringLiteral("HTTPPATH"), QString()), QStringLiteral("/srv/b"));
    EXPECT_EQ(Column(QStringLiteral("Select count(*) From [SysParam]")), QStringList{QStringLiteral("1")});

    CDeviceNames names(Db());
    ASSERT_TRUE(names.Set(QStringLiteral("CamA"), QStringLiteral("Chair 1"), true));
    EXPECT_EQ(names.Name(QStringLiteral("cama")), QStringLiteral("Chair 1"));
    EXPECT_TRUE(names.IsNameTaken(QStringLiteral("camb"), QStringLiteral("CHAIR 1")));
    // The name already belongs to CAMA itself, so it is not counted as taken.
    EXPECT_FALSE(names.IsNameTaken(QStringLiteral("CAMA"), QStringLiteral("chair 1")));

    // With the clock fixed, every new ID starts with 20240301 followed by a three-digit sequence
    // from 001.
    CClock::SetNowOverride([] { return QDateTime(QDate(2024, 3, 1), QTime(8, 0)); });
    for (int i = 0; i < CPatientRowCache::PageRows + 10; ++i) {
        CTablePatient patient(Db());
        patient.m_strID = patient.MakeNewId();
        patient.m_strName = QStringLiteral("P%1").arg(i);
        ASSERT_TRUE(patient.Add()) << i;
    }
    CPatientRowCache rows(Db());
    // The expected values show the rows ordered by ID from highest to lowest.
    ASSERT_TRUE(rows.Open(CSqlCondition(), CTablePatient::FieldID, true));
    ASSERT_EQ(rows.RowCount(), CPatientRowCache::PageRows + 10);
    QString id;
    ASSERT_TRUE(rows.Row(0) && rows.Row(0)->GetFieldValue(0, id));
    // Row 0 holds the last ID made, whose sequence is PageRows+10, zero-padded to three digits.
    EXPECT_EQ(id, QStringLiteral("20240301%1").arg(CPatientRowCache::PageRows + 10, 3, 10, QLatin1Char('0')));
    ASSERT_TRUE(rows.Row(CPatientRowCache::PageRows + 9) &&
                rows.Row(CPatientRowCache::PageRows + 9)->GetFieldValue(0, id));
    EXPECT_EQ(id, QStringLiteral("20240301001"));
    // With N = PageRows+10 rows in descending order, sequence k sits at index N-k, so 005 is at
    // PageRows+5.
    EXPECT_EQ(rows.FindRow(QStringLiteral("20240301005")), CPatientRowCache::PageRows + 5);
}

// The audit trail: rows from two connections chain into one, and a deleted row is found.
TEST_P(Backend, AuditTrailChainsAcrossConnections)
{
    // Both logs share this file in the test directory.
    const QString head = m_dir.filePath(QStringLiteral("test.audit-head"));
    CAuditLog first(Db(), head);
    first.SetAccount(QStringLiteral("amy"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(first.Record(CAuditAction::Login));
    auto other = Connect();
    ASSERT_TRUE(other);
    CAuditLog second(*other, head);
    ASSERT_TRUE(second.Record(CAuditAction::Logout));
    // The first connection's idea of the newest row is out of date: it reads it again.
    ASSERT_TRUE(first.Record(CAuditAction::Login));
    // Five rows: three logins, the other connection's logout, and the final login.
    CAuditChain::SResult result = first.Verify();
    EXPECT_TRUE(result.Ok()) << qPrintable(result.Describe());
    EXPECT_EQ(result.rows, 5);
    const QList<SAuditRow> rows = CTableAuditLog(Db()).Select({});
    ASSERT_EQ(rows.size(), 5);
    // Rows come back newest first, so index 1 is the fourth record, the logout.
    EXPECT_EQ(rows[1].action, QStringLiteral("logout"));

    // Removing row 2 must break the chain at that row, even when verified through the other
    // connection.
    ASSERT_TRUE(Db().Execute(QStringLiteral("DELETE FROM [AuditLog] WHERE [Id]=2")));
    result = second.Verify();
    EXPECT_EQ(result.fault, CAuditChain::Missing);
    EXPECT_EQ(result.row, 2);
}

// Two PCs bind one camera at once: the second waits for the first one's hold, then sees its patient
// and changes nothing, and learns who holds the camera. Replacing the holder it was told of works.
TEST_P(Backend, ABindingIsTakenUnderAHoldAndTheLaterPcLearnsTheHolder)
{
    // The camera code CAM-7 is named "Chair 7"; patients store that name in BindDevice, which the
    // lowercase query below still matches.
    ASSERT_TRUE(CDeviceNames(Db()).Set(QStringLiteral("CAM-7"), QStringLiteral("Chair 7"), false));
    for (const auto& [id, name] : {std::pair{"20240101001", "Ann"}, std::pair{"20240101002", "Bo"}}) {
        CTablePatient patient(Db());
        patient.m_strID = QString::fromLatin1(id);
        patient.m_strName = QString::fromLatin1(name);
        ASSERT_TRUE(patient.Add());
    }
    const auto boundTo = [this] {
        return Column(QStringLiteral("Select [ID] From [Patient] Where [BindDevice]=? Order By [ID]"),
                      {QStringLiteral("chair 7")});
    };

    // Reception is in the middle of binding Ann; the surgery, which saw the camera free, binds Bo.
    ASSERT_TRUE(Db().BeginHolding({CCameraBinding::HoldName(QStringLiteral("Chair 7"))}));
    CTablePatient ann(Db());
    ASSERT_TRUE(ann.Load(QStringLiteral("20240101001")));
    ann.m_strBindDevice = QStringLiteral("Chair 7");
    ASSERT_TRUE(ann.Modify());
    CCameraBinding::EResult result = CCameraBinding::EResult::Failed;
    CCameraBinding::SHolder holder;
    std::atomic_bool finished = false;
    std::thread surgery([&] {
        auto db = std::make_unique<CADODatabase>(GetParam().backend());
        QString why;
        if (db->OpenFile(m_location, why))
            result =
                CCameraBinding(*db).Bind(QStringLiteral("cam-7"), QStringLiteral("20240101002"), QString(), &holder);
        db.reset();
        finished = true;
    });
    if (GetParam().waiting) {
        QDeadlineTimer deadline(20000);
        int waiting = 0;
        // Polls every 20 ms until one connection waits on the hold, the thread ends, or 20 seconds
        // pass.
        while ((waiting = GetParam().waiting(Db())) < 1 && !finished && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_EQ(waiting, 1);
        // Finishing early would mean the surgery bound without waiting for reception's hold.
        EXPECT_FALSE(finished) << "the surgery went ahead while reception held the camera";
    }
    // The test expects this commit to end the hold; the surgery thread then sees Ann and reports
    // her instead of binding Bo.
    ASSERT_TRUE(Db().Commit());
    surgery.join();
    EXPECT_EQ(result, CCameraBinding::EResult::Held);
    EXPECT_EQ(holder.id, QStringLiteral("20240101001"));
    EXPECT_EQ(holder.name, QStringLiteral("Ann"));
    EXPECT_EQ(boundTo(), QStringList{QStringLiteral("20240101001")});

    // Told, the surgery replaces Ann; binding the camera's own patient again changes nothing.
    CCameraBinding binding(Db());
    // Naming Ann as the holder it was told of lets the surgery replace her.
    EXPECT_EQ(binding.Bind(QStringLiteral("CAM-7"), QStringLiteral("20240101002"), QStringLiteral("20240101001")),
              CCameraBinding::EResult::Bound);
    EXPECT_EQ(boundTo(), QStringList{QStringLiteral("20240101002")});
    // Bo already holds the camera, so binding him again succeeds and leaves one row bound.
    EXPECT_EQ(binding.Bind(QStringLiteral("CAM-7"), QStringLiteral("20240101002"), QString()),
              CCameraBinding::EResult::Bound);
    // A PC that saw Ann there (out of date) is told of Bo instead of overwriting him.
    EXPECT_EQ(
        binding.Bind(QStringLiteral("CAM-7"), QStringLiteral("20240101001"), QStringLiteral("20240101001"), &holder),
        CCameraBinding::EResult::Held);
    EXPECT_EQ(holder.id, QStringLiteral("20240101002"));
    EXPECT_EQ(boundTo(), QStringList{QStringLiteral("20240101002")});
    // Codes are matched without regard to case, as with "cam-7" here.
    ASSERT_TRUE(binding.Unbind(QStringLiteral("cam-7")));
    EXPECT_TRUE(boundTo().isEmpty());
    // No hold is left behind: the next binding goes through at once.
    EXPECT_TRUE(binding.Bind(QStringLiteral("cam-7"), QStringLiteral("20240101001")));
    EXPECT_EQ(boundTo(), QStringList{QStringLiteral("20240101001")});
}

// Each row's name becomes the instantiation's suffix, so each test runs as
// Each/Backend.<test>/SQLite and Each/Backend.<test>/PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Each, Backend, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<SBackendKind>& info) {
                             return std::string(info.param.name);
                         });
