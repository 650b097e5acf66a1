// Speed of the patient table on a large database: the per-photo lookups must stay well under a
// millisecond (they use the indexes), and the patient list's select is compared with the sqlite3
// command-line tool running the same statement on the same file.
#include "app/CMainData.h"
#include "base/CClock.h"
#include "db/CADORecordset.h"
#include "db/CSqliteStatement.h"
#include "db/CTablePatient.h"
#include "db/IDbBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// This is the date of the newest patients: IdOf puts index 99999 on this day, and main pins the
// clock to this day at 15:00.
const QDate kToday(2024, 1, 31);
// The patients-per-day count sets both the ID dates in IdOf and the first CreateDate in Fill.
constexpr int kPerDay = 100;
// The devices are cam0 to cam9, and only the even ones get a display name in Fill.
constexpr int kDevices = 10;

// Sorts a copy and takes the middle element, which is the upper of the two middle values for an
// even count, so {1, 2, 3, 4} gives 3; an empty vector gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The fastest run: on a shared machine the others mostly measure the neighbours.
double Best(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Runs `f` `count` times and returns the median time of one run in microseconds.
double TimeUs(int count, const std::function<void(int)>& f)
{
    std::vector<double> times;
    times.reserve(count);
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        f(i);
        // Each run is timed on its own, and i is passed to f so callers can vary the key from run
        // to run.
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    return Median(times);
}

// One line per goal: "name: figure (goal < bound) ok" or "... MISSED".
void Goal(const char* name, double figure, const char* unit, double bound)
{
    // A figure is "ok" only when it is strictly below the bound; a figure equal to the bound is
    // reported as MISSED.
    std::printf("%s: %.2f %s (goal < %.2f %s) %s\n", name, figure, unit, bound, unit, figure < bound ? "ok" : "MISSED");
}

// Turns an index into a date plus a three-digit number: index 99999 gives 20240131100, and index 0
// gives the date 999 days earlier with 001.
QString IdOf(int index)
{
    // kPerDay patients a day, the last of them on kToday.
    const int days = index / kPerDay;
    // 99999 / kPerDay is 999, so the date offset does not depend on the row count, and indexes
    // above 99999 get dates after kToday.
    const QDate day = kToday.addDays(days - (99999 / kPerDay));
    return day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(index % kPerDay + 1, 3, 10, QLatin1Char('0'));
}

// Creates the table, names the even devices and inserts rows patients in one transaction; the
// fixed seed gives the same values on every run, and a failed insert or commit returns false.
bool Fill(CMainData& data, int rows)
{
    if (!CTablePatient(data.Database()).EnsureTable(true))
        return false;
    for (int d = 0; d < kDevices; ++d) {
        // Only cam0, cam2, ..., cam8 get the display name "Chair d", while the odd devices are
        // known only by their codes.
        if (d % 2 == 0)
            data.DeviceNames().Set(QStringLiteral("cam%1").arg(d), QStringLiteral("Chair %1").arg(d), false);
    }
    QSqlDatabase db = data.Database().Connection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO [Patient]([ID],[Doctor],[Name],[Sex],[Age],[Married],[Phone],[Company],"
                             "[Address],[Complaint],[MedicalImage],[ModfiyDate],[CreateDate],[BindDevice]) "
                             "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    QRandomGenerator random(42);
    // CreateDate starts rows / kPerDay days before kToday at 08:00 and moves on 10 minutes per
    // row: with 100 000 rows it starts 1000 days back, and row 1 is at 08:10.
    const QDateTime start(kToday.addDays(-(rows / kPerDay)), QTime(8, 0));
    for (int i = 0; i < rows; ++i) {
        const QString created = start.addSecs(i * 600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString bind;
        // Only every 997th row (0, 997, 1994, ...) is bound to a device, which is 101 rows out of
        // 100 000, so the device look-ups search a sparse column.
        if (i % 997 == 0) {
            const int d = random.bounded(kDevices);
            // An even device is stored by its display name and an odd one by its code; rows with
            // no device get NULL, not an empty string.
            bind = d % 2 == 0 ? QStringLiteral("Chair %1").arg(d) : QStringLiteral("cam%1").arg(d);
        }
        const QVariantList values = {
            IdOf(i),
            QStringLiteral("Dr. %1").arg(random.bounded(20)),
            QStringLiteral("Patient %1 %2").arg(i).arg(random.bounded(100000)),
            random.bounded(3),
            random.bounded(90),
            random.bounded(3),
            QStringLiteral("+86 138 %1").arg(random.bounded(100000000), 8, 10, QLatin1Char('0')),
            QStringLiteral("Company %1").arg(random.bounded(500)),
            QStringLiteral("%1 Long Street, District %2, Some City").arg(random.bounded(999)).arg(random.bounded(30)),
            QStringLiteral("Tooth ache on the lower left side for %1 days.").arg(random.bounded(30)),
            QStringLiteral("%1_0001.jpg,%1_0002.jpg,").arg(IdOf(i)),
            created,
            created,
            bind.isEmpty() ? QVariant() : QVariant(bind),
        };
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return false;
    }
    if (!db.commit())
        return false;
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return true;
}

// Prints SQLite's plan for the statement after the backend's translation, joining the detail
// column (column 3 of EXPLAIN QUERY PLAN) of each step; the parameters only fill placeholders.
void PrintPlan(CMainData& data, const char* what, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(data.Database().Connection());
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + data.Database().Backend().Translate(sql));
    for (const QVariant& v : params)
        q.addBindValue(v);
    q.exec();
    QStringList steps;
    while (q.next())
        steps << q.value(3).toString();
    std::printf("  plan %-22s %s\n", what, qUtf8Printable(steps.join(QStringLiteral("; "))));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric or small row count becomes 1000, and a missing one 100 000; runs are at least
    // 1 and default to 9.
    const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    // The sqlite3 tool is the reference for the list select, so without it nothing is measured and
    // the exit code is 2.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::fprintf(stderr, "sqlite3 command-line tool not found (package sqlite3)\n");
        return 2;
    }
    // The database lives in a temporary folder that is removed when dir goes out of scope at the
    // end of main.
    QTemporaryDir dir;
    CMainData data(dir.path());
    if (!data.OpenDatabase()) {
        std::fprintf(stderr, "cannot open the database: %s\n", qUtf8Printable(data.GetOpenError()));
        return 1;
    }
    // Every CClock reading now gives kToday at 15:00, the same day the newest IDs from IdOf carry.
    CClock::SetNowOverride([] { return QDateTime(kToday, QTime(15, 0)); });

    QElapsedTimer timer;
    timer.start();
    if (!Fill(data, rows)) {
        std::fprintf(stderr, "filling the table failed\n");
        return 1;
    }
    std::printf("patient table: %d rows, filled in %.1f s\n", rows, timer.elapsed() / 1000.0);

    // The patient list: 12 columns ordered by ID descending, every cell read as text.
    CTablePatient table(data.Database());
    // Built with the same arguments as the OpenSelect call below, so the step, driver and CLI
    // timings all read the rows the list reads.
    const QString select = data.Database().Backend().Translate(
        table.BuildSelect(CSqlCondition(), CTablePatient::FieldID, true, CTablePatient::ListFields()));
    std::vector<double> open, openRead, cli, driver, sqlite;
    qint64 cells = 0;
    for (int r = 0; r < runs; ++r) {
        CADORecordset rs;
        timer.start();
        // open holds the time of OpenSelect alone; openRead, measured from the same timer start,
        // also includes reading every cell as text.
        table.OpenSelect(rs, CSqlCondition(), CTablePatient::FieldID, true, CTablePatient::ListFields());
        open.push_back(timer.nsecsElapsed() / 1e6);
        QString text;
        for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
            for (int k = 0; k < rs.GetFieldCount(); ++k) {
                rs.GetFieldValue(k, text);
                // The text lengths are added to cells so the reads have a use, and main returns 1
                // if cells stays 0.
                cells += text.size();
            }
        }
        openRead.push_back(timer.nsecsElapsed() / 1e6);

        // The floor set by SQLite itself on this connection: the same rows stepped through, values dropped.
        timer.start();
        {
            // Steps a raw SQLite statement on the handle of the same connection; if Prepare fails,
            // this run records almost no time.
            CSqliteStatement st(CSqliteStatement::HandleOf(data.Database().Connection()));
            if (st.Prepare(select)) {
                while (st.Step() == CSqliteStatement::Row) {
                    for (int k = 0; k < 12; ++k)
                        cells += st.Int64(k) != 0 ? 1 : 0;
                }
            }
        }
        sqlite.push_back(timer.nsecsElapsed() / 1e6);

        // The floor set by Qt's SQLite driver: the same rows fetched and dropped.
        timer.start();
        {
            QSqlQuery raw(data.Database().Connection());
            // Forward-only mode keeps the driver from holding rows for moving backwards, so this
            // measures fetching alone.
            raw.setForwardOnly(true);
            raw.exec(select);
            while (raw.next()) {
                for (int k = 0; k < 12; ++k)
                    cells += raw.value(k).isNull() ? 0 : 1;
            }
        }
        driver.push_back(timer.nsecsElapsed() / 1e6);

        QProcess process;
        // The CLI's output is thrown away, so the time covers starting the process and running the
        // select.
        process.setStandardOutputFile(QProcess::nullDevice());
        timer.start();
        process.start(sqlite3, {data.Folders().DatabasePath(), select});
        // -1 waits with no timeout.
        process.waitForFinished(-1);
        cli.push_back(timer.nsecsElapsed() / 1e6);
        // A failing sqlite3 only prints its error, and its time still goes into cli.
        if (process.exitCode() != 0)
            std::fprintf(stderr, "sqlite3 failed: %s\n", process.readAllStandardError().constData());
    }
    std::printf("patient list select:      %s\n", qUtf8Printable(select));
    std::printf("                           median     best of %d\n", runs);
    std::printf("  OpenSelect              %8.1f ms %8.1f ms\n", Median(open), Best(open));
    std::printf("  OpenSelect + read all   %8.1f ms %8.1f ms\n", Median(openRead), Best(openRead));
    std::printf("  Qt driver fetch only    %8.1f ms %8.1f ms\n", Median(driver), Best(driver));
    std::printf("  SQLite step only        %8.1f ms %8.1f ms\n", Median(sqlite), Best(sqlite));
    std::printf("  sqlite3 CLI             %8.1f ms %8.1f ms\n", Median(cli), Best(cli));
    // The medians and the best runs are divided separately; the goal below uses only the medians.
    std::printf("  ratio (open+read / CLI) %8.2f    %8.2f     (goal <= 1.5)\n", Median(openRead) / Median(cli),
                Best(openRead) / Best(cli));
    // These are the plans of the look-ups timed below; the parameter values only need to fit the
    // placeholders.
    PrintPlan(data, "MakeNewId",
              QStringLiteral("Select Max(CAST(substr([ID], 9) AS INTEGER)) From [Patient] Where [ID] >= ? And [ID] < ? "
                             "And length([ID]) <= ?"),
              {QStringLiteral("20240131"), QStringLiteral("20240132"), 17});
    PrintPlan(
        data, "LoadLatestByDevice",
        QStringLiteral("Select TOP 1 * From [Patient] Where [BindDevice]=? Order By [CreateDate] DESC, rowid DESC"),
        {QStringLiteral("cam1")});
    PrintPlan(data, "Load", QStringLiteral("Select * From [Patient] Where [ID]=?"), {QStringLiteral("x")});

    QString newId;
    // Runs 1000 calls and takes the median per call in microseconds; the last ID is printed to
    // show the date prefix under the pinned clock.
    const double makeNewId = TimeUs(1000, [&](int) { newId = CTablePatient(data.Database()).MakeNewId(); });
    std::printf("MakeNewId                 %8.1f us  (-> %s)\n", makeNewId, qUtf8Printable(newId));

    int found = 0;
    const double latestByKey = TimeUs(1000, [&](int i) {
        CTablePatient p(data.Database());
        // % binds tighter than |, so (i % 10) | 1 gives only odd devices: i = 4 gives cam5.
        found += p.LoadLatestByDevice(CTablePatient::EBindKind::Key, QStringLiteral("cam%1").arg(i % kDevices | 1));
    });
    std::printf("LoadLatestByDevice (key)  %8.1f us  (%d of 1000 found)\n", latestByKey, found);
    found = 0;
    const double latestByCode = TimeUs(1000, [&](int i) {
        CTablePatient p(data.Database());
        // Cycles through all ten codes, cam0 to cam9, even ones included.
        found += p.LoadLatestByDevice(CTablePatient::EBindKind::DeviceCode, QStringLiteral("cam%1").arg(i % kDevices));
    });
    std::printf("LoadLatestByDevice (code) %8.1f us  (%d of 1000 found)\n", latestByCode, found);

    QRandomGenerator random(7);
    found = 0;
    const double load = TimeUs(1000, [&](int) {
        CTablePatient p(data.Database());
        // A fixed seed picks 1000 indexes below rows, so every ID looked up is one that Fill
        // inserted.
        found += p.Load(IdOf(random.bounded(rows)));
    });
    std::printf("Load by ID                %8.1f us  (%d of 1000 found)\n", load, found);

    std::vector<double> listAll, listWhere;
    for (int r = 0; r < runs; ++r) {
        QStringList list;
        timer.start();
        // std::nullopt and an empty condition are timed separately; both must return one entry per
        // row, or the counts are printed to stderr.
        CTablePatient(data.Database()).ListIdNames(std::nullopt, list);
        listAll.push_back(timer.nsecsElapsed() / 1e6);
        QStringList list2;
        timer.start();
        CTablePatient(data.Database()).ListIdNames(CSqlCondition(), list2);
        listWhere.push_back(timer.nsecsElapsed() / 1e6);
        if (list.size() != rows || list2.size() != rows)
            std::fprintf(stderr, "ListIdNames returned %lld / %lld rows\n", static_cast<long long>(list.size()),
                         static_cast<long long>(list2.size()));
    }
    std::printf("ListIdNames, all rows     %8.1f ms  (by CreateDate; %.1f ms with an empty condition)\n",
                Median(listAll), Median(listWhere));

    // The list's select as the patient page's benchmark holds it (medians), and the per-photo
    // look-ups, which must stay well under a millisecond on their indexes.
    Goal("patient list select and read vs sqlite3", Median(openRead) / Median(cli), "x", 1.5);
    Goal("MakeNewId", makeNewId, "us", 1000);
    Goal("LoadLatestByDevice (key)", latestByKey, "us", 1000);
    Goal("LoadLatestByDevice (code)", latestByCode, "us", 1000);
    Goal("Load by ID", load, "us", 1000);

    // The exit code is 0 only if some cell was read; a MISSED goal does not change it.
    return cells > 0 ? 0 : 1;
}
