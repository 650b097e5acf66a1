// Start-up behaviour seen from outside: real quillmark processes on a temporary data folder.
#include "CTempDataFolder.h"
#include "TestFiles.h"
#include "app/CMainData.h"
#include "app/CSingleInstance.h"
#include "db/CADORecordset.h"
#include "db/CTablePatient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QNetworkInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

namespace {
const QString kQuillmark = QStringLiteral(QM_BINARY_DIR "/src/quillmark");

using test_files::WriteFile;

// A headless run searches for cameras at once (a broadcast): only where nothing but loopback is up.
bool OnlyLoopbackIsUp()
{
    // Every interface is checked, including ones that are down; only one that is up and not
    // loopback makes the answer false.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (iface.flags().testFlag(QNetworkInterface::IsUp) && !iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            return false;
    }
    return true;
}

// GTEST_SKIP returns from the function it is written in, so the check must sit in the test body
// itself; a macro puts it there, and the do-while(false) lets it stand as one statement.
#define REQUIRE_LOOPBACK_ONLY()                                                                                        \
    do {                                                                                                               \
        if (!OnlyLoopbackIsUp())                                                                                       \
            GTEST_SKIP() << "a non-loopback interface is up: run inside scripts/netns.sh";                             \
    } while (false)

// Starts `quillmark --headless` and waits for its first line.
bool StartHeadless(QProcess& process, const QString& home, const QStringList& extra = {})
{
    // Returns true only once the process has printed something to standard output. Nothing is read
    // here, so the caller still finds the first line in the buffer.
    process.setProgram(kQuillmark);
    process.setArguments(QStringList{QStringLiteral("--headless"), QStringLiteral("--home"), home} + extra);
    process.start();
    if (!process.waitForStarted(10000))
        return false;
    return process.waitForReadyRead(20000);
}

// A process that is not running is left alone. Otherwise it gets terminate() and 20 seconds to
// exit, and only then kill(), so a slow shutdown is not cut short.
void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Asks the copy that owns `home` to come forward, as a second start does, and returns its answer.
QByteArray Ask(const QString& home)
{
    // Returns an empty array when no copy listens on the folder's server name within a second, or
    // when no full reply line arrives within 2 seconds of any read.
    QLocalSocket socket;
    socket.connectToServer(CSingleInstance::ServerName(home));
    if (!socket.waitForConnected(1000))
        return QByteArray();
    socket.write("activate\n");
    socket.flush();
    // The reply can come in pieces, so the loop waits until a whole line is buffered before
    // reading it.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(2000))
            return QByteArray();
    }
    return socket.readLine().trimmed();
}
} // namespace

TEST(Processes, HeadlessStartEmptiesTmpAndStopsOnSignal)
{
    REQUIRE_LOOPBACK_ONLY();
    QTemporaryDir home;
    ASSERT_TRUE(WriteFile(home.filePath(QStringLiteral("Tmp/20240101000000p.jpg")), "old capture"));
    ASSERT_TRUE(WriteFile(home.filePath(QStringLiteral("Tmp/sub/x.jpg")), "x"));
    ASSERT_TRUE(WriteFile(home.filePath(QStringLiteral("Images/cam1/20240101120000.jpg")), "photo"));
    ASSERT_TRUE(WriteFile(home.filePath(QStringLiteral("Patient/Li/20240101120000.jpg")), "photo"));

    QProcess process;
    ASSERT_TRUE(StartHeadless(process, home.path()));
    // These checks run as soon as the first line appears. Tmp must therefore already be gone at
    // that point, subfolder included, while the photos under Images and Patient stay and the
    // database file has been created.
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Tmp"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Images/cam1/20240101120000.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Patient/Li/20240101120000.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("appinfo.adb"))));

    // A second start on the same folder finds the running copy and ends.
    QProcess second;
    // The second start is waited for as a whole: it must end by itself with exit code 1 and report
    // on standard error, while the first copy keeps running.
    second.start(kQuillmark, {QStringLiteral("--headless"), QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("already running"));

    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The first line read by StartHeadless was never consumed, so all output since the start is
    // still in the buffer.
    EXPECT_TRUE(process.readAllStandardOutput().contains("Stopping"));
}

TEST(Processes, LanguageSettingChoosesChinese)
{
    REQUIRE_LOOPBACK_ONLY();
    QTemporaryDir home;
    {
        // The data object is created and destroyed inside the block, before the process is started
        // on the same folder. The stored Language value 0 is what the test expects to yield the
        // Chinese first line.
        CMainData data(home.path());
        ASSERT_TRUE(data.OpenDatabase());
        ASSERT_TRUE(data.Settings().SetInt(EParam::Language, 0));
    }
    QProcess process;
    ASSERT_TRUE(StartHeadless(process, home.path()));
    const QString first = QString::fromUtf8(process.readLine());
    Stop(process);
    EXPECT_TRUE(first.contains(QStringLiteral("正在无窗口运行"))) << qPrintable(first);

    QProcess english;
    // The same folder still holds Language 0, so this run shows that --lang en takes precedence
    // over the stored setting.
    ASSERT_TRUE(StartHeadless(english, home.path(), {QStringLiteral("--lang"), QStringLiteral("en")}));
    const QString line = QString::fromUtf8(english.readLine());
    Stop(english);
    EXPECT_TRUE(line.contains(QStringLiteral("running without a window"))) << qPrintable(line);
}

TEST(Processes, UnreadableDatabaseEndsWithoutWriting)
{
    QTemporaryDir home;
    // 8192 bytes of '#' are not a database. The run must end with code 1 and leave them byte for
    // byte as they were, without creating a -wal file beside them.
    const QByteArray junk(8192, '#');
    ASSERT_TRUE(WriteFile(home.filePath(QStringLiteral("appinfo.adb")), junk));
    QProcess process;
    process.start(kQuillmark, {QStringLiteral("--headless"), QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("cannot be opened"));
    QFile file(home.filePath(QStringLiteral("appinfo.adb")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), junk);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("appinfo.adb-wal"))));
}

TEST(Processes, SecondWindowedStartRaisesTheFirst)
{
    QTemporaryDir home;
    QProcess first;
    first.start(kQuillmark, {QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Wait until the first copy has a window it can raise.
    QDeadlineTimer deadline(30000);
    QByteArray answer;
    // The first copy's server may not be listening yet, or may answer something other than
    // "raised" before its window exists. Asking every 100 ms for up to 30 seconds waits out both.
    while (!deadline.hasExpired() && (answer = Ask(home.path())) != "raised")
        QThread::msleep(100);
    ASSERT_EQ(answer, QByteArray("raised"));

    QProcess second;
    second.start(kQuillmark, {QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(second.waitForFinished(20000));
    // Unlike the headless second start, which exits with 1, a windowed second start that got the
    // first copy raised ends with 0.
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    Stop(first);
}

TEST(Processes, AcknowledgedSettingsSurviveAKill)
{
    QTemporaryDir home;
    QProcess writer;
    // 100000 writes are far more than the test waits for, so the writer is still busy when it is
    // killed.
    writer.start(QStringLiteral(QM_BINARY_DIR "/tests/app/qm_durability_writer"),
                 {home.path(), QStringLiteral("100000")});
    ASSERT_TRUE(writer.waitForStarted(10000));
    int acknowledged = -1;
    QDeadlineTimer deadline(60000);
    while (acknowledged < 300 && !deadline.hasExpired()) {
        // The loop stops early if no output comes for 5 seconds. The ASSERT after the kill then
        // fails unless 300 acknowledgements were already seen.
        if (!writer.canReadLine() && !writer.waitForReadyRead(5000))
            break;
        while (writer.canReadLine()) {
            const QByteArray line = writer.readLine().trimmed();
            if (line.startsWith("ack "))
                acknowledged = line.mid(4).toInt();
        }
    }
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    // SIGKILL cannot be caught, so nothing the writer does at exit can help the acknowledged
    // values reach the file.
    writer.waitForFinished(10000);
    ASSERT_GE(acknowledged, 300);

    // Every key holds the latest acknowledged value or a later one that was also written.
    CMainData data(home.path());
    ASSERT_TRUE(data.OpenDatabase());
    for (int key = 0; key < 50; ++key) {
        // Value i goes to key i % 50, so this is the largest acknowledged i for this key. For
        // acknowledged 312 and key 10: (302 % 50 + 50) % 50 = 2, giving last 310. The + 50 makes
        // C++'s negative remainder positive when key is above acknowledged.
        int last = acknowledged - ((acknowledged - key) % 50 + 50) % 50;
        // A negative last means no write to this key was acknowledged, so there is nothing to
        // require of it.
        if (last < 0)
            continue;
        const QString value = data.Settings().Get(QStringLiteral("key%1").arg(key), QString());
        ASSERT_TRUE(value.startsWith(QStringLiteral("value"))) << key;
        // The value may be newer than last, since the writer may save once more before its "ack"
        // line is read or the kill lands.
        EXPECT_GE(value.mid(5).toInt(), last) << key;
    }
}

// Cameras are bound to patients for one run: the headless run clears the bindings when it ends,
// as the window does.
TEST(Processes, HeadlessEndClearsBindings)
{
    REQUIRE_LOOPBACK_ONLY();
    QTemporaryDir home;
    {
        CMainData data(home.path());
        ASSERT_TRUE(data.OpenDatabase());
        CTablePatient patient(data.Database());
        patient.m_strID = QStringLiteral("20240131001");
        patient.m_strName = QStringLiteral("Ann");
        patient.m_strBindDevice = QStringLiteral("cam1");
        ASSERT_TRUE(patient.Add());
        // The binding is confirmed present before the run, so its absence afterwards can only come
        // from the headless run.
        ASSERT_TRUE(CTablePatient::AnyBinding(data.Database()));
    }
    QProcess process;
    ASSERT_TRUE(StartHeadless(process, home.path()));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);

    CMainData data(home.path());
    ASSERT_TRUE(data.OpenDatabase());
    EXPECT_FALSE(CTablePatient::AnyBinding(data.Database()));
    CTablePatient patient(data.Database());
    ASSERT_TRUE(patient.Load(QStringLiteral("20240131001")));
    EXPECT_TRUE(patient.m_strBindDevice.isEmpty());
}

// A windowed run ended by a shutdown or a kill (SIGTERM), or by its closed session (SIGHUP), unbinds
// the patients as Logout does: the next day's photos never go to yesterday's patient.
TEST(Processes, WindowEndedBySignalClearsBindings)
{
    REQUIRE_LOOPBACK_ONLY();
    // Each signal gets its own temporary folder and patient, so the second case does not see the
    // first one's cleared binding.
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QTemporaryDir home;
        {
            CMainData data(home.path());
            ASSERT_TRUE(data.OpenDatabase());
            CTablePatient patient(data.Database());
            patient.m_strID = QStringLiteral("20240131001");
            patient.m_strName = QStringLiteral("Ann");
            patient.m_strBindDevice = QStringLiteral("Chair 1");
            ASSERT_TRUE(patient.Add());
        }
        QProcess window;
        window.start(QStringLiteral(QM_BINARY_DIR "/tests/app/qm_window_driver"),
                     {QStringLiteral("--home"), home.path(), QStringLiteral("--lang"), QStringLiteral("en"),
                      QStringLiteral("--http-port"), QStringLiteral("47160")});
        ASSERT_TRUE(window.waitForStarted(10000));
        QByteArray out;
        QDeadlineTimer deadline(60000);
        // Checking the process state ends the wait at once if the driver dies before its window
        // appears.
        while (!out.contains("window\n") && !deadline.hasExpired() && window.state() == QProcess::Running) {
            window.waitForReadyRead(500);
            out += window.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("window\n")) << out.constData();
        ::kill(static_cast<pid_t>(window.processId()), signalNumber);
        ASSERT_TRUE(window.waitForFinished(30000));
        out += window.readAllStandardOutput();
        // NormalExit together with "ended 0" shows that the signal was handled and the run ended
        // through its own path, not by the signal's default action.
        EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(out.contains("ended 0\n")) << out.constData();

        CMainData data(home.path());
        ASSERT_TRUE(data.OpenDatabase());
        CTablePatient patient(data.Database());
        ASSERT_TRUE(patient.Load(QStringLiteral("20240131001")));
        EXPECT_TRUE(patient.m_strBindDevice.isEmpty());
    }
}

// --version and --help are what packaging tools and shell users run: never may they need a display.
TEST(Processes, VersionAndHelpNeedNoDisplay)
{
    // With these variables removed, any attempt to open a display fails, so a zero exit and the
    // expected output show that no display was needed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // The version output is compared from its start, including the newline, so nothing may be
    // printed before it.
    const struct
    {
        const char* argument;
        const char* start;
    } cases[] = {
        {"--version", "Quillmark " QUILLMARK_VERSION "\n"},
        {"-v", "Quillmark " QUILLMARK_VERSION "\n"},
        {"--help", "Usage: "},
        {"-h", "Usage: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(kQuillmark, {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(c.start));
    }
}

// The autostart entry names the executable's real file, however it was started: an installed copy
// started through a symlink or a relative path must still be found at the next login.
TEST(Processes, AutoStartEntryNamesTheRealExecutable)
{
    const QString writer = QStringLiteral(QM_BINARY_DIR "/tests/app/qm_autostart_writer");
    const QString real = QFileInfo(writer).canonicalFilePath();
    QTemporaryDir links;
    // links/quillmark points at the writer, and bin/qm points at that link, giving a chain of two
    // symlinks.
    ASSERT_TRUE(QFile::link(writer, links.filePath(QStringLiteral("quillmark"))));
    ASSERT_TRUE(QDir(links.path()).mkdir(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::link(links.filePath(QStringLiteral("quillmark")), links.filePath(QStringLiteral("bin/qm"))));
    const struct
    {
        const char* name;
        QString program;
        QString workingDirectory;
    } cases[] = {
        {"own path", writer, QString()},
        {"symlink", links.filePath(QStringLiteral("quillmark")), QString()},
        {"relative path to a symlink of a symlink", QStringLiteral("./bin/qm"), links.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir config;
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each case gets a fresh XDG_CONFIG_HOME, so the entry read below can only have been
        // written by this case's run.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess process;
        process.setProcessEnvironment(env);
        if (!c.workingDirectory.isEmpty())
            process.setWorkingDirectory(c.workingDirectory);
        process.start(c.program, {home.path()});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("registered"));
        QFile entry(config.filePath(QStringLiteral("autostart/quillmark.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(entry.readAll());
        // The Exec line must start a line and hold the canonical path of the writer in quotes,
        // whichever of the three names started it.
        const QString exec = QStringLiteral("\nExec=\"%1\"").arg(real);
        const qsizetype at = text.indexOf(exec);
        ASSERT_GE(at, 0) << text.toStdString();
        // The next character must be a newline or a space, so the quoted path is the whole program
        // name and not the front of a longer one.
        const QChar after = text.at(at + exec.size());
        EXPECT_TRUE(after == QLatin1Char('\n') || after == QLatin1Char(' ')) << text.toStdString();
    }
}
