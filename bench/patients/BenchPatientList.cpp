// The patient page on a large practice: opening it must show the first screen of rows at once,
// a jump to the last row must not pause, and reading the whole list through the page's rows
// must stay close to what the sqlite3 tool needs for the same query in the same run.
#include "app/CMainData.h"
#include "base/CClock.h"
#include "db/CTablePatient.h"
#include "db/IDbBackend.h"
#include "patients/CPatientListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The fixed day the filled rows end on, and the day the clock override in main reports as today,
// so every run builds and shows the same dates.
const QDate kToday(2024, 1, 31);
// Patients per day: the fill gives each day 100 rows, numbered 001 to 100 in their IDs.
constexpr int kPerDay = 100;

// Takes the vector by value, so sorting leaves the caller's samples alone; for an even count it
// returns the upper middle value, and 0 when empty. Example: {4, 1, 3, 2} sorts to {1, 2, 3, 4},
// index 2, result 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Creates the patient table, then inserts `rows` generated patients with one prepared statement;
// returns false at the first step that fails.
bool Fill(CMainData& data, int rows)
{
    if (!CTablePatient(data.Database()).EnsureTable(true))
        return false;
    QSqlDatabase db = data.Database().Connection();
    // One transaction around all inserts, so the rows are written by the single commit below
    // instead of one by one.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO [Patient]([ID],[Doctor],[Name],[Sex],[Age],[Married],[Phone],[Company],"
                             "[Address],[MedicalImage],[ModfiyDate],[CreateDate],[BindDevice],[Folder]) "
                             "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // A fixed seed, so doctors, ages, phones and addresses come out the same in every run.
    QRandomGenerator random(42);
    // Creation times start rows/100 days before today at 08:00 and each row is 600 s (10 minutes)
    // after the previous.
    const QDateTime start(kToday.addDays(-(rows / kPerDay)), QTime(8, 0));
    for (int i = 0; i < rows; ++i) {
        // Rows go 100 to a day and the last group lands on today. Example, rows = 100000: (rows -
        // 1) / 100 = 999, so row 0 is 999 days back and row 99999 is today.
        const QDate day = kToday.addDays(i / kPerDay - (rows - 1) / kPerDay);
        // The ID is the day as yyyyMMdd plus the row's three-digit place in its day: row 250 is
        // the 51st of its day and ends in "051".
        const QString id = day.toString(QStringLiteral("yyyyMMdd")) +
                           QStringLiteral("%1").arg(i % kPerDay + 1, 3, 10, QLatin1Char('0'));
        const QString created = start.addSecs(i * 600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString name = QStringLiteral("Patient %1").arg(i);
        // Values in the order of the INSERT's column list, since they are bound by position; only
        // every 997th row gets a BindDevice, the rest are null.
        const QVariantList values = {
            id,
            QStringLiteral("Dr. %1").arg(random.bounded(20)),
            name,
            random.bounded(3),
            random.bounded(90),
            random.bounded(3),
            QStringLiteral("+86 138 %1").arg(random.bounded(100000000), 8, 10, QLatin1Char('0')),
            QStringLiteral("Company %1").arg(random.bounded(500)),
            QStringLiteral("%1 Long Street, District %2, Some City").arg(random.bounded(999)).arg(random.bounded(30)),
            QStringLiteral("%1_0001.jpg,").arg(id),
            created,
            created,
            i % 997 == 0 ? QVariant(QStringLiteral("Chair %1").arg(i % 5)) : QVariant(),
            name,
        };
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return false;
    }
    if (!db.commit())
        return false;
    // Folds the write-ahead log into the database file and empties it before timing starts; the
    // result is not checked.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return true;
}

// Prints one goal line; "ok" only when the figure is strictly below the bound, so a figure equal
// to it is MISSED.
void Goal(const char* name, double figure, const char* unit, double bound)
{
    std::printf("%s: %.2f %s (goal %s %.2f %s) %s\n", name, figure, unit, "<", bound, unit,
                figure < bound ? "ok" : "MISSED");
}

// Paints what the list shows now, as the screen would.
void Paint(QTableView* table)
{
    table->viewport()->grab();
}
} // namespace

// Arguments: the row count (at least 1000, default 100000) and the run count (at least 1, default
// 9); atoi gives 0 for text, which the clamps raise to those minimums.
int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so the benchmark runs without a display, unless the
    // environment chooses one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    // The comparison needs the sqlite3 tool on PATH; without it the run stops with exit code 2
    // before touching any database.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::fprintf(stderr, "sqlite3 command-line tool not found (package sqlite3)\n");
        return 2;
    }
    QTemporaryDir dir;
    CMainData data(dir.path());
    if (!data.OpenDatabase()) {
        std::fprintf(stderr, "cannot open the database: %s\n", qUtf8Printable(data.GetOpenError()));
        return 1;
    }
    // Pins "now" to 15:00 on the last filled day, after the fill's dates are fixed by kToday.
    CClock::SetNowOverride([] { return QDateTime(kToday, QTime(15, 0)); });
    QElapsedTimer timer;
    timer.start();
    if (!Fill(data, rows)) {
        std::fprintf(stderr, "filling the table failed\n");
        return 1;
    }
    std::printf("patient page: %d patients, filled in %.1f s, %d runs, medians\n", rows, timer.elapsed() / 1000.0,
                runs);

    CPatientListView view(data.Settings(),
                          CDialogPatient::SPieces{data.Database(), data.Folders(), data.Cameras(), data.Photos(),
                                                  data.Http(), data.TrashRecords(), data.LastAction()});
    view.Create();
    view.resize(1280, 760);
    view.show();
    QTableView* table = view.GetReportControl();
    // Lets the shown window settle before the first timing, so layout work is not counted as
    // opening.
    QApplication::processEvents();

    std::vector<double> first, last, whole, cli;
    qint64 chars = 0;
    int visible = 0;
    for (int r = 0; r < runs; ++r) {
        // Opened: the count and the rows of the first screen, painted.
        timer.start();
        view.Refresh();
        Paint(table);
        first.push_back(timer.nsecsElapsed() / 1e6);
        // Rows on screen: the row under the viewport's last pixel line plus one; rowAt gives -1
        // where no row is, which counts as 0.
        visible = table->rowAt(table->viewport()->height() - 1) + 1;

        timer.start();
        table->scrollToBottom();
        Paint(table);
        last.push_back(timer.nsecsElapsed() / 1e6);

        // Every cell of every row, as the list shows them.
        view.Refresh();
        // The timer starts after the Refresh above, so only reading the cells is timed.
        timer.start();
        const int count = view.GetRowCount();
        for (int row = 0; row < count; ++row) {
            // Summing text sizes into chars uses every read, and chars decides the exit code at
            // the end.
            for (int item = 0; item < CPatientRows::ColCount; ++item)
                chars += view.Rows().GetItemText(row, item).size();
        }
        whole.push_back(timer.nsecsElapsed() / 1e6);

        // The same query in the sqlite3 tool, rows written to nowhere.
        const QString select = data.Database().Backend().Translate(
            CTablePatient(data.Database())
                .BuildSelect(CSqlCondition(), CTablePatient::FieldID, true, CTablePatient::ListFields()));
        QProcess process;
        // The tool's rows go to the null device, so printing them costs it nothing in the
        // comparison.
        process.setStandardOutputFile(QProcess::nullDevice());
        timer.start();
        process.start(sqlite3, {data.Folders().DatabasePath(), select});
        // Waits with no timeout; the time is recorded even when the tool fails.
        process.waitForFinished(-1);
        cli.push_back(timer.nsecsElapsed() / 1e6);
        if (process.exitCode() != 0)
            std::fprintf(stderr, "sqlite3 failed: %s\n", process.readAllStandardError().constData());
    }
    std::printf("  rows on the first screen: %d; last row shown: %s\n", visible,
                qUtf8Printable(view.GetRowID(view.GetRowCount() - 1)));
    std::printf("  whole list %.1f ms, sqlite3 tool %.1f ms (same query, same run)\n", Median(whole), Median(cli));
    Goal("first screen", Median(first), "ms", 20);
    Goal("jump to the last row", Median(last), "ms", 20);
    // The list may take at most 1.5 times the tool's median time; e.g. 300 ms against 250 ms gives
    // 1.20 x, ok.
    Goal("whole list vs sqlite3", Median(whole) / Median(cli), "x", 1.5);
    view.Destroy();
    // Exit code 1 when no cell text was read at all.
    return chars > 0 ? 0 : 1;
}
