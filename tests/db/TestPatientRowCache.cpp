#include "CTempDataFolder.h"
#include "db/CADORecordset.h"
#include "db/CPatientRowCache.h"
#include "db/CTablePatient.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Enough patients for several pages, with a few names repeated so other orders have ties.
class PatientRowCache : public ::testing::Test
{
protected:
    static constexpr int kRows = 3 * CPatientRowCache::PageRows + 17;

    void SetUp() override
    {
        ASSERT_TRUE(CTablePatient(m_folder.Data().Database()).EnsureTable(true));
        QSqlDatabase db = m_folder.Data().Database().Connection();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO [Patient]([ID],[Name],[Sex],[CreateDate]) VALUES(?,?,?,?)"));
        for (int i = 0; i < kRows; ++i) {
            q.addBindValue(QStringLiteral("20240101%1").arg(i, 4, 10, QLatin1Char('0')));
            q.addBindValue(i % 7 == 0 ? QVariant()
                                      : QVariant(QStringLiteral("name %1").arg(i % 50, 2, 10, QLatin1Char('0'))));
            q.addBindValue(i % 3);
            q.addBindValue(QStringLiteral("2024-01-01 08:00:00"));
            ASSERT_TRUE(q.exec()) << qPrintable(q.lastError().text());
        }
        ASSERT_TRUE(db.commit());
    }

    // The IDs in the order a plain select gives them.
    QStringList Expected(const QString& order, const CSqlCondition& where = CSqlCondition())
    {
        CADORecordset rs(&m_folder.Data().Database());
        QString sql = QStringLiteral("Select [ID] From [Patient]");
        if (!where.IsEmpty())
            sql += QStringLiteral(" Where ") + where.Text();
        EXPECT_TRUE(rs.Open(sql + QStringLiteral(" Order By ") + order, where.Values()));
        QStringList ids;
        QString id;
        for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
            rs.GetFieldValue(0, id);
            ids << id;
        }
        return ids;
    }

    static QString IdAt(CPatientRowCache& cache, int row)
    {
        QString id;
        const CADORecordset* rs = cache.Row(row);
        if (rs)
            rs->GetFieldValue(0, id);
        return id;
    }

    CTempDataFolder m_folder;
};
} // namespace

TEST_F(PatientRowCache, EveryRowInEveryOrderOfReadingMatchesThePlainSelect)
{
    CPatientRowCache cache(m_folder.Data().Database());
    ASSERT_TRUE(cache.Open(CSqlCondition(), CTablePatient::FieldID, true));
    ASSERT_EQ(cache.RowCount(), kRows);
    const QStringList expected = Expected(QStringLiteral("[ID] DESC"));
    struct SWalk
    {
        const char* what;
        std::function<int(int)> row;
    } walks[] = {
        {"top to bottom", [](int i) { return i; }},
        {"bottom to top", [](int i) { return kRows - 1 - i; }},
        {"jumping about", [](int i) { return (i * 149) % kRows; }},
    };
    for (const SWalk& walk : walks) {
        SCOPED_TRACE(walk.what);
        ASSERT_TRUE(cache.Open(CSqlCondition(), CTablePatient::FieldID, true));
        for (int i = 0; i < kRows; ++i) {
            const int row = walk.row(i);
            ASSERT_EQ(IdAt(cache, row), expected[row]) << "row " << row;
        }
    }
    EXPECT_EQ(cache.Row(kRows), nullptr);
    EXPECT_EQ(cache.Row(-1), nullptr);
}

TEST_F(PatientRowCache, OtherOrdersAndConditions)
{
    struct SCase
    {
        const char* what;
        int field;
        bool descending;
        QString order;
        CSqlCondition where;
    } cases[] = {
        {"name up, ties newest first", CTablePatient::FieldName, false, "[Name] ASC, [ID] DESC", {}},
        {"name down", CTablePatient::FieldName, true, "[Name] DESC, [ID] DESC", {}},
        {"number up", CTablePatient::FieldID, false, "[ID] ASC", {}},
        {"with a condition", CTablePatient::FieldID, true, "[ID] DESC",
         CSqlCondition::Equals(QStringLiteral("Sex"), 1)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPatientRowCache cache(m_folder.Data().Database());
        ASSERT_TRUE(cache.Open(c.where, c.field, c.descending));
        const QStringList expected = Expected(c.order, c.where);
        ASSERT_EQ(cache.RowCount(), expected.size());
        for (int row = expected.size() - 1; row >= 0; row -= 3)
            ASSERT_EQ(IdAt(cache, row), expected[row]) << "row " << row;
        for (int row = 0; row < expected.size(); ++row)
            ASSERT_EQ(IdAt(cache, row), expected[row]) << "row " << row;
        // Found wherever it is, in any letter case.
        const int probe = static_cast<int>(expected.size()) * 2 / 3;
        EXPECT_EQ(cache.FindRow(expected[probe].toLower()), probe);
        EXPECT_EQ(cache.FindRow(QStringLiteral("nobody")), -1);
    }
}

TEST_F(PatientRowCache, RowsDeletedSinceTheCountAreNeverShown)
{
    CPatientRowCache cache(m_folder.Data().Database());
    ASSERT_TRUE(cache.Open(CSqlCondition(), CTablePatient::FieldID, true));
    ASSERT_NE(cache.Row(0), nullptr);
    ASSERT_TRUE(
        m_folder.Data().Database().Execute(QStringLiteral("DELETE FROM [Patient] WHERE [ID] < '202401010100'")));
    // Pages read after the delete hold only rows that still exist; rows past the shorter result
    // read as nothing.
    int blank = 0;
    for (int row = 0; row < kRows; ++row) {
        const QString id = IdAt(cache, row);
        if (id.isEmpty())
            ++blank;
        else
            ASSERT_GE(id, QStringLiteral("202401010100")) << "row " << row;
    }
    EXPECT_GT(blank, 0);
}
