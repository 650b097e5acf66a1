// The offered restart between real processes: the old copy closes, the new one starts on the same
// data folder without the old run's --lang, and exactly one copy is left running.
#include "app/CMainData.h"
#include "app/CSingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

namespace {
const QString kQuillmark = QStringLiteral(QM_BINARY_DIR "/src/quillmark");
const QString kDriver = QStringLiteral(QM_BINARY_DIR "/tests/settings/qm_restart_driver");

QByteArray Ask(const QString& home)
{
    QLocalSocket socket;
    socket.connectToServer(CSingleInstance::ServerName(home));
    if (!socket.waitForConnected(1000))
        return QByteArray();
    socket.write("activate\n");
    socket.flush();
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(2000))
            return QByteArray();
    }
    return socket.readLine().trimmed();
}

// A process that has ended but not been reaped yet counts as gone.
bool IsRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

QStringList CommandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    const QList<QByteArray> parts = file.readAll().split('\0');
    for (const QByteArray& part : parts) {
        if (!part.isEmpty())
            args << QString::fromLocal8Bit(part);
    }
    return args;
}

// Running processes whose command line names this data folder.
QList<qint64> CopiesOn(const QString& home)
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok && IsRunning(pid) && CommandLine(pid).contains(home))
            pids << pid;
    }
    return pids;
}

// Ends whatever copy this test left on its folder, also when an assertion stops the test early.
class CopiesReaper
{
public:
    explicit CopiesReaper(QString home) : m_home(std::move(home)) {}
    ~CopiesReaper()
    {
        for (const qint64 pid : CopiesOn(m_home))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

private:
    QString m_home;
};

qint64 LockOwner(const QString& home)
{
    QLockFile lock(home + QStringLiteral("/quillmark.lock"));
    qint64 pid = 0;
    QString host, app;
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}
} // namespace

TEST(Restart, NewCopyTakesOverTheSameDataFolderAndIsTheOnlyOne)
{
    QTemporaryDir home;
    QTemporaryDir config;
    const QString folder = QDir(home.path()).absolutePath();
    const CopiesReaper reaper(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The new copy inherits the old one's output: a file, not a pipe that closes when the old one ends.
    const QString output = config.filePath(QStringLiteral("old-copy.txt"));
    QProcess old;
    old.setProcessEnvironment(env);
    old.setStandardOutputFile(output);
    old.setStandardErrorFile(QProcess::nullDevice());
    old.start(kDriver, {QStringLiteral("--home"), folder, QStringLiteral("--lang"), QStringLiteral("en"),
                        QStringLiteral("--http-port"), QStringLiteral("46300")});
    ASSERT_TRUE(old.waitForStarted(10000));
    const qint64 oldPid = old.processId();
    ASSERT_TRUE(old.waitForFinished(60000)) << "the old copy did not close";
    QFile outputFile(output);
    ASSERT_TRUE(outputFile.open(QIODevice::ReadOnly));
    const QByteArray said = outputFile.readAll();
    EXPECT_EQ(old.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(old.exitCode(), 0);
    EXPECT_TRUE(said.contains("settings\n") && said.contains("ended 0")) << said.constData();

    // The new copy owns the folder's lock itself: it was not started while the old one held it.
    qint64 pid = 0;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        pid = LockOwner(folder);
        if (pid > 0 && pid != oldPid && IsRunning(pid) && Ask(folder) == "raised")
            break;
        pid = 0;
        QThread::msleep(100);
    }
    ASSERT_GT(pid, 0) << "no new copy took over " << qPrintable(folder);
    const QStringList args = CommandLine(pid);
    ASSERT_FALSE(args.isEmpty());
    EXPECT_EQ(QDir::cleanPath(args.first()), QDir::cleanPath(kQuillmark));
    EXPECT_EQ(args.mid(1),
              (QStringList{QStringLiteral("--home"), folder, QStringLiteral("--http-port"), QStringLiteral("46300")}));

    // A further start meets the new copy and ends: one copy runs.
    QProcess third;
    third.setProcessEnvironment(env);
    third.setStandardOutputFile(QProcess::nullDevice());
    third.setStandardErrorFile(QProcess::nullDevice());
    third.start(kQuillmark, {QStringLiteral("--home"), folder});
    ASSERT_TRUE(third.waitForFinished(20000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(CopiesOn(folder), QList<qint64>{pid});

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    QDeadlineTimer gone(20000);
    while (IsRunning(pid) && !gone.hasExpired())
        QThread::msleep(50);
    ASSERT_FALSE(IsRunning(pid));

    // The old copy stored the other language before it closed.
    CMainData data(folder);
    ASSERT_TRUE(data.OpenDatabase());
    const int language = data.Settings().GetInt(EParam::Language, -1);
    EXPECT_TRUE(language == 0 || language == 1) << language;
}
