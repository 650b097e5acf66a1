// Speed of a practice server (PostgreSQL on loopback, started here in a temporary folder):
//   - the patient page's first screen with 100 000 patients, and the whole list against psql
//     reading the same rows in the same run;
//   - a photo stored on PC A reaching PC B (notice in B's notifier), 95th percentile over 200;
//   - filing a backlog of 1 000 photos after the server is back, against storing them while up.
// One line per goal: "name: figure (goal bound) ok|MISSED".
#include "app/CPracticeLink.h"
#include "base/CClock.h"
#include "core/CDataFolder.h"
#include "core/CHttpState.h"
#include "core/CPhotoBacklog.h"
#include "core/CPhotoNotifier.h"
#include "core/CPhotoRoad.h"
#include "db/CADODatabase.h"
#include "db/CDatabaseLocation.h"
#include "db/CPatientRowCache.h"
#include "db/CPracticeFeed.h"
#include "db/CTablePatient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "CPgServer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Counts the goals missed across all sections; main exits with 1 when this is not zero.
int g_missed = 0;

void Goal(const char* name, double figure, const char* unit, double bound, bool atMost)
{
    // atMost sets the direction: true means the figure may not go above the bound, and false means
    // it may not go below it.
    const bool ok = atMost ? figure <= bound : figure >= bound;
    g_missed += ok ? 0 : 1;
    std::printf("%s: %.2f %s (goal %s %.2f %s) %s\n", name, figure, unit, atMost ? "<=" : ">=", bound, unit,
                ok ? "ok" : "MISSED");
    // stdout is flushed after each line so results show up while later, slower sections are still
    // running.
    std::fflush(stdout);
}

// Returns the middle of a sorted copy, the upper middle for an even count, or 0 when empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::unique_ptr<CADODatabase> Connect(const QString& uri)
{
    // The backend is chosen from the URI; on failure the reason goes to stderr and nullptr is
    // returned, and each section then returns early.
    auto db = std::make_unique<CADODatabase>(CDatabaseLocation::BackendFor(uri));
    QString why;
    if (!db->OpenFile(uri, why)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(why));
        return nullptr;
    }
    return db;
}

// Runs the event loop so queued signals and socket notices are delivered, until done() holds or ms
// milliseconds pass; a last check after the deadline still counts.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// Fills rows patients on the server, then times the first screen of 40 rows (median of 9) and the
// whole list read through the row cache against psql (median of 3).
void PatientList(CPgServer& server, int rows)
{
    auto db = Connect(server.Uri(QStringLiteral("list")));
    if (!db || !CTablePatient(*db).EnsureTable(true))
        return;
    // 100 patients a day, made on the server in one statement.
    QSqlQuery fill(db->Connection());
    // n runs from 0 to rows - 1, and the ID is the date n / 100 days before 2024-01-31 plus n %
    // 100 + 1 padded to three digits: n = 150 gives 20240130051.
    fill.exec(QStringLiteral("INSERT INTO patient (id, name, doctor, sex, age, phone, createdate, modfiydate) SELECT "
                             "to_char(date '2024-01-31' - (n / 100), 'YYYYMMDD') || lpad((n % 100 + 1)::text, 3, "
                             "'0'), 'Patient ' || n, 'Dr ' || (n % 7), n % 2, n % 90, '555-' || n, "
                             "to_char(date '2024-01-31' - (n / 100), 'YYYY-MM-DD') || ' 09:00:00', "
                             "to_char(date '2024-01-31' - (n / 100), 'YYYY-MM-DD') || ' 09:00:00' FROM "
                             "generate_series(0, %1) AS n")
                  .arg(rows - 1));
    // Collects the planner's statistics on the new rows before anything is timed.
    fill.exec(QStringLiteral("ANALYZE patient"));
    std::vector<double> first;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        CPatientRowCache cache(*db);
        cache.Open(CSqlCondition(), CTablePatient::FieldID, true);
        // Only the first 40 rows are fetched, or fewer when the table is smaller.
        for (int r = 0; r < 40 && r < cache.RowCount(); ++r)
            cache.Row(r);
        first.push_back(timer.nsecsElapsed() / 1e6);
    }
    Goal("patient page first screen, 100000 patients (ms)", Median(first), "ms", 50, true);

    std::vector<double> ours, psql;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        CPatientRowCache cache(*db);
        cache.Open(CSqlCondition(), CTablePatient::FieldID, true);
        for (int r = 0; r < cache.RowCount(); ++r)
            cache.Row(r);
        ours.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        QProcess tool;
        tool.setStandardOutputFile(QProcess::nullDevice());
        // -X skips the startup file, -q keeps psql quiet, and -A with -t prints unaligned rows
        // with no header or footer.
        tool.start(QStringLiteral("/usr/lib/postgresql/15/bin/psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                    server.Uri(QStringLiteral("list")), QStringLiteral("-c"),
                    QStringLiteral("SELECT id, doctor, name, sex, age, married, phone, createdate, modfiydate, "
                                   "company, address, binddevice FROM patient ORDER BY id DESC")});
        // Waits up to 120 s, and the time is recorded even if psql has not finished.
        tool.waitForFinished(120000);
        psql.push_back(timer.nsecsElapsed() / 1e6);
    }
    // psql's median is raised to at least 1 ms so the ratio stays finite.
    const double ratio = Median(ours) / std::max(1.0, Median(psql));
    std::printf("  whole list: ours %.0f ms, psql %.0f ms\n", Median(ours), Median(psql));
    Goal("whole patient list against psql (ratio)", ratio, "x", 2.0, true);
}

// Two connections to one database, each with its own feed, notifier and link, stand for PC A and
// PC B sharing a data folder; each photo announced on A's notifier is timed until B's notifier
// reports it.
void Live(CPgServer& server, int photos)
{
    const QString uri = server.Uri(QStringLiteral("live"));
    auto a = Connect(uri);
    auto b = Connect(uri);
    if (!a || !b)
        return;
    QTemporaryDir dir;
    CDataFolder folders(dir.path());
    CPracticeFeed feedA(*a), feedB(*b);
    feedA.Start();
    feedB.Start();
    CPhotoNotifier notesA, notesB;
    CPracticeLink linkA(feedA, notesA, folders), linkB(feedB, notesB, folders);
    int heard = 0;
    // heard counts B's notices, and photo i counts as seen once heard exceeds i.
    QObject::connect(&notesB, &CPhotoNotifier::cameraPhotoChanged, [&heard] { ++heard; });
    std::vector<double> latency;
    for (int i = 0; i < photos; ++i) {
        QElapsedTimer timer;
        timer.start();
        Q_EMIT notesA.cameraPhotoChanged(folders.Images() + QStringLiteral("/CAM1/p%1.jpg").arg(i),
                                         EPhotoChange::Stored);
        // A photo not heard within 5 s counts as 5000 ms, so a lost notice still weighs in the
        // percentile.
        if (!WaitUntil([&] { return heard > i; }, 5000))
            latency.push_back(5000);
        else
            latency.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(latency.begin(), latency.end());
    // Takes index size * 95 / 100 of the sorted latencies: with 200 photos that is element 190,
    // the 191st fastest.
    Goal("photo on PC A seen by PC B, 95th percentile (ms)", latency[latency.size() * 95 / 100], "ms", 1000, true);
}

// Times photos stored while online is true, then the same number stored while it is false and
// filed afterwards from the backlog; the goal is that the second rate is at least half the first.
void Backlog(CPgServer& server, int photos)
{
    const QString uri = server.Uri(QStringLiteral("backlog"));
    auto db = Connect(uri);
    if (!db)
        return;
    // Pins the clock to 09:00 on 2024-01-31, the date in the patient's ID; the clock is reset at
    // the end.
    CClock::SetNowOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(9, 0)); });
    CTablePatient patient(*db);
    patient.m_strID = QStringLiteral("20240131001");
    patient.m_strName = QStringLiteral("Ann");
    patient.m_strBindDevice = QStringLiteral("CAM1");
    patient.Add();
    QTemporaryDir dir;
    CDataFolder folders(dir.path());
    QDir().mkpath(folders.Images() + QStringLiteral("/CAM1"));
    CHttpState http;
    http.Set(8000, folders.Images());
    CPhotoNotifier notes;
    CPhotoBacklog backlog(dir.filePath(QStringLiteral("Backlog.tsv")));
    CPhotoRoad road(*db, folders, http, notes);
    bool online = true;
    // The road reads online through this lambda, so setting the variable switches it between the
    // two phases without touching the server.
    road.SetBacklog(&backlog, [&online] { return online; });
    const QByteArray bytes(200 * 1024, 'j');
    const auto write = [&](const QString& name) {
        const QString path = folders.Images() + QStringLiteral("/CAM1/") + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Each file starts with its own name, so no two photos have the same bytes.
        file.write(name.toUtf8() + bytes);
        return path;
    };
    int filed = 0;
    QObject::connect(&notes, &CPhotoNotifier::patientPhotoChanged, [&filed] { ++filed; });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < photos; ++i) {
        bool answered = false;
        // Each store waits up to 10 s for its answer before the next begins, so the first rate is
        // for one photo at a time.
        road.Stored(QStringLiteral("CAM1"), write(QStringLiteral("up%1.jpg").arg(i)), &road,
                    [&answered] { answered = true; });
        WaitUntil([&] { return answered; }, 10000);
    }
    // The up rate's timer keeps running until every photo has been reported as filed, for up to
    // 120 s.
    WaitUntil([&] { return filed >= photos; }, 120000);
    const double upRate = photos / (timer.nsecsElapsed() / 1e9);

    online = false;
    // These are stored while online is false and with no callback; filed is reset only after this
    // loop, so notices raised here are not counted as filed from the backlog.
    for (int i = 0; i < photos; ++i)
        road.Stored(QStringLiteral("CAM1"), write(QStringLiteral("down%1.jpg").arg(i)), nullptr, {});
    filed = 0;
    online = true;
    timer.start();
    road.FileBacklog();
    // Waits up to 300 s for every photo to be filed and the backlog to empty; the rate uses the
    // count actually filed.
    WaitUntil([&] { return filed >= photos && backlog.IsEmpty(); }, 300000);
    const double backlogRate = filed / (timer.nsecsElapsed() / 1e9);
    std::printf("  storing while up: %.0f photos/s; filing the backlog: %.0f photos/s\n", upRate, backlogRate);
    // atMost is false, so the backlog rate must be at least half the up rate.
    Goal("backlog of 1000 photos filed against storing while up (ratio)", backlogRate / upRate, "x", 0.5, false);
    CClock::Reset();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CPgServer server;
    QString why;
    if (!server.Start(why)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(why));
        return 2;
    }
    // Each section has its own database, so the tables and rows of one never reach another.
    for (const char* name : {"list", "live", "backlog"}) {
        if (!server.CreateDatabase(QString::fromLatin1(name), why)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(why));
            return 2;
        }
    }
    // A first argument sets the patient count, 100 000 by default; a non-number gives 0.
    PatientList(server, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000);
    Live(server, 200);
    Backlog(server, 1000);
    return g_missed == 0 ? 0 : 1;
}
