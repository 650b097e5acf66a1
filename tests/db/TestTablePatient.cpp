/*
 * Tests the patient table class against a throwaway data folder. Rows are written through Add or
 * raw SQL, then read back through Load, the query methods, sqlite_master or a plain recordset on
 * [Patient]. The fixture routes CClock through m_now, so a test moves time by assigning m_now, and
 * every Add or Modify stamps that value. TearDown puts the real clock back. The last test uses a
 * folder without a usable database and checks that each operation fails or returns empty.
 */
#include "CTempDataFolder.h"
#include "base/CClock.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "db/CTablePatient.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
class TablePatient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed instant gives MakeNewId the day prefix 20240131 and makes stored create and
        // modify times exactly comparable.
        m_now = QDateTime(QDate(2024, 1, 31), QTime(9, 30, 15));
        // The lambda reads m_now on every call, so later assignments to m_now move the clock
        // without installing a new override.
        CClock::SetNowOverride([this] { return m_now; });
    }
    // The override's lambda captures this, so leaving it installed after the fixture is destroyed
    // would leave the clock calling into a dead object.
    void TearDown() override { CClock::Reset(); }

    // Adds a patient at the current clock.
    bool AddPatient(const QString& id, const QString& name = QString(), const QString& bind = QString())
    {
        CTablePatient p(m_folder.Data().Database());
        p.m_strID = id;
        p.m_strName = name;
        p.m_strBindDevice = bind;
        return p.Add();
    }

    QString LatestBound(CTablePatient::EBindKind kind, const QString& value)
    {
        CTablePatient p(m_folder.Data().Database());
        return p.LoadLatestByDevice(kind, value) ? p.m_strID : QStringLiteral("<none>");
    }

    // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only work in functions
    // returning void.
    QStringList Names(const CSqlCondition& where)
    {
        QStringList list;
        EXPECT_TRUE(CTablePatient(m_folder.Data().Database()).ListIdNames(where, list));
        return list;
    }

    // Each test gets its own temporary folder, so rows never leak between tests.
    CTempDataFolder m_folder;
    QDateTime m_now;
};
} // namespace

TEST_F(TablePatient, CreatesTheTableWithItsIndexes)
{
    // The Like 'i%' filter keeps only the named indexes and leaves out SQLite's own
    // sqlite_autoindex_ entries; Order By makes the list independent of creation order.
    ASSERT_TRUE(CTablePatient(m_folder.Data().Database()).EnsureTable(true));
    CADORecordset rs(&m_folder.Data().Database());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select name From sqlite_master Where type='index' And tbl_name='Patient' "
                                       "And name Like 'i%' Order By name")));
    QStringList names;
    for (; !rs.IsEof(); rs.MoveNext()) {
        QString name;
        rs.GetFieldValue(0, name);
        names << name;
    }
    EXPECT_EQ(names, (QStringList{"iBindDevice", "iCreateDate", "iDoctor", "iName", "iPhone"}));
}

// IDs are the day as yyyyMMdd followed by a count of at least three digits; the new ID is one past
// the highest count stored for today.
TEST_F(TablePatient, MakeNewId)
{
    struct SCase
    {
        const char* name;
        QDate today;
        QStringList existing;
        QString expected;
    } cases[] = {
        {"empty table", QDate(2024, 1, 31), {}, "20240131001"},
        {"after the day's highest", QDate(2024, 1, 31), {"20240131001", "20240131007"}, "20240131008"},
        {"other days ignored", QDate(2024, 1, 31), {"20240130999", "20240201005"}, "20240131001"},
        {"day ending in 9: the next day is not counted",
         QDate(2024, 1, 29),
         {"20240129004", "20240130001"},
         "20240129005"},
        {"999 goes on to 1000", QDate(2024, 1, 31), {"20240131998", "20240131999"}, "202401311000"},
        {"counts compare as numbers", QDate(2024, 1, 31), {"20240131999", "202401311000"}, "202401311001"},
        {"a tail that is not a count", QDate(2024, 1, 31), {"20240131abc", "20240131x"}, "20240131001"},
        {"a tail too long to be a count", QDate(2024, 1, 31), {"20240131002", "2024013199999999999999"}, "20240131003"},
    };
    // In "counts compare as numbers", a text comparison would rank 20240131999 above 202401311000,
    // because '9' > '1' at the ninth character, and would give 1000 again; comparing the tails as
    // numbers gives 1000 + 1 = 1001.
    for (const SCase& c : cases) {
        // Each case gets a fresh folder, so one case's IDs cannot raise another case's count; the
        // fixture's clock override still applies.
        CTempDataFolder folder;
        for (const QString& id : c.existing) {
            CTablePatient p(folder.Data().Database());
            p.m_strID = id;
            ASSERT_TRUE(p.Add()) << c.name;
        }
        // Only the date feeds the ID prefix; the time of day is arbitrary.
        m_now = QDateTime(c.today, QTime(12, 0));
        EXPECT_EQ(CTablePatient(folder.Data().Database()).MakeNewId(), c.expected) << c.name;
    }
}

TEST_F(TablePatient, EveryFieldLandsInItsColumnAndRoundTrips)
{
    struct SText
    {
        // Pointers to members let one loop fill every text field and check it against the column
        // it must land in.
        QString CTablePatient::*member;
        const char* column;
    } texts[] = {
        {&CTablePatient::m_strID, "ID"},
        {&CTablePatient::m_strDoctor, "Doctor"},
        {&CTablePatient::m_strName, "Name"},
        {&CTablePatient::m_strPhone, "Phone"},
        {&CTablePatient::m_strCompany, "Company"},
        {&CTablePatient::m_strAddress, "Address"},
        {&CTablePatient::m_strAllergy, "Allergy"},
        {&CTablePatient::m_strComplaint, "Complaint"},
        {&CTablePatient::m_strPresentIllness, "PresentIllness"},
        {&CTablePatient::m_strPastHistory, "PastHistory"},
        {&CTablePatient::m_strSpecialExamined, "SpecialExamined"},
        {&CTablePatient::m_strOralExamine, "OralExamine"},
        {&CTablePatient::m_strPrimaryDiagnosis, "PrimaryDiagnosis"},
        {&CTablePatient::m_strTreatmentPlan, "TreatmentPlan"},
        {&CTablePatient::m_strTreatmentHistory, "TreatmentHistory"},
        {&CTablePatient::m_strDoctorAdvice, "DoctorAdvice"},
        {&CTablePatient::m_strMedicalImage, "MedicalImage"},
        {&CTablePatient::m_strBindDevice, "BindDevice"},
    };
    struct SInt
    {
        int CTablePatient::*member;
        const char* column;
        int value;
    } ints[] = {
        {&CTablePatient::m_nSex, "Sex", 1},
        {&CTablePatient::m_nAge, "Age", 42},
        {&CTablePatient::m_nMarried, "Married", 0},
    };

    CTablePatient p(m_folder.Data().Database());
    int n = 0;
    for (const SText& t : texts)
        p.*t.member = QStringLiteral("v%1 \"q\" 'x' 100% 牙").arg(++n);
    // Overwrites Complaint with a line break and over 3000 characters, so truncation or a lost
    // newline would show.
    p.m_strComplaint = QStringLiteral("line one\nline two, ") + QString(3000, QLatin1Char('m'));
    for (const SInt& i : ints)
        p.*i.member = i.value;
    p.m_dtCreate = p.m_dtModify = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    ASSERT_TRUE(p.Add());

    CADORecordset rs(&m_folder.Data().Database());
    // Reading the raw row by column name checks Add's column mapping on its own; a mismatch shared
    // by Add and Load would still be caught here.
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From [Patient]")));
    ASSERT_EQ(rs.GetRecordCount(), 1u);
    CTablePatient loaded(m_folder.Data().Database());
    ASSERT_TRUE(loaded.Load(p.m_strID));
    for (const SText& t : texts) {
        QString stored;
        ASSERT_TRUE(rs.GetFieldValue(QString::fromLatin1(t.column), stored)) << t.column;
        EXPECT_EQ(stored, p.*t.member) << t.column;
        EXPECT_EQ(loaded.*t.member, p.*t.member) << t.column;
    }
    for (const SInt& i : ints) {
        // Starting at -1 means a GetFieldValue that leaves the int untouched cannot pass as
        // Married's stored 0.
        int stored = -1;
        ASSERT_TRUE(rs.GetFieldValue(QString::fromLatin1(i.column), stored)) << i.column;
        EXPECT_EQ(stored, i.value) << i.column;
        EXPECT_EQ(loaded.*i.member, i.value) << i.column;
    }
    // Both dates are the time of insertion, whatever the members held.
    EXPECT_EQ(loaded.m_dtCreate, m_now);
    EXPECT_EQ(loaded.m_dtModify, m_now);
}

// Each refused Add must leave the table untouched; the final count of 1 shows only "abc" was
// written.
TEST_F(TablePatient, AddRefusals)
{
    ASSERT_TRUE(AddPatient(QStringLiteral("abc")));
    EXPECT_FALSE(AddPatient(QString()));
    EXPECT_FALSE(AddPatient(QStringLiteral("ABC"))) << "IDs compare without regard to case";
    // 51 characters is one more than Add accepts for Name.
    EXPECT_FALSE(AddPatient(QStringLiteral("x"), QString(51, QLatin1Char('n')))) << "name longer than its column";
    CADORecordset rs(&m_folder.Data().Database());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select [ID] From [Patient]")));
    EXPECT_EQ(rs.GetRecordCount(), 1u);
}

TEST_F(TablePatient, ModifyKeepsIdAndCreationTime)
{
    const QDateTime created = m_now;
    ASSERT_TRUE(AddPatient(QStringLiteral("20240131001"), QStringLiteral("Ann")));
    // Moving the clock an hour makes the create and modify times distinguishable after Modify.
    m_now = m_now.addSecs(3600);

    CTablePatient p(m_folder.Data().Database());
    ASSERT_TRUE(p.Load(QStringLiteral("20240131001")));
    p.m_strName = QStringLiteral("Anne");
    p.m_strMedicalImage += QStringLiteral("a.jpg,");
    // Both dates are set far from either real stamp, showing that Modify keeps the stored creation
    // time and stamps the modify time from the clock.
    p.m_dtCreate = p.m_dtModify = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    ASSERT_TRUE(p.Modify());

    CTablePatient loaded(m_folder.Data().Database());
    ASSERT_TRUE(loaded.Load(QStringLiteral("20240131001")));
    EXPECT_EQ(loaded.m_strName, QStringLiteral("Anne"));
    EXPECT_EQ(loaded.m_strMedicalImage, QStringLiteral("a.jpg,"));
    EXPECT_EQ(loaded.m_dtCreate, created);
    EXPECT_EQ(loaded.m_dtModify, m_now);

    p.m_strID = QStringLiteral("20240131002"); // no such row
    // An ID with no row makes Modify return false, unlike Delete, which returns true for an absent
    // ID.
    EXPECT_FALSE(p.Modify());
    p.m_strID.clear();
    EXPECT_FALSE(p.Modify());
}

TEST_F(TablePatient, LoadAndDelete)
{
    ASSERT_TRUE(AddPatient(QStringLiteral("P-1"), QStringLiteral("Ann")));
    CTablePatient p(m_folder.Data().Database());
    // Load with no argument falls back to m_strID, which is still empty here.
    EXPECT_FALSE(p.Load()) << "neither an ID given nor one in the record";
    p.m_strID = QStringLiteral("  p-1 ");
    EXPECT_FALSE(p.Load()) << "blanks are part of the key";
    // The lookup ignores case, and the loaded record takes the stored spelling "P-1", not the one
    // asked for.
    ASSERT_TRUE(p.Load(QStringLiteral("p-1")));
    EXPECT_EQ(p.m_strID, QStringLiteral("P-1"));
    EXPECT_EQ(p.m_strName, QStringLiteral("Ann"));

    // Deleting an absent ID counts as success; only a missing ID, in both the argument and the
    // record, fails.
    EXPECT_TRUE(CTablePatient(m_folder.Data().Database()).Delete(QStringLiteral("nobody")));
    EXPECT_FALSE(CTablePatient(m_folder.Data().Database()).Delete());
    // The quoted text is taken as one literal ID matching no row, so P-1 still loads on the next
    // line.
    EXPECT_TRUE(CTablePatient(m_folder.Data().Database()).Delete(QStringLiteral("P-1' OR '1'='1")));
    EXPECT_TRUE(CTablePatient(m_folder.Data().Database()).Load(QStringLiteral("P-1")));
    // p still holds "P-1" from its Load, so Delete with no argument removes that row.
    EXPECT_TRUE(p.Delete()); // the record's own ID
    EXPECT_FALSE(CTablePatient(m_folder.Data().Database()).Load(QStringLiteral("P-1")));
}

TEST_F(TablePatient, NullColumnsLoadAsZeroAndNullDates)
{
    ASSERT_TRUE(CTablePatient(m_folder.Data().Database()).EnsureTable(true));
    // The raw insert sets only ID, so every other column is NULL when Load reads it.
    ASSERT_TRUE(m_folder.Data().Database().Execute(QStringLiteral("INSERT INTO [Patient]([ID]) VALUES(?)"),
                                                   {QStringLiteral("bare")}));
    CTablePatient p(m_folder.Data().Database());
    ASSERT_TRUE(p.Load(QStringLiteral("bare")));
    EXPECT_EQ(p.m_nSex, 0);
    EXPECT_EQ(p.m_nAge, 0);
    EXPECT_EQ(p.m_nMarried, 0);
    EXPECT_TRUE(p.m_strName.isEmpty());
    EXPECT_TRUE(p.m_dtCreate.isNull());
    EXPECT_TRUE(p.m_dtModify.isNull());
}

TEST_F(TablePatient, LoadLatestByDevice)
{
    // cam01 has a stored name, cam02 has none.
    ASSERT_TRUE(m_folder.Data().DeviceNames().Set(QStringLiteral("cam01"), QStringLiteral("Chair 1"), false));
    // The binding here is the device's stored name, not its code.
    ASSERT_TRUE(AddPatient(QStringLiteral("by-name"), QStringLiteral("A"), QStringLiteral("Chair 1")));
    ASSERT_TRUE(AddPatient(QStringLiteral("by-code1"), QStringLiteral("B"), QStringLiteral("cam01")));
    ASSERT_TRUE(AddPatient(QStringLiteral("by-code2"), QStringLiteral("C"), QStringLiteral("cam02")));
    ASSERT_TRUE(AddPatient(QStringLiteral("unbound"), QStringLiteral("D")));
    struct SCase
    {
        CTablePatient::EBindKind kind;
        QString value;
        QString id;
    } cases[] = {
        {CTablePatient::EBindKind::DeviceCode, "cam01", "by-name"},
        {CTablePatient::EBindKind::DeviceCode, " CAM01 ", "by-name"},
        {CTablePatient::EBindKind::DeviceCode, "cam02", "by-code2"},
        {CTablePatient::EBindKind::DeviceCode, "cam03", "<none>"},
        {CTablePatient::EBindKind::Key, "chair 1", "by-name"},
        {CTablePatient::EBindKind::Key, "cam01", "by-code1"},
        {CTablePatient::EBindKind::Key, "Chair%", "<none>"},
        {CTablePatient::EBindKind::Key, "", "<none>"},
        {static_cast<CTablePatient::EBindKind>(7), "cam02", "<none>"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(LatestBound(c.kind, c.value), c.id) << int(c.kind) << " " << c.value.toStdString();

    // With no key from the arguments, the record's own binding is used.
    CTablePatient p(m_folder.Data().Database());
    p.m_strBindDevice = QStringLiteral("cam02");
    // Here the record's "cam02" is the key, so the argument "cam01" plays no part; the found row
    // also fills the other fields, such as the name.
    ASSERT_TRUE(p.LoadLatestByDevice(static_cast<CTablePatient::EBindKind>(7), QStringLiteral("cam01")));
    EXPECT_EQ(p.m_strID, QStringLiteral("by-code2"));
    EXPECT_EQ(p.m_strName, QStringLiteral("C"));
}

// Among rows with the same binding, the one with the latest creation time is returned.
TEST_F(TablePatient, TheLaterCreatedOfTwoBoundPatientsWins)
{
    ASSERT_TRUE(AddPatient(QStringLiteral("first"), QString(), QStringLiteral("cam")));
    m_now = m_now.addSecs(60);
    ASSERT_TRUE(AddPatient(QStringLiteral("second"), QString(), QStringLiteral("cam")));
    EXPECT_EQ(LatestBound(CTablePatient::EBindKind::Key, QStringLiteral("cam")), QStringLiteral("second"));
    // Modifying the older one does not make it the latest.
    CTablePatient first(m_folder.Data().Database());
    ASSERT_TRUE(first.Load(QStringLiteral("first")));
    m_now = m_now.addSecs(60);
    ASSERT_TRUE(first.Modify());
    EXPECT_EQ(LatestBound(CTablePatient::EBindKind::Key, QStringLiteral("cam")), QStringLiteral("second"));
    // Created within the same second: the one added later.
    ASSERT_TRUE(AddPatient(QStringLiteral("a-third"), QString(), QStringLiteral("cam")));
    ASSERT_TRUE(AddPatient(QStringLiteral("0-fourth"), QString(), QStringLiteral("cam")));
    // "a-third" and "0-fourth" share a creation second, and the one inserted later wins, even
    // though its ID sorts first as text.
    EXPECT_EQ(LatestBound(CTablePatient::EBindKind::Key, QStringLiteral("cam")), QStringLiteral("0-fourth"));
}

TEST_F(TablePatient, ClearAllBindings)
{
    ASSERT_TRUE(AddPatient(QStringLiteral("1"), QString(), QStringLiteral("cam01")));
    ASSERT_TRUE(AddPatient(QStringLiteral("2"), QString(), QStringLiteral("Chair 2")));
    ASSERT_TRUE(AddPatient(QStringLiteral("3")));
    const QDateTime before = m_now;
    // Moving the clock 120 seconds separates the stamp written by ClearAllBindings from the
    // earlier insert time.
    m_now = m_now.addSecs(120);
    CTablePatient(m_folder.Data().Database()).ClearAllBindings();

    for (const QString& key : {QStringLiteral("cam01"), QStringLiteral("Chair 2")}) {
        EXPECT_EQ(LatestBound(CTablePatient::EBindKind::Key, key), QStringLiteral("<none>"));
        EXPECT_EQ(LatestBound(CTablePatient::EBindKind::DeviceCode, key), QStringLiteral("<none>"));
    }
    struct SCase
    {
        QString id;
        QDateTime modified;
    } cases[] = {{"1", m_now}, {"2", m_now}, {"3", before}};
    for (const SCase& c : cases) {
        CTablePatient p(m_folder.Data().Database());
        ASSERT_TRUE(p.Load(c.id));
        EXPECT_TRUE(p.m_strBindDevice.isEmpty()) << c.id.toStdString();
        EXPECT_EQ(p.m_dtModify, c.modified) << c.id.toStdString();
    }
}

// The flag is kept in memory: every way the table changes must show in the next answer.
TEST_F(TablePatient, AnyBindingFollowsEveryChange)
{
    // Each helper returns a closure, so the step table holds changes that run later, in order.
    const auto sql = [this](const char* statement) {
        return [this, statement] { return m_folder.Data().Database().Execute(QString::fromLatin1(statement)); };
    };
    const auto bind = [this](const char* id, const char* key) {
        return [this, id, key] {
            CTablePatient p(m_folder.Data().Database());
            if (!p.Load(QString::fromLatin1(id)))
                return false;
            p.m_strBindDevice = QString::fromLatin1(key);
            return p.Modify();
        };
    };
    // What another connection (another process, the sqlite3 tool) writes is seen at the next
    // question, without reopening: SQLite's data_version tells.
    const auto bindElsewhere = [this](const char* id) {
        // A second, independent connection opened on the same database file.
        CADODatabase other;
        return other.Open(QStringLiteral("Data source = ") + m_folder.Data().Database().Connection().databaseName()) &&
               CADOCommand(&other, QStringLiteral("INSERT INTO [Patient]([ID],[BindDevice]) VALUES(?,'cam')"),
                           {QString::fromLatin1(id)})
                   .Execute();
    };
    // Requiring exactly one 'cam' row makes sure this deletion removes the last binding left. By
    // then row 1 is gone and the UPDATE has bound only row 2.
    const auto deleteBound = [this] {
        CADORecordset rs(&m_folder.Data().Database());
        return rs.Open(QStringLiteral("Select * From [Patient] Where [BindDevice]='cam'")) &&
               rs.GetRecordCount() == 1 && rs.Delete();
    };
    // The steps share one table and run in order, each relying on the state left by the ones
    // before. The first step shows that a missing table reports no binding, and "unbound by
    // Modify" shows that an empty string counts as no binding.
    struct SStep
    {
        const char* what;
        std::function<bool()> change;
        bool any;
    } steps[] = {
        {"no table yet", [] { return true; }, false},
        {"an unbound patient", [this] { return AddPatient(QStringLiteral("1")); }, false},
        {"a bound patient", [this] { return AddPatient(QStringLiteral("2"), {}, QStringLiteral("cam")); }, true},
        {"unbound by Modify", bind("2", ""), false},
        {"bound by Modify", bind("1", "Chair 1"), true},
        {"ClearAllBindings", [this] { return CTablePatient(m_folder.Data().Database()).ClearAllBindings(), true; },
         false},
        {"bound by a statement", sql("UPDATE [Patient] SET [BindDevice]='cam' WHERE [ID]='1'"), true},
        {"the bound one deleted",
         [this] { return CTablePatient(m_folder.Data().Database()).Delete(QStringLiteral("1")); }, false},
        {"bound by a statement", sql("UPDATE [Patient] SET [BindDevice]='cam'"), true},
        {"deleted through a recordset", deleteBound, false},
        {"bound from another connection", [bindElsewhere] { return bindElsewhere("3"); }, true},
        {"unbound by a statement", sql("UPDATE [Patient] SET [BindDevice]=NULL"), false},
        {"bound from another connection, then reopened",
         [this, bindElsewhere] { return bindElsewhere("4") && (m_folder.Reopen(), true); }, true},
    };
    for (const SStep& step : steps) {
        // ASSERT stops at a failed change, so later AnyBinding checks do not report misleading
        // results.
        ASSERT_TRUE(step.change()) << step.what;
        EXPECT_EQ(CTablePatient::AnyBinding(m_folder.Data().Database()), step.any) << step.what;
    }
}

TEST_F(TablePatient, ListIdNames)
{
    ASSERT_TRUE(AddPatient(QStringLiteral("20240131002"), QStringLiteral("Bea")));
    m_now = m_now.addSecs(1);
    ASSERT_TRUE(AddPatient(QStringLiteral("20240131001"), QStringLiteral("Abe")));
    m_now = m_now.addSecs(1);
    ASSERT_TRUE(AddPatient(QStringLiteral("20240131003")));

    QStringList list{QStringLiteral("kept")};
    // std::nullopt appends to the list it is given, keeping "kept", and orders by creation time,
    // newest first. An empty name leaves a trailing dash.
    ASSERT_TRUE(CTablePatient(m_folder.Data().Database()).ListIdNames(std::nullopt, list));
    EXPECT_EQ(list, (QStringList{"kept", "20240131003-", "20240131001-Abe", "20240131002-Bea"})) << "newest first";

    // An empty CSqlCondition orders by ID, highest first, instead of by creation time.
    EXPECT_EQ(Names(CSqlCondition()), (QStringList{"20240131003-", "20240131002-Bea", "20240131001-Abe"}))
        << "highest ID first";
    // Contains ignores case, so "B" matches both "Bea" and "Abe".
    EXPECT_EQ(Names(CSqlCondition::Contains(QStringLiteral("Name"), QStringLiteral("B"))),
              (QStringList{"20240131002-Bea", "20240131001-Abe"}));
    QStringList none;
    // A condition on a column the table lacks makes the query, and so ListIdNames, fail.
    EXPECT_FALSE(CTablePatient(m_folder.Data().Database())
                     .ListIdNames(CSqlCondition::Equals(QStringLiteral("No such"), 1), none));
}

TEST_F(TablePatient, HostileTextsMatchOnlyThemselves)
{
    const QString texts[] = {
        QStringLiteral("say \"hi\""),  QStringLiteral("O'Brien"),     QStringLiteral("100%"),
        QStringLiteral("a_b"),         QStringLiteral("back\\slash"), QStringLiteral("x\"); DROP TABLE Patient; --"),
        QStringLiteral("' OR '1'='1"), QStringLiteral("plain"),
    };
    int n = 0;
    for (const QString& text : texts) {
        // Spacing the inserts a second apart gives each row its own creation time, so the
        // latest-binding lookups are unambiguous.
        m_now = m_now.addSecs(1);
        // Each text is used at once as ID, name and binding, so every lookup path sees the same
        // characters.
        ASSERT_TRUE(AddPatient(text, text, text)) << text.toStdString();
        ++n;
    }
    for (const QString& text : texts) {
        CTablePatient p(m_folder.Data().Database());
        ASSERT_TRUE(p.Load(text)) << text.toStdString();
        EXPECT_EQ(p.m_strName, text);
        EXPECT_EQ(LatestBound(CTablePatient::EBindKind::Key, text), text);
        EXPECT_EQ(LatestBound(CTablePatient::EBindKind::DeviceCode, text), text);
    }
    // Typed query text is matched literally, wildcards included.
    struct SCase
    {
        QString typed;
        QStringList matches; // highest ID first
    } cases[] = {
        {"%", {"100%-100%"}},
        {"_", {"a_b-a_b"}},
        {"\\", {"back\\slash-back\\slash"}},
        {"\"", {"x\"); DROP TABLE Patient; ---x\"); DROP TABLE Patient; --", "say \"hi\"-say \"hi\""}},
        {"'", {"O'Brien-O'Brien", "' OR '1'='1-' OR '1'='1"}},
        {"' OR '1'='1", {"' OR '1'='1-' OR '1'='1"}},
        {"PLAIN", {"plain-plain"}},
        {"a%b", {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Names(CSqlCondition::Contains(QStringLiteral("Name"), c.typed)), c.matches) << c.typed.toStdString();
    CADORecordset rs(&m_folder.Data().Database());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select [ID] From [Patient]")));
    // Every added row is still in the table after all the lookups.
    EXPECT_EQ(rs.GetRecordCount(), static_cast<unsigned>(n));
}

TEST_F(TablePatient, DateRangeOfTheQuery)
{
    const QDateTime times[] = {
        QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59)), QDateTime(QDate(2024, 3, 4), QTime(0, 0)),
        QDateTime(QDate(2024, 3, 5), QTime(12, 0)),      QDateTime(QDate(2024, 3, 6), QTime(0, 0)),
        QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1)),
    };
    int n = 0;
    for (const QDateTime& t : times) {
        m_now = t;
        ASSERT_TRUE(AddPatient(QStringLiteral("p%1").arg(++n)));
    }
    // The query dialog widens the picked day 2024-03-05 by one day on each side.
    EXPECT_EQ(Names(CSqlCondition::DateBetween(QStringLiteral("CreateDate"), QDate(2024, 3, 4), QDate(2024, 3, 6))),
              (QStringList{"p4-", "p3-", "p2-"}));
}

TEST(TablePatientClosed, EveryOperationFailsWithoutADatabase)
{
    // With false, the folder's database is not usable, as the failures below show.
    CTempDataFolder folder(false);
    CTablePatient p(folder.Data().Database());
    p.m_strID = QStringLiteral("20240131001");
    p.m_strBindDevice = QStringLiteral("cam");
    QStringList list;
    EXPECT_TRUE(p.MakeNewId().isEmpty());
    EXPECT_FALSE(p.Add());
    EXPECT_FALSE(p.Modify());
    EXPECT_FALSE(p.Load());
    EXPECT_FALSE(p.LoadLatestByDevice(CTablePatient::EBindKind::DeviceCode, QStringLiteral("cam")));
    EXPECT_FALSE(p.ListIdNames(std::nullopt, list));
    EXPECT_FALSE(p.Delete());
    // ClearAllBindings returns nothing; the test only needs it to return without effect.
    p.ClearAllBindings();
    EXPECT_TRUE(list.isEmpty());
}
