/*
 * Tests the user-account table over a fresh data folder. A new database holds one administrator
 * account, and codes match without case and literally. Passwords are stored as argon2id hashes or
 * left empty, and are checked with PasswordMatches. Modify takes the code the row is stored under
 * plus a flag saying whether the password member is to be written. The last test uses a folder
 * without a usable database, where Exists reports true and GetDefaultAccount still fills both
 * outputs.
 */
#include "CTempDataFolder.h"
#include "db/CADORecordset.h"
#include "db/CTableUserInfo.h"

#include <gtest/gtest.h>

namespace {
class TableUserInfo : public ::testing::Test
{
protected:
    // EnsureTable runs first, so the count also works in tests that have not touched the table
    // yet. EXPECT is used because ASSERT cannot appear in a function returning int.
    int RowCount()
    {
        EXPECT_TRUE(CTableUserInfo(m_folder.Data().Database()).EnsureTable(true));
        CADORecordset rs(&m_folder.Data().Database());
        EXPECT_TRUE(rs.Open(QStringLiteral("Select [Code] From [UserInfo]")));
        return static_cast<int>(rs.GetRecordCount());
    }

    // Builds an unsaved record, returned by value, so each call gives an independent object.
    CTableUserInfo Account(const QString& code, const QString& name, const QString& password = QString(),
                           const QString& hint = QString())
    {
        CTableUserInfo user(m_folder.Data().Database());
        user.m_strCode = code;
        user.m_strName = name;
        user.m_strPassword = password;
        user.m_strHint = hint;
        return user;
    }

    CTempDataFolder m_folder;
};
} // namespace

TEST_F(TableUserInfo, NewDatabaseHasTheAdministrator)
{
    QString code, password;
    CTableUserInfo::GetDefaultAccount(m_folder.Data().Database(), code, password);
    EXPECT_EQ(code, QStringLiteral("Admin"));
    // Only the default password's length is checked.
    EXPECT_EQ(password.size(), 3);

    CTableUserInfo admin(m_folder.Data().Database());
    ASSERT_TRUE(admin.Load(QStringLiteral("admin"))) << "codes compare without regard to case";
    EXPECT_EQ(admin.m_strCode, QStringLiteral("Admin"));
    EXPECT_EQ(admin.m_strName, QStringLiteral("Adminstrator"));
    EXPECT_EQ(admin.m_nFlag, 1);
    EXPECT_TRUE(admin.m_strHint.isEmpty());
    // "$argon2id$" is the prefix of an argon2id hash in PHC string form, so the stored value is a
    // hash, not the password.
    EXPECT_TRUE(admin.m_strPassword.startsWith(QLatin1String("$argon2id$")));
    EXPECT_TRUE(PasswordMatches(password, admin.m_strPassword));
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(TableUserInfo, DefaultPasswordComesFromTheSetting)
{
    // The setting is changed before any account call in this test, and the administrator's stored
    // hash then matches "123".
    ASSERT_TRUE(m_folder.Data().Settings().Set(EParam::AdminDefaultPassword, QStringLiteral("123")));
    QString code, password;
    CTableUserInfo::GetDefaultAccount(m_folder.Data().Database(), code, password);
    EXPECT_EQ(password, QStringLiteral("123"));
    CTableUserInfo admin(m_folder.Data().Database());
    ASSERT_TRUE(admin.Load(QStringLiteral("Admin")));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("123"), admin.m_strPassword));
}

TEST_F(TableUserInfo, AddAndLoad)
{
    CTableUserInfo user =
        Account(QStringLiteral("nurse_1"), QStringLiteral("Nurse"), QStringLiteral("pw"), QStringLiteral("the usual"));
    ASSERT_TRUE(user.Add());
    CTableUserInfo loaded(m_folder.Data().Database());
    ASSERT_TRUE(loaded.Load(QStringLiteral("NURSE_1")));
    EXPECT_EQ(loaded.m_strCode, QStringLiteral("nurse_1"));
    EXPECT_EQ(loaded.m_strName, QStringLiteral("Nurse"));
    EXPECT_EQ(loaded.m_strHint, QStringLiteral("the usual"));
    EXPECT_EQ(loaded.m_nFlag, 0);
    // The stored password is a hash, so it is checked through PasswordMatches, not by comparing
    // with "pw".
    EXPECT_TRUE(PasswordMatches(QStringLiteral("pw"), loaded.m_strPassword));

    CTableUserInfo open = Account(QStringLiteral("open"), QStringLiteral("No password"));
    ASSERT_TRUE(open.Add());
    ASSERT_TRUE(loaded.Load(QStringLiteral("open")));
    EXPECT_TRUE(loaded.m_strPassword.isEmpty());
    // With no password stored, an empty input matches.
    EXPECT_TRUE(PasswordMatches(QString(), loaded.m_strPassword));
}

TEST_F(TableUserInfo, AddRefusals)
{
    EXPECT_EQ(RowCount(), 1);
    // Refused cases: no code, no name, a duplicate of "Admin" differing only in case, and a
    // 51-character code.
    const CTableUserInfo cases[] = {
        Account(QString(), QStringLiteral("No code")),
        Account(QStringLiteral("nocode"), QString()),
        Account(QStringLiteral("ADMIN"), QStringLiteral("Duplicate in other case")),
        Account(QString(51, QLatin1Char('c')), QStringLiteral("Code too long")),
    };
    for (CTableUserInfo user : cases)
        EXPECT_FALSE(user.Add()) << user.m_strCode.toStdString();
    // The count is still 1, so none of the refused adds wrote a row.
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(TableUserInfo, Exists)
{
    ASSERT_TRUE(Account(QStringLiteral("bob"), QStringLiteral("Bob")).Add());
    struct SCase
    {
        QString code;
        bool exists;
    } cases[] = {
        {"bob", true},     {"BOB", true},          {"Admin", true},          {"", true},
        {"nobody", false}, {"' OR '1'='1", false}, {"\" OR \"\"=\"", false}, {"b%", false},
        {"b_b", false},
    };
    for (const SCase& c : cases) {
        CTableUserInfo user(m_folder.Data().Database());
        user.m_strCode = c.code;
        EXPECT_EQ(user.Exists(), c.exists) << c.code.toStdString();
    }
}

TEST_F(TableUserInfo, ModifyKeepsOrChangesThePassword)
{
    ASSERT_TRUE(Account(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("old")).Add());
    CTableUserInfo bob(m_folder.Data().Database());
    ASSERT_TRUE(bob.Load(QStringLiteral("bob")));
    const QString stored = bob.m_strPassword;

    // Without a password change the stored hash stays, whatever the member holds.
    bob.m_strPassword = QStringLiteral("something else");
    bob.m_strName = QStringLiteral("Robert");
    bob.m_strHint = QString();
    // With the flag false, the stored hash stays as it was.
    ASSERT_TRUE(bob.Modify(QStringLiteral("bob"), false));
    CTableUserInfo loaded(m_folder.Data().Database());
    ASSERT_TRUE(loaded.Load(QStringLiteral("bob")));
    EXPECT_EQ(loaded.m_strPassword, stored);
    EXPECT_EQ(loaded.m_strName, QStringLiteral("Robert"));

    // An empty name keeps the stored one.
    bob.m_strName.clear();
    bob.m_strPassword = QStringLiteral("new");
    // With the flag true, the member's plain text is hashed and replaces the old hash.
    ASSERT_TRUE(bob.Modify(QStringLiteral("bob"), true));
    ASSERT_TRUE(loaded.Load(QStringLiteral("bob")));
    EXPECT_EQ(loaded.m_strName, QStringLiteral("Robert"));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("new"), loaded.m_strPassword));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("old"), loaded.m_strPassword));

    // An emptied password is stored as NULL: only an empty password matches then.
    bob.m_strPassword.clear();
    ASSERT_TRUE(bob.Modify(QStringLiteral("bob"), true));
    ASSERT_TRUE(loaded.Load(QStringLiteral("bob")));
    EXPECT_TRUE(loaded.m_strPassword.isEmpty());
    EXPECT_TRUE(PasswordMatches(QString(), loaded.m_strPassword));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("new"), loaded.m_strPassword));
    CADORecordset rs(&m_folder.Data().Database());
    // A bound parameter selects bob's row, and the count shows the column is really NULL, not an
    // empty string.
    ASSERT_TRUE(rs.Open(QStringLiteral("Select Count(*) From [UserInfo] Where [Password] Is Null And [Code]=?"),
                        {QStringLiteral("bob")}));
    int nulls = 0;
    rs.GetFieldValue(0, nulls);
    EXPECT_EQ(nulls, 1);
}

TEST_F(TableUserInfo, ModifyChangesTheCode)
{
    ASSERT_TRUE(Account(QStringLiteral("bob"), QStringLiteral("Bob")).Add());
    ASSERT_TRUE(Account(QStringLiteral("carol"), QStringLiteral("Carol")).Add());
    CTableUserInfo bob(m_folder.Data().Database());
    ASSERT_TRUE(bob.Load(QStringLiteral("bob")));

    bob.m_strCode = QStringLiteral("carol"); // taken
    // A new code already used by another account is refused.
    EXPECT_FALSE(bob.Modify(QStringLiteral("bob"), false));
    bob.m_strCode = QStringLiteral("robert");
    // An old code that matches no row, or an empty old code, makes Modify fail.
    EXPECT_FALSE(bob.Modify(QStringLiteral("nobody"), false));
    EXPECT_FALSE(bob.Modify(QString(), false));
    // The old code matches without case, so "BOB" finds the row stored as "bob".
    ASSERT_TRUE(bob.Modify(QStringLiteral("BOB"), false));

    CTableUserInfo loaded(m_folder.Data().Database());
    EXPECT_FALSE(loaded.Load(QStringLiteral("bob")));
    ASSERT_TRUE(loaded.Load(QStringLiteral("robert")));
    // Only the code changed; the name stays "Bob", as loaded before.
    EXPECT_EQ(loaded.m_strName, QStringLiteral("Bob"));
    ASSERT_TRUE(loaded.Load(QStringLiteral("carol")));
    EXPECT_EQ(loaded.m_strName, QStringLiteral("Carol"));
    EXPECT_EQ(RowCount(), 3);
}

TEST_F(TableUserInfo, Delete)
{
    ASSERT_TRUE(Account(QStringLiteral("bob"), QStringLiteral("Bob")).Add());
    // The administrator cannot be deleted under any spelling of its code.
    EXPECT_FALSE(CTableUserInfo(m_folder.Data().Database()).Delete(QStringLiteral("Admin")));
    EXPECT_FALSE(CTableUserInfo(m_folder.Data().Database()).Delete(QStringLiteral("admin")));
    // An absent code, including the quoted one, counts as success; an empty code fails.
    EXPECT_TRUE(CTableUserInfo(m_folder.Data().Database()).Delete(QStringLiteral("nobody")));
    EXPECT_TRUE(CTableUserInfo(m_folder.Data().Database()).Delete(QStringLiteral("' OR '1'='1")));
    EXPECT_FALSE(CTableUserInfo(m_folder.Data().Database()).Delete(QString()));
    // Two rows remain: Admin and bob.
    EXPECT_EQ(RowCount(), 2);

    CTableUserInfo bob(m_folder.Data().Database()); // the record's own code when none is given
    bob.m_strCode = QStringLiteral("BOB");
    EXPECT_TRUE(bob.Delete());
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(CTableUserInfo(m_folder.Data().Database()).Load(QStringLiteral("Admin")));
}

TEST_F(TableUserInfo, DeleteReportsAFailedQuery)
{
    ASSERT_TRUE(CTableUserInfo(m_folder.Data().Database()).Load(QStringLiteral("Admin")));
    // The table disappears behind the program's back: a failure, not "nothing to delete".
    ASSERT_TRUE(m_folder.Data().Database().Execute(QStringLiteral("DROP TABLE [UserInfo]")));
    // Delete returns false when the query fails, rather than treating it as nothing to delete.
    EXPECT_FALSE(CTableUserInfo(m_folder.Data().Database()).Delete(QStringLiteral("bob")));
}

TEST_F(TableUserInfo, HostileCodesRoundTrip)
{
    const QString codes[] = {
        QStringLiteral("a\"b"), QStringLiteral("o'neil"), QStringLiteral("x'); DROP TABLE UserInfo; --"),
        QStringLiteral("100%"), QStringLiteral("a_b"),    QStringLiteral("back\\slash"),
    };
    for (const QString& code : codes)
        ASSERT_TRUE(Account(code, QStringLiteral("Name ") + code, code).Add()) << code.toStdString();
    EXPECT_EQ(RowCount(), 1 + static_cast<int>(std::size(codes)));
    for (const QString& code : codes) {
        CTableUserInfo loaded(m_folder.Data().Database());
        ASSERT_TRUE(loaded.Load(code)) << code.toStdString();
        EXPECT_EQ(loaded.m_strCode, code);
        EXPECT_EQ(loaded.m_strName, QStringLiteral("Name ") + code);
        EXPECT_TRUE(PasswordMatches(code, loaded.m_strPassword));
    }
    // Wildcards are literal: "a_b" exists, "axb" does not.
    CTableUserInfo other(m_folder.Data().Database());
    other.m_strCode = QStringLiteral("axb");
    EXPECT_FALSE(other.Exists());
}

TEST_F(TableUserInfo, LegacyDigestIsAcceptedAndCanBeReplaced)
{
    // A row written by the earlier program: bare MD5 of "888".
    ASSERT_TRUE(CTableUserInfo(m_folder.Data().Database()).EnsureTable(true));
    ASSERT_TRUE(m_folder.Data().Database().Execute(
        QStringLiteral("INSERT INTO [UserInfo]([Code],[Name],[Password],[Flag]) VALUES(?,?,?,0)"),
        {QStringLiteral("old"), QStringLiteral("Old"), QStringLiteral("0a113ef6b61820daa5611c870ed8d5ee")}));
    CTableUserInfo user(m_folder.Data().Database());
    ASSERT_TRUE(user.Load(QStringLiteral("old")));
    // PasswordIsLegacy recognizes the stored value as the old digest format, and PasswordMatches
    // still accepts it.
    ASSERT_TRUE(PasswordIsLegacy(user.m_strPassword));
    ASSERT_TRUE(PasswordMatches(QStringLiteral("888"), user.m_strPassword));

    // What the login does after that successful check.
    user.m_strPassword = QStringLiteral("888");
    // Modify with the flag true rehashes the plain text into the current format, so after a reload
    // the value is no longer legacy.
    ASSERT_TRUE(user.Modify(user.m_strCode, true));
    ASSERT_TRUE(user.Load(QStringLiteral("old")));
    EXPECT_FALSE(PasswordIsLegacy(user.m_strPassword));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("888"), user.m_strPassword));
}

TEST(TableUserInfoClosed, EveryOperationFailsWithoutADatabase)
{
    CTempDataFolder folder(false);
    CTableUserInfo user(folder.Data().Database());
    user.m_strCode = QStringLiteral("bob");
    user.m_strName = QStringLiteral("Bob");
    // Without a database, Exists reports true, while every write or load below returns false.
    EXPECT_TRUE(user.Exists());
    EXPECT_FALSE(user.Load(QStringLiteral("Admin")));
    EXPECT_FALSE(user.Add());
    EXPECT_FALSE(user.Modify(QStringLiteral("bob"), true));
    EXPECT_FALSE(user.Delete(QStringLiteral("bob")));
    QString code, password;
    CTableUserInfo::GetDefaultAccount(folder.Data().Database(), code, password);
    // GetDefaultAccount still fills code and password, even with no database to read.
    EXPECT_EQ(code, QStringLiteral("Admin"));
    EXPECT_EQ(password.size(), 3);
}
