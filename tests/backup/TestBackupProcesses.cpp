// `quillmark --backup/--verify/--restore` as they are run: beside a running copy receiving photos
// from simulated cameras, killed midway, and on a disk that fills up.
#include "BackupTestSupport.h"
#include "backup/CBackup.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace backup_test;

namespace {
const QString kQuillmark = QStringLiteral(QM_BINARY_DIR "/src/quillmark");
const QString kSimulator = QStringLiteral(QM_BINARY_DIR "/tools/simulator/quillmark-simulator");
// Tests run side by side in one network namespace: on the cameras' own search port, two headless
// copies would find and take over each other's simulated cameras.
constexpr int kSearchPort = 21743;
const QString kRunner = QStringLiteral(QM_BINARY_DIR "/tests/backup/qm_backup_runner");

struct SRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

SRun RunProgram(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    SRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        run.err = "timed out";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

SRun Quillmark(const QStringList& arguments)
{
    return RunProgram(kQuillmark, arguments);
}

// A data folder as the program leaves it, with `photos` photos of `size` bytes.
bool MakeHome(const QString& home, int photos, int size, int firstSeed = 0)
{
    QProcess program;
    // A headless start makes the database; it is stopped at once.
    if (!QFileInfo::exists(home + QStringLiteral("/appinfo.adb"))) {
        program.start(kQuillmark, {QStringLiteral("--headless"), QStringLiteral("--home"), home,
                                   QStringLiteral("--http-port"), QStringLiteral("18400")});
        if (!program.waitForStarted(10000) || !program.waitForReadyRead(20000))
            return false;
        program.terminate();
        if (!program.waitForFinished(20000))
            return false;
    }
    for (int i = 0; i < photos; ++i) {
        const QString path = home + QStringLiteral("/Images/CAM%1/20240101_%2_000.jpg")
                                        .arg((firstSeed + i) % 3)
                                        .arg(firstSeed + i, 6, 10, QLatin1Char('0'));
        if (!WriteFile(path, Bytes(firstSeed + i, size)))
            return false;
    }
    return true;
}

// A headless run searches for cameras (a broadcast): only where nothing but loopback is up.
bool OnlyLoopbackIsUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (iface.flags().testFlag(QNetworkInterface::IsUp) && !iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            return false;
    }
    return true;
}
} // namespace

TEST(BackupCommand, BacksUpVerifiesAndRestoresWithProgressAndOneLineErrors)
{
    QTemporaryDir home, dest, parent;
    ASSERT_TRUE(MakeHome(home.path(), 12, 3000));
    SRun run = Quillmark({QStringLiteral("--backup"), dest.path(), QStringLiteral("--home"), home.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains("Copying photos: 12 of 12 files")) << run.out.constData();
    EXPECT_TRUE(run.out.contains(" done: 13 files copied")) << run.out.constData();
    // With no program running, the data folder is left exactly as it was: no SQLite side files.
    const QStringList top = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(top, QStringList{QStringLiteral("appinfo.adb")});
    // Nothing changed since: the database is linked like the photos.
    run = Quillmark({QStringLiteral("--backup"), dest.path(), QStringLiteral("--home"), home.path()});
    EXPECT_TRUE(run.out.contains(" done: 0 files copied (0 bytes), 13 unchanged.")) << run.out.constData();

    run = Quillmark({QStringLiteral("--verify"), dest.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains(" is whole.")) << run.out.constData();

    const QString restored = parent.filePath(QStringLiteral("restored"));
    run = Quillmark({QStringLiteral("--restore"), dest.path(), QStringLiteral("--home"), restored});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains("Checking the restored files: 13 of 13 files")) << run.out.constData();
    EXPECT_EQ(DumpRows(restored + QStringLiteral("/appinfo.adb")),
              DumpRows(home.filePath(QStringLiteral("appinfo.adb"))));
    EXPECT_EQ(Snapshot(restored + QStringLiteral("/Images")), Snapshot(home.filePath(QStringLiteral("Images"))));

    const struct
    {
        const char* name;
        QStringList arguments;
        QByteArray error;
    } failures[] = {
        {"missing destination",
         {QStringLiteral("--backup"), dest.filePath(QStringLiteral("gone")), QStringLiteral("--home"), home.path()},
         "Backup failed: The backup folder " + QFile::encodeName(dest.filePath(QStringLiteral("gone"))) +
             " does not exist.\n"},
        {"restore over data",
         {QStringLiteral("--restore"), dest.path(), QStringLiteral("--home"), home.path()},
         "Restore failed: The folder " + QFile::encodeName(home.path()) +
             " is not empty: restore only into an empty folder.\n"},
        {"restore without a folder", {QStringLiteral("--restore"), dest.path()}, "--restore needs --home DIR"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        run = Quillmark(f.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.startsWith(f.error)) << run.err.constData();
    }

    // Verify names what is wrong, one line each, and fails.
    const QString generation = dest.path() + QLatin1Char('/') + CBackup::Generations(dest.path()).constLast();
    ASSERT_TRUE(QFile::remove(generation + QStringLiteral("/Images/CAM1/20240101_000001_000.jpg")));
    run = Quillmark({QStringLiteral("--verify"), dest.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("missing: Images/CAM1/20240101_000001_000.jpg\n")) << run.out.constData();
    EXPECT_TRUE(run.err.contains("has 1 problem.")) << run.err.constData();
}

// Killed at random moments, a backup never spoils the generation before it; the next run cleans up.
TEST(BackupCommand, SigkillAtAnyMomentLeavesThePreviousGenerationValid)
{
    QTemporaryDir home, dest;
    ASSERT_TRUE(MakeHome(home.path(), 150, 60000));
    ASSERT_EQ(Quillmark({QStringLiteral("--backup"), dest.path(), QStringLiteral("--home"), home.path()}).exitCode, 0);
    // A full first copy is the longest run: kills land anywhere in it.
    QElapsedTimer timer;
    timer.start();
    QTemporaryDir scratch;
    ASSERT_EQ(Quillmark({QStringLiteral("--backup"), scratch.path(), QStringLiteral("--home"), home.path()}).exitCode,
              0);
    const int span = std::max<int>(50, static_cast<int>(timer.elapsed()));
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", span " << span << " ms");
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(MakeHome(home.path(), 3, 60000, 1000 + round * 3));
        const QStringList before = CBackup::Generations(dest.path());
        QProcess process;
        process.start(kQuillmark, {QStringLiteral("--backup"), dest.path(), QStringLiteral("--home"), home.path(),
                                   QStringLiteral("--keep"), QStringLiteral("3")});
        ASSERT_TRUE(process.waitForStarted(10000));
        QThread::msleep(random.bounded(span));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        ASSERT_TRUE(process.waitForFinished(10000));
        const QStringList after = CBackup::Generations(dest.path());
        ASSERT_FALSE(after.isEmpty());
        // The previous generation, or a complete new one, but never anything half made.
        CBackup check(dest.path());
        for (const QString& generation : after) {
            EXPECT_TRUE(check.Verify(generation))
                << qPrintable(generation + QLatin1Char(' ') + check.Error() + check.Problems().join(QLatin1Char(' ')));
        }
        EXPECT_TRUE(after.contains(before.constLast()) || after.constLast() > before.constLast());
    }
    const SRun last = Quillmark({QStringLiteral("--backup"), dest.path(), QStringLiteral("--home"), home.path()});
    ASSERT_EQ(last.exitCode, 0) << last.err.constData();
    EXPECT_EQ(Quillmark({QStringLiteral("--verify"), dest.path()}).exitCode, 0);
    for (const QString& name : QDir(dest.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        EXPECT_TRUE(name.startsWith(QLatin1String("quillmark-"))) << qPrintable(name);
}

// Killed at any moment, a restore leaves its target as it found it (missing, or an empty folder),
// never half filled; run again, it restores everything.
TEST(BackupCommand, AKilledRestoreLeavesNothingHalfDoneAndRunsAgain)
{
    QTemporaryDir home, dest, parent;
    ASSERT_TRUE(MakeHome(home.path(), 150, 60000));
    ASSERT_EQ(Quillmark({QStringLiteral("--backup"), dest.path(), QStringLiteral("--home"), home.path()}).exitCode, 0);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Quillmark({QStringLiteral("--restore"), dest.path(), QStringLiteral("--home"),
                         parent.filePath(QStringLiteral("timing"))})
                  .exitCode,
              0);
    const int span = std::max<int>(50, static_cast<int>(timer.elapsed()));
    ASSERT_TRUE(QDir(parent.filePath(QStringLiteral("timing"))).removeRecursively());
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", span " << span << " ms");
    const auto photos = Snapshot(home.filePath(QStringLiteral("Images")));
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const QString target = parent.filePath(QStringLiteral("home%1").arg(round));
        // Every other round the target is an empty folder made beforehand.
        const bool made = round % 2 == 1;
        if (made) {
            ASSERT_TRUE(QDir().mkpath(target));
        }
        QProcess process;
        process.start(kQuillmark, {QStringLiteral("--restore"), dest.path(), QStringLiteral("--home"), target});
        ASSERT_TRUE(process.waitForStarted(10000));
        QThread::msleep(random.bounded(span));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        ASSERT_TRUE(process.waitForFinished(10000));
        const bool finished = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        // Killed before the rename that ends it, the target is as it was; after it, it is whole.
        const bool untouched = made ? QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                                    : !QFileInfo::exists(target);
        EXPECT_TRUE(finished || untouched || QFileInfo(target + QStringLiteral("/appinfo.adb")).isFile());
        if (untouched) {
            const SRun again = Quillmark({QStringLiteral("--restore"), dest.path(), QStringLiteral("--home"), target});
            ASSERT_EQ(again.exitCode, 0) << again.err.constData();
        }
        EXPECT_EQ(Snapshot(target + QStringLiteral("/Images")), photos);
        EXPECT_EQ(DumpRows(target + QStringLiteral("/appinfo.adb")),
                  DumpRows(home.filePath(QStringLiteral("appinfo.adb"))));
    }
    // Nothing else is left beside the restored folders.
    QStringList expected;
    for (int round = 0; round < 6; ++round)
        expected.append(QStringLiteral("home%1").arg(round));
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              expected);
}

// A small tmpfs, mounted in a mount namespace of its own, as the backup disk: the run that does not
// fit says so in one line and leaves the previous generation whole, whether the shortage is seen
// before copying or met while writing.
TEST(BackupCommand, AFullDiskGivesAClearErrorAndKeepsThePreviousGeneration)
{
    if (::geteuid() != 0 ||
        QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "needs root and unshare -m to mount a small tmpfs";
    QTemporaryDir small, big, mount;
    ASSERT_TRUE(MakeHome(small.path(), 10, 100000));
    ASSERT_TRUE(MakeHome(big.path(), 10, 100000));
    ASSERT_TRUE(MakeHome(big.path(), 20, 200000, 100));
    const QString script = QStringLiteral(
        "set -u; mount -t tmpfs -o size=4m tmpfs \"$1\" || exit 99\n"
        "\"$2\" --backup \"$1\" --home \"$3\" >/dev/null 2>&1; echo \"first=$?\"\n"
        "\"$2\" --backup \"$1\" --home \"$4\" >/dev/null 2>\"$1.err1\"; echo \"early=$?\"; cat \"$1.err1\"\n"
        "\"$5\" \"$1\" \"$4\" 2>\"$1.err2\"; echo \"late=$?\"; cat \"$1.err2\"\n"
        "\"$2\" --verify \"$1\" >/dev/null 2>&1; echo \"verify=$?\"\n"
        "ls -a \"$1\" | grep -c -v -e '^\\.$' -e '^\\.\\.$' -e '^\\.quillmark-backup.lock$' | sed 's/^/entries=/'\n"
        "rm -f \"$1.err1\" \"$1.err2\"");
    const SRun run = RunProgram(QStringLiteral("unshare"),
                                {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                 QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), mount.path(),
                                 kQuillmark, small.path(), big.path(), kRunner});
    const QByteArray full = "Backup failed: The backup folder " + QFile::encodeName(mount.path()) + " is full.\n";
    EXPECT_EQ(run.out, "first=0\nearly=1\n" + full + "late=1\n" + full + "verify=0\nentries=1\n")
        << run.err.constData();
}

// Backups while `quillmark --headless` receives photos from simulated cameras; then the copy of the
// quiet folder is restored: every photo byte for byte, every row. The backups start at the first
// upload and go on until the last has been answered; every wait is for what the programs say.
TEST(BackupCommand, BackupsBesideARunningCopyReceivingPhotosAreWholeAndRestoreExactly)
{
    if (!OnlyLoopbackIsUp())
        GTEST_SKIP() << "a non-loopback interface is up: run inside scripts/netns.sh";
    QTemporaryDir home, dest, parent;
    ASSERT_TRUE(WriteFile(home.filePath(QStringLiteral("Patient/Ann/20240101_090000_000.jpg")), Bytes(1, 5000)));
    QProcess program;
    program.start(kQuillmark, {QStringLiteral("--headless"), QStringLiteral("--home"), home.path(),
                               QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--http-port"),
                               QStringLiteral("18420"), QStringLiteral("--search-interval"), QStringLiteral("2"),
                               QStringLiteral("--search-port"), QString::number(kSearchPort)});
    ASSERT_TRUE(program.waitForStarted(60000));
    ASSERT_TRUE(program.waitForReadyRead(120000));
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.start(kSimulator,
                    {QStringLiteral("--cameras"), QStringLiteral("2"), QStringLiteral("--photos"), QStringLiteral("40"),
                     QStringLiteral("--photo-interval"), QStringLiteral("150"), QStringLiteral("--photo-size"),
                     QStringLiteral("320x240"), QStringLiteral("--first-address"), QStringLiteral("127.0.9.2"),
                     QStringLiteral("--discovery-port"), QString::number(kSearchPort)});
    ASSERT_TRUE(simulator.waitForStarted(60000));
    QByteArray simulatorOut;
    // Whole lines only: a read may end inside a line.
    const auto uploads = [&] { return simulatorOut.left(simulatorOut.lastIndexOf('\n') + 1).count(" uploaded "); };
    const auto readSimulator = [&] {
        simulator.waitForReadyRead(50);
        simulatorOut += simulator.readAll();
    };
    QDeadlineTimer deadline(300000);
    while (uploads() == 0 && !deadline.hasExpired())
        readSimulator();
    ASSERT_GT(uploads(), 0) << simulatorOut.constData();
    int backups = 0;
    int duringUploads = 0;
    while ((uploads() < 80 || backups < 2) && !deadline.hasExpired()) {
        const bool during = uploads() < 80;
        const SRun run = Quillmark({QStringLiteral("--backup"), dest.path(), QStringLiteral("--home"), home.path(),
                                    QStringLiteral("--keep"), QStringLiteral("50")});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        ++backups;
        duringUploads += during ? 1 : 0;
        readSimulator();
    }
    ASSERT_EQ(uploads(), 80) << simulatorOut.constData();
    EXPECT_EQ(simulatorOut.count(".jpg: 200\n"), 80) << simulatorOut.constData();
    EXPECT_GE(backups, 2);
    EXPECT_GE(duringUploads, 1);
    // Every backup made during the uploads is whole.
    CBackup check(dest.path());
    for (const QString& generation : CBackup::Generations(dest.path()))
        EXPECT_TRUE(check.Verify(generation)) << qPrintable(check.Problems().join(QLatin1Char(' ')));

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(120000));
    simulator.kill();
    simulator.waitForFinished(60000);
    SRun run = Quillmark({QStringLiteral("--backup"), dest.path(), QStringLiteral("--home"), home.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QString restored = parent.filePath(QStringLiteral("restored"));
    run = Quillmark({QStringLiteral("--restore"), dest.path(), QStringLiteral("--home"), restored});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();

    auto photos = Snapshot(home.path());
    photos.remove(QStringLiteral("appinfo.adb"));
    auto back = Snapshot(restored);
    back.remove(QStringLiteral("appinfo.adb"));
    // The photos and the audit trail's head beside the database.
    EXPECT_EQ(back.size(), 82);
    EXPECT_EQ(back, photos);
    EXPECT_EQ(DumpRows(restored + QStringLiteral("/appinfo.adb")),
              DumpRows(home.filePath(QStringLiteral("appinfo.adb"))));
}
