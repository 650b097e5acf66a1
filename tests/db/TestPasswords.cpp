#include "db/CTableBase.h"

#include <gtest/gtest.h>

namespace {
// MD5 digests as the earlier program stored them.
const QString kMd5Of888 = QStringLiteral("0a113ef6b61820daa5611c870ed8d5ee");
const QString kMd5OfChinese = QStringLiteral("a8105204604a0b11e916f3879aae3b0b"); // 密码 in UTF-8
} // namespace

TEST(Passwords, DigestIsSaltedArgon2idAndEmptyForEmpty)
{
    EXPECT_TRUE(PasswordDigest(QString()).isEmpty());
    const QString a = PasswordDigest(QStringLiteral("888"));
    const QString b = PasswordDigest(QStringLiteral("888"));
    EXPECT_TRUE(a.startsWith(QLatin1String("$argon2id$"))) << a.toStdString();
    EXPECT_NE(a, b) << "each digest has its own salt";
    EXPECT_LE(a.size(), 128) << "must fit the Password column";
    EXPECT_FALSE(a.contains(QLatin1String("888")));
}

TEST(Passwords, Matches)
{
    const QString hash888 = PasswordDigest(QStringLiteral("888"));
    const QString hashChinese = PasswordDigest(QStringLiteral("密码"));
    struct SCase
    {
        const char* name;
        QString typed;
        QString stored;
        bool match;
    } cases[] = {
        {"empty matches empty", QString(), QString(), true},
        {"typed against no password", QStringLiteral("888"), QString(), false},
        {"empty against a hash", QString(), hash888, false},
        {"right password", QStringLiteral("888"), hash888, true},
        {"wrong password", QStringLiteral("889"), hash888, false},
        {"non-ASCII password", QStringLiteral("密码"), hashChinese, true},
        {"legacy MD5", QStringLiteral("888"), kMd5Of888, true},
        {"legacy MD5 in capitals", QStringLiteral("888"), kMd5Of888.toUpper(), true},
        {"legacy MD5, wrong password", QStringLiteral("88"), kMd5Of888, false},
        {"legacy MD5 of UTF-8 text", QStringLiteral("密码"), kMd5OfChinese, true},
        {"the MD5 text itself is not the password", kMd5Of888, kMd5Of888, false},
        {"stored clear text never matches", QStringLiteral("secret"), QStringLiteral("secret"), false},
        {"a broken hash", QStringLiteral("888"), hash888.left(40), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(PasswordMatches(c.typed, c.stored), c.match) << c.name;
}

TEST(Passwords, IsLegacy)
{
    struct SCase
    {
        QString stored;
        bool legacy;
    } cases[] = {
        {kMd5Of888, true},
        {kMd5Of888.toUpper(), true},
        {kMd5Of888.left(31), false},
        {kMd5Of888 + QLatin1Char('0'), false},
        {kMd5Of888.left(31) + QLatin1Char('g'), false},
        {QString(), false},
        {PasswordDigest(QStringLiteral("888")), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(PasswordIsLegacy(c.stored), c.legacy) << c.stored.toStdString();
}
