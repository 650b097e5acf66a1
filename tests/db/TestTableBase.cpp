#include "CTempDataFolder.h"
#include "db/CADORecordset.h"
#include "db/CSqlCondition.h"
#include "db/CTablePatient.h"
#include "db/CTableUserInfo.h"

#include <gtest/gtest.h>

namespace {
QStringList Column(CADORecordset& rs, int index)
{
    QStringList values;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
        QString value;
        rs.GetFieldValue(index, value);
        values << value;
    }
    return values;
}

// A table whose creation fails half-way: the CREATE runs, then the default rows do not.
class CBrokenTable : public CTableBase
{
public:
    explicit CBrokenTable(CADODatabase& db) : CTableBase(db) { m_strTableName = QStringLiteral("Broken"); }
    QString GetFieldName(int field) const override { return field == 0 ? QStringLiteral("Key") : QString(); }
    QString GetCreateSql() const override
    {
        return QStringLiteral("CREATE TABLE Broken(%1, CONSTRAINT [Index1] PRIMARY KEY ([Key]));")
            .arg(TextFieldDef(0, 10, true));
    }
    bool OnTableCreated() override
    {
        Database()->Execute(QStringLiteral("INSERT INTO [Broken]([Key]) VALUES(?)"), {QStringLiteral("a")});
        return false;
    }
};
} // namespace

TEST(SqlCondition, Composition)
{
    const CSqlCondition name = CSqlCondition::Contains(QStringLiteral("Name"), QStringLiteral("50%_a\\b"));
    EXPECT_EQ(name.Text(), QStringLiteral("([Name] Like ? ESCAPE '\\')"));
    EXPECT_EQ(name.Values(), QVariantList{QStringLiteral("%50\\%\\_a\\\\b%")});

    const CSqlCondition both = name.And(CSqlCondition::Equals(QStringLiteral("Doctor"), QStringLiteral("x")));
    EXPECT_EQ(both.Text(), QStringLiteral("([Name] Like ? ESCAPE '\\') And ([Doctor] = ?)"));
    EXPECT_EQ(both.Values().size(), 2);
    EXPECT_TRUE(both.IsValid());

    EXPECT_EQ(CSqlCondition().And(name).Text(), name.Text());
    EXPECT_EQ(name.And(CSqlCondition()).Text(), name.Text());
    EXPECT_TRUE(CSqlCondition().And(CSqlCondition()).IsEmpty());

    const CSqlCondition dates =
        CSqlCondition::DateBetween(QStringLiteral("CreateDate"), QDate(2024, 2, 29), QDate(2024, 3, 6));
    EXPECT_EQ(dates.Text(), QStringLiteral("([CreateDate] Between ? And ?)"));
    EXPECT_EQ(dates.Values(),
              (QVariantList{QStringLiteral("2024-02-29 00:00:00"), QStringLiteral("2024-03-06 00:00:00")}));
}

TEST(SqlCondition, RefusesWhatCannotBeRunSafely)
{
    const CSqlCondition cases[] = {
        CSqlCondition::Equals(QStringLiteral("Name] = 1 OR [Name"), 1),
        CSqlCondition::Contains(QStringLiteral("Name;"), QStringLiteral("x")),
        CSqlCondition::Between(QString(), 1, 2),
        CSqlCondition::DateBetween(QStringLiteral("CreateDate"), QDate(), QDate(2024, 1, 1)),
        CSqlCondition(QStringLiteral("[ID] = ? And [Name] = ?"), {1}),
        CSqlCondition(QStringLiteral("[ID] = 1"), {1}),
        CSqlCondition::Equals(QStringLiteral("ID"), 1).And(CSqlCondition::Equals(QStringLiteral("a b"), 1)),
    };
    for (const CSqlCondition& c : cases)
        EXPECT_FALSE(c.IsValid()) << c.Text().toStdString();
    // A '?' inside a literal is not a placeholder.
    EXPECT_TRUE(CSqlCondition(QStringLiteral("([Name] <> '?' And [ID] = ?)"), {1}).IsValid());
}

TEST(TableBase, BuildSelect)
{
    CADODatabase db;
    const CTableUserInfo users(db);
    const CTablePatient patients(db);
    const CSqlCondition none;
    const CSqlCondition byName = CSqlCondition::Contains(QStringLiteral("Name"), QStringLiteral("a"));
    struct SCase
    {
        const CTableBase* table;
        const CSqlCondition* where;
        int sortField;
        bool descending;
        QList<int> fields;
        QString statement;
    } cases[] = {
        // The account list: ascending order leaves a blank before the semicolon.
        {&users, &none, 0, false, {0, 1}, QStringLiteral("Select [Code],[Name] From [UserInfo] Order By [Code] ;")},
        {&users, &none, -1, false, {0, 1}, QStringLiteral("Select [Code],[Name] From [UserInfo];")},
        {&users,
         &none,
         1,
         true,
         {0, 1, 99, 2},
         QStringLiteral("Select [Code],[Name] From [UserInfo] Order By [Name] DESC;")},
        {&users, &none, 0, false, {5, 0}, QString()},
        {&users, &none, 0, false, {}, QString()},
        {&patients,
         &byName,
         0,
         true,
         {0, 2},
         QStringLiteral("Select [ID],[Name] From [Patient] WHERE ([Name] Like ? ESCAPE '\\')  Order By [ID] DESC;")},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.table->BuildSelect(*c.where, c.sortField, c.descending, c.fields), c.statement)
            << c.statement.toStdString();
}

class TableBaseData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* code : {"bob", "O'Hara", "carol"}) {
            CTableUserInfo user(m_folder.Data().Database());
            user.m_strCode = QString::fromUtf8(code);
            user.m_strName = QStringLiteral("Name of ") + user.m_strCode;
            ASSERT_TRUE(user.Add()) << code;
        }
    }

    CTempDataFolder m_folder;
    CTableUserInfo m_users{m_folder.Data().Database()};
    CADORecordset m_rs;
};

TEST_F(TableBaseData, OpenSelectOrdersAndBindsTheCondition)
{
    ASSERT_TRUE(m_users.OpenSelect(m_rs, {}, 0, false, {0, 1}));
    EXPECT_EQ(Column(m_rs, 0), (QStringList{"Admin", "bob", "carol", "O'Hara"}));
    ASSERT_TRUE(m_users.OpenSelect(m_rs, {}, 0, true, {0}));
    EXPECT_EQ(Column(m_rs, 0), (QStringList{"O'Hara", "carol", "bob", "Admin"}));
    EXPECT_EQ(m_rs.GetFieldCount(), 1);

    ASSERT_TRUE(m_users.OpenSelect(m_rs, CSqlCondition::Equals(QStringLiteral("Code"), QStringLiteral("o'hara")), 0,
                                   false, {0, 1}));
    EXPECT_EQ(Column(m_rs, 1), QStringList{"Name of O'Hara"});
    ASSERT_TRUE(m_users.OpenSelect(m_rs, CSqlCondition::Equals(QStringLiteral("Code"), QStringLiteral("x' OR '1'='1")),
                                   0, false, {0}));
    EXPECT_EQ(m_rs.GetRecordCount(), 0u);
}

TEST_F(TableBaseData, OpenSelectClearsAnEarlierSort)
{
    ASSERT_TRUE(m_users.OpenSelect(m_rs, {}, 0, false, {0, 1}));
    ASSERT_TRUE(m_rs.SetSort(QStringLiteral("Code DESC")));
    ASSERT_TRUE(m_users.OpenSelect(m_rs, {}, 0, false, {0, 1}));
    EXPECT_EQ(Column(m_rs, 0).first(), QStringLiteral("Admin"));
}

TEST_F(TableBaseData, OpenSelectRefusalsLeaveTheRecordsetClosed)
{
    ASSERT_TRUE(m_users.OpenSelect(m_rs, {}, 0, false, {0}));
    EXPECT_FALSE(m_users.OpenSelect(m_rs, {}, 0, false, {CTableUserInfo::FieldCount, 0}));
    EXPECT_FALSE(m_rs.IsOpen());
    ASSERT_TRUE(m_users.OpenSelect(m_rs, {}, 0, false, {0}));
    EXPECT_FALSE(m_users.OpenSelect(m_rs, CSqlCondition::Equals(QStringLiteral("Code]--"), 1), 0, false, {0}));
    EXPECT_FALSE(m_rs.IsOpen());
}

TEST_F(TableBaseData, FindRow)
{
    ASSERT_TRUE(m_users.OpenSelect(m_rs, {}, 0, false, {0, 1}));
    struct SCase
    {
        QString value;
        int row;
    } cases[] = {
        {"Admin", 0}, {"carol", 2}, {"CAROL", 2}, {"O'Hara", 3}, {"nobody", -1}, {"", -1}, {"carol' OR ''='", -1},
    };
    for (const SCase& c : cases) {
        m_rs.MoveLast(); // the search covers the whole result wherever the current row is
        EXPECT_EQ(m_users.FindRow(m_rs, c.value), c.row) << c.value.toStdString();
    }
    ASSERT_TRUE(m_rs.SetSort(QStringLiteral("Code DESC")));
    EXPECT_EQ(m_users.FindRow(m_rs, QStringLiteral("bob")), 2);
    m_rs.Close();
    EXPECT_EQ(m_users.FindRow(m_rs, QStringLiteral("bob")), -1);
}

TEST(TableBase, CreationIsAllOrNothing)
{
    CTempDataFolder folder;
    CBrokenTable broken(folder.Data().Database());
    EXPECT_FALSE(broken.EnsureTable(false));
    EXPECT_FALSE(broken.EnsureTable(true));
    EXPECT_FALSE(folder.Data().Database().TableExists(QStringLiteral("Broken")));
    // Nothing of the failed attempt is left in the file, and other tables still work.
    CADORecordset rs(&folder.Data().Database());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select name From sqlite_master Where name Like 'Broken'")));
    EXPECT_EQ(rs.GetRecordCount(), 0u);
    CTableUserInfo admin(folder.Data().Database());
    EXPECT_TRUE(admin.Load(QStringLiteral("Admin")));
}

TEST(TableBase, NothingWithoutAnOpenDatabase)
{
    CTempDataFolder folder(false);
    CTableUserInfo users(folder.Data().Database());
    CADORecordset rs;
    EXPECT_FALSE(users.EnsureTable(true));
    EXPECT_FALSE(users.OpenSelect(rs, {}, 0, false, {0}));
    EXPECT_FALSE(rs.IsOpen());
}
