/*
 * Checks that CPatientQuery turns the find dialog's fields into a condition where each typed text
 * matches only itself and the day range covers whole days. The fixture adds five patients with
 * fixed numbers, each saved while the clock reads its own created time. Their texts hold quotes,
 * percent signs, underscores, a backslash and mixed case. Ids runs a query's condition through
 * ListIdNames and keeps the part of each entry before the first dash, so results are compared as
 * patient numbers.
 */
#include "CTempDataFolder.h"
#include "base/CClock.h"
#include "db/CTablePatient.h"
#include "patients/CPatientQuery.h"

#include <gtest/gtest.h>

namespace {
// Patients whose texts hold what a query could mistake for SQL or wildcards.
class PatientQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct SRow
        {
            const char* id;
            const char* name;
            const char* phone;
            const char* doctor;
            QDateTime created;
        } rows[] = {
            {"20240301001", "O\"Brien", "100%", "Dr_Li", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
            {"20240304001", "OXBrien", "1000", "DrXLi", QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59))},
            {"20240305001", "Ann' OR '1'='1", "12_34", "Wang\\", QDateTime(QDate(2024, 3, 5), QTime(12, 0))},
            {"20240306001", "abc", "1234", "xyz", QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
            {"20240307001", "ABCD", "555", "Xyzzy", QDateTime(QDate(2024, 3, 7), QTime(8, 0))},
        };
        for (const SRow& row : rows) {
            m_now = row.created;
            // The clock is pointed at m_now before each Add, so each row gets its own created
            // time. The first two rows sit one second before and just after the boundaries of the
            // day the range test chooses.
            CClock::SetNowOverride([this] { return m_now; });
            CTablePatient p(m_folder.Data().Database());
            p.m_strID = QString::fromLatin1(row.id);
            p.m_strName = QString::fromLatin1(row.name);
            p.m_strPhone = QString::fromLatin1(row.phone);
            p.m_strDoctor = QString::fromLatin1(row.doctor);
            ASSERT_TRUE(p.Add());
        }
        // The clock is reset once all rows are in, so no test here runs on a pinned clock.
        CClock::Reset();
    }
    void TearDown() override { CClock::Reset(); }

    QStringList Ids(const CPatientQuery& query)
    {
        QStringList list;
        EXPECT_TRUE(CTablePatient(m_folder.Data().Database()).ListIdNames(query.Condition(), list));
        for (QString& entry : list)
            entry = entry.section(QLatin1Char('-'), 0, 0);
        return list;
    }

    CTempDataFolder m_folder;
    QDateTime m_now;
};
} // namespace

TEST_F(PatientQuery, TypedTextsMatchThemselvesOnly)
{
    struct SCase
    {
        const char* what;
        CPatientQuery query;
        QStringList expected;
    };
    // Builds a query from the four texts, with an empty QString for each field not asked about.
    const auto q = [](QString id, QString name, QString phone, QString doctor) {
        CPatientQuery query;
        query.m_strID = id;
        query.m_strName = name;
        query.m_strPhone = phone;
        query.m_strDoctor = doctor;
        return query;
    };
    // Results come newest number first, for example 20240307001 before 20240306001. "2_3" finds
    // 12_34 but not 1234, because the underscore matches only itself. A lone percent sign finds
    // nothing, because no text holds one.
    const SCase cases[] = {
        {"a double quote", q({}, QStringLiteral("O\"B"), {}, {}), {"20240301001"}},
        {"a percent sign is not a wildcard", q({}, {}, QStringLiteral("100%"), {}), {"20240301001"}},
        {"an underscore is not a wildcard", q({}, {}, {}, QStringLiteral("Dr_")), {"20240301001"}},
        {"an underscore in the middle", q({}, {}, QStringLiteral("2_3"), {}), {"20240305001"}},
        {"a single quote and SQL", q({}, QStringLiteral("' OR '1'='1"), {}, {}), {"20240305001"}},
        {"the escape character itself", q({}, {}, {}, QStringLiteral("g\\")), {"20240305001"}},
        {"a lone percent sign", q({}, QStringLiteral("%"), {}, {}), {}},
        {"letter case does not matter", q({}, QStringLiteral("abc"), {}, {}), {"20240307001", "20240306001"}},
        {"name and doctor together",
         q({}, QStringLiteral("abc"), {}, QStringLiteral("xyz")),
         {"20240307001", "20240306001"}},
        {"the number anywhere", q(QStringLiteral("0305"), {}, {}, {}), {"20240305001"}},
        {"blanks around are trimmed", q({}, QStringLiteral("  abcd "), {}, {}), {"20240307001"}},
    };
    for (const SCase& c : cases) {
        // The trace names the case, so a failure shows which text went wrong.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ids(c.query), c.expected);
    }
}

TEST_F(PatientQuery, TheDayRangeCoversExactlyTheChosenDays)
{
    CPatientQuery query;
    query.m_bDateQuery = true;
    // From and to are the same day. The patient at 23:59:59 the day before and the one at midnight
    // the day after are both left out.
    query.m_dtFrom = QDate(2024, 3, 5);
    query.m_dtTo = QDate(2024, 3, 5);
    // Not the last second of the day before, not midnight of the day after.
    EXPECT_EQ(Ids(query), (QStringList{"20240305001"}));

    query.m_dtFrom = QDate(2024, 3, 6);
    query.m_dtTo = QDate(2024, 3, 4);
    // Normalize swaps ends given in reverse, so from becomes the earlier day and the range covers
    // three days inclusive.
    query.Normalize();
    EXPECT_EQ(query.m_dtFrom, QDate(2024, 3, 4));
    EXPECT_EQ(Ids(query), (QStringList{"20240306001", "20240305001", "20240304001"}));

    // Together with a text: both must hold.
    query.m_strName = QStringLiteral("abc");
    // The date range and the name must both hold, which leaves only the one "abc" in range.
    EXPECT_EQ(Ids(query), (QStringList{"20240306001"}));
}

TEST(PatientQueryText, TermsAreBoundValuesInTheOrderOfTheDialog)
{
    CPatientQuery query;
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_TRUE(query.Condition().IsEmpty());
    query.m_strDoctor = QStringLiteral("xyz");
    query.m_strName = QStringLiteral("a\"b%");
    query.m_bDateQuery = true;
    query.m_dtFrom = query.m_dtTo = QDate(2024, 3, 5);
    EXPECT_FALSE(query.IsEmpty());
    const CSqlCondition where = query.Condition();
    ASSERT_TRUE(where.IsValid());
    // The name term comes before the doctor term even though the doctor was set first. Every text
    // is a bound LIKE value with a backslash escape, and the day is a half-open range.
    EXPECT_EQ(where.Text(), QStringLiteral("([Name] Like ? ESCAPE '\\') And ([Doctor] Like ? ESCAPE '\\') And "
                                           "([CreateDate] >= ? And [CreateDate] < ?)"));
    // The name gets a percent sign at each end and its own percent escaped with a backslash, while
    // the quote stays as typed because it is bound. The day runs from its midnight to the next
    // day's midnight.
    EXPECT_EQ(where.Values(),
              (QVariantList{QStringLiteral("%a\"b\\%%"), QStringLiteral("%xyz%"), QStringLiteral("2024-03-05 00:00:00"),
                            QStringLiteral("2024-03-06 00:00:00")}));
    // Blanks alone ask nothing.
    CPatientQuery blanks;
    blanks.m_strName = QStringLiteral("   ");
    // A name of blanks alone is trimmed to nothing, so the query is empty.
    EXPECT_TRUE(blanks.IsEmpty());
}
