/*
 * Tests the application's data layer against throwaway folders. It covers settings kept in the
 * SysParam table, device names in DeviceInfo, capture file naming and folder helpers, photo
 * signals and folder matching, and which network peers are allowed. It also covers the desktop
 * autostart entry, the UI language, safe folder names, command-line parsing, and where files go
 * when a practice folder is set. Each test builds its own CTempDataFolder or QTemporaryDir, so
 * rows and files never carry over between tests. Process-wide state, namely the clock override and
 * XDG_CONFIG_HOME, is reset by the test that changes it.
 */
#include "CTempDataFolder.h"
#include "app/CCommandLine.h"
#include "app/CMainData.h"
#include "base/CClock.h"
#include "base/CFolderName.h"
#include "base/CFolders.h"
#include "core/CPeerPolicy.h"
#include "db/CADORecordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {
// Reads the row ID exactly as it was stored, bypassing Settings().Get. This lets a test see the
// spelling a key was saved under. It returns an empty string when the query fails or does not
// match exactly one row.
QString StoredId(CMainData& data, const QString& key)
{
    CADORecordset rs(&data.Database());
    // The key is bound as a query parameter, so quotes inside it are compared as data.
    if (!rs.Open(QStringLiteral("Select [ID] From [SysParam] Where [ID]=?"), {key}) || rs.GetRecordCount() != 1)
        return QString();
    QString id;
    // Column 0 is the only column selected.
    rs.GetFieldValue(0, id);
    return id;
}
} // namespace

TEST(MainDataSettings, DefaultsKeysAndNumbers)
{
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    // A missing key gives back the caller's default, both for the string and the EParam overloads.
    EXPECT_EQ(data.Settings().Get(QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(data.Settings().GetInt(EParam::ScreenPushRatio, 1), 1);

    ASSERT_TRUE(data.Settings().Set(QStringLiteral("ReportCol_DeviceView"), QStringLiteral("100,0,")));
    // The key was written in mixed case but is found in lower case, so lookups ignore case.
    EXPECT_EQ(data.Settings().Get(QStringLiteral("reportcol_deviceview"), QString()), QStringLiteral("100,0,"));
    // The row itself holds the lower-cased key, which shows the folding happens on write.
    EXPECT_EQ(StoredId(data, QStringLiteral("reportcol_deviceview")), QStringLiteral("reportcol_deviceview"));
    // An upper-case spelling of the same key overwrites the one row instead of adding a second.
    ASSERT_TRUE(data.Settings().Set(QStringLiteral("REPORTCOL_DEVICEVIEW"), QStringLiteral("7,")));
    EXPECT_EQ(data.Settings().Get(QStringLiteral("ReportCol_DeviceView"), QString()), QStringLiteral("7,"));
    // An empty key is refused rather than stored.
    EXPECT_FALSE(data.Settings().Set(QString(), QStringLiteral("x")));

    struct SCase
    {
        const char* stored;
        int asInt;
    };
    // GetInt takes leading digits, so "12px" gives 12, while "abc" and "" give 0. The default 99
    // is never returned here because the key exists; the default applies only to a missing key.
    const SCase numbers[] = {{"abc", 0}, {"42", 42}, {"-7", -7}, {"12px", 12}, {"", 0}};
    for (const SCase& c : numbers) {
        ASSERT_TRUE(data.Settings().Set(QStringLiteral("n"), QString::fromLatin1(c.stored)));
        EXPECT_EQ(data.Settings().GetInt(QStringLiteral("n"), 99), c.asInt) << c.stored;
    }
    // A stored width of zero or below reads back as 1920, and a positive width is returned as
    // stored.
    const int widths[][2] = {{0, 1920}, {-5, 1920}, {1280, 1280}};
    for (const auto& w : widths) {
        ASSERT_TRUE(data.Settings().SetInt(EParam::PicMaxWidth, w[0]));
        EXPECT_EQ(data.Settings().PicMaxWidth(), w[1]);
    }
    // PicMaxHeight was never set, so this is its built-in value.
    EXPECT_EQ(data.Settings().PicMaxHeight(), 1080);

    // A key and value full of quotes, semicolons and SQL-like text must round-trip unchanged and
    // leave the SysParam table in place.
    const QString hostile = QStringLiteral("a\"b'c; DROP TABLE SysParam;--");
    ASSERT_TRUE(data.Settings().Set(hostile, hostile));
    EXPECT_EQ(data.Settings().Get(hostile, QString()), hostile);
    // The table name is checked in lower case.
    EXPECT_TRUE(data.Database().TableExists(QStringLiteral("sysparam")));

    // Reopening reads back what the earlier steps wrote.
    folder.Reopen();
    // The last value stored under "n" was the empty string. An empty value still counts as
    // present, so the result is empty and not the default "gone".
    EXPECT_EQ(folder.Data().Settings().Get(QStringLiteral("n"), QStringLiteral("gone")), QString());
    EXPECT_EQ(folder.Data().Settings().PicMaxWidth(), 1280);
}

TEST(MainDataSettings, ClosedDatabaseGivesDefaults)
{
    // Passing false gives a folder whose database is closed. Every read below falls back to its
    // default and every write fails.
    CTempDataFolder folder(false);
    CMainData& data = folder.Data();
    EXPECT_EQ(data.Settings().Get(QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(data.Settings().Set(QStringLiteral("x"), QStringLiteral("v")));
    EXPECT_FALSE(data.DeviceNames().Set(QStringLiteral("cam"), QStringLiteral("n"), true));
    EXPECT_FALSE(data.Database().Execute(QStringLiteral("CREATE TABLE [A]([x] Int)")));
}

TEST(MainDataDevices, CodesAreTrimmedAndCaseless)
{
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    QString name = QStringLiteral("untouched");
    bool autoConnect = true;
    // A code that is only whitespace is rejected by both Get and Set.
    EXPECT_FALSE(data.DeviceNames().Get(QStringLiteral("   "), name, autoConnect));
    EXPECT_FALSE(data.DeviceNames().Set(QStringLiteral(" \t"), QStringLiteral("x"), true));
    EXPECT_FALSE(data.DeviceNames().Get(QStringLiteral("cam1"), name, autoConnect));
    // A failed Get leaves the caller's output variables as they were.
    EXPECT_EQ(name, QStringLiteral("untouched"));

    // The code is trimmed and lower-cased, so "  CAM1 " and "cam1" are the same device.
    // std::nullopt with no existing row stores an empty name.
    ASSERT_TRUE(data.DeviceNames().Set(QStringLiteral("  CAM1 "), std::nullopt, false));
    ASSERT_TRUE(data.DeviceNames().Get(QStringLiteral("cam1"), name, autoConnect));
    EXPECT_EQ(name, QString());
    EXPECT_FALSE(autoConnect);

    ASSERT_TRUE(data.DeviceNames().Set(QStringLiteral("Cam1"), QStringLiteral("Chair 2"), true));
    // std::nullopt keeps the name set on the line before and only changes the auto-connect flag.
    ASSERT_TRUE(data.DeviceNames().Set(QStringLiteral("cam1 "), std::nullopt, true));
    EXPECT_EQ(data.DeviceNames().Name(QStringLiteral(" cAm1")), QStringLiteral("Chair 2"));
    CADORecordset rs(&data.Database());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select [Code] From [DeviceInfo]")));
    // Three differently spelled codes produced a single row.
    ASSERT_EQ(rs.GetRecordCount(), 1u);
    QString code;
    rs.GetFieldValue(0, code);
    EXPECT_EQ(code, QStringLiteral("cam1"));
}

TEST(MainDataFolders, CaptureNamesAndFolders)
{
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    // Freezing the clock makes the timestamp part of each name predictable. Each file is created
    // before the next call, so the name is taken and the next one gets a counter suffix: "p", then
    // "p1", then "p2".
    CClock::SetNowOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(14, 25, 2)); });
    const QString tmp = data.Folders().Tmp();
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const QString path = data.Folders().NewCaptureFilePath();
        names << QFileInfo(path).fileName();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The override is cleared before the checks so later tests see the real time.
    CClock::Reset();
    EXPECT_EQ(names, (QStringList{QStringLiteral("20240131142502p.jpg"), QStringLiteral("20240131142502p1.jpg"),
                                  QStringLiteral("20240131142502p2.jpg")}));
    // Asking for Tmp leaves that folder in place.
    EXPECT_TRUE(QFileInfo(tmp).isDir());

    EXPECT_TRUE(CFolders::Ensure(folder.FilePath(QStringLiteral("one"))));
    // Ensure creates one level only and fails when the parent is missing.
    EXPECT_FALSE(CFolders::Ensure(folder.FilePath(QStringLiteral("missing/two"))));
    // Ensure succeeds on a folder that already exists.
    EXPECT_TRUE(CFolders::Ensure(folder.FilePath(QStringLiteral("one"))));
    ASSERT_TRUE(QDir().mkpath(folder.FilePath(QStringLiteral("one/a/b"))));
    // Delete removes a folder that still holds subfolders.
    EXPECT_TRUE(CFolders::Delete(folder.FilePath(QStringLiteral("one"))));
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath(QStringLiteral("one"))));
    EXPECT_EQ(data.Folders().PatientSub(QStringLiteral("Li")), folder.Path() + QStringLiteral("/Patient/Li"));
}

// Notices carry the path as it is; windows pick theirs without regard to case.
TEST(MainDataNotices, SignalsKeepTheRealPath)
{
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    // The camera signal carries (path, change) and the patient signal carries (path, patient ID,
    // change). The indexes below follow that order.
    QSignalSpy camera(&data.Photos(), &CPhotoNotifier::cameraPhotoChanged);
    QSignalSpy patient(&data.Photos(), &CPhotoNotifier::patientPhotoChanged);
    Q_EMIT data.Photos().cameraPhotoChanged(QStringLiteral("/Data/Images/CAM1/A.JPG"), EPhotoChange::Stored);
    Q_EMIT data.Photos().patientPhotoChanged(QStringLiteral("/Data/Patient/Li/X.jpg"), QStringLiteral("7"),
                                             EPhotoChange::Deleted);
    ASSERT_EQ(camera.size(), 1);
    EXPECT_EQ(camera.at(0).at(0).toString(), QStringLiteral("/Data/Images/CAM1/A.JPG"));
    EXPECT_EQ(camera.at(0).at(1).value<EPhotoChange>(), EPhotoChange::Stored);
    ASSERT_EQ(patient.size(), 1);
    EXPECT_EQ(patient.at(0).at(2).value<EPhotoChange>(), EPhotoChange::Deleted);

    struct SCase
    {
        const char* path;
        const char* folder;
        bool inside;
    };
    // Matching ignores case and a trailing slash, counts the folder itself as inside, and treats
    // backslashes as separators. It compares whole path components, so CAM10 is not inside CAM1.
    // An empty path is inside nothing.
    const SCase cases[] = {
        {"/Data/Images/CAM1/A.JPG", "/Data/Images/cam1", true},
        {"/Data/Images/CAM1/A.JPG", "/data/images/CAM1/", true},
        {"/Data/Images/CAM1", "/Data/Images/cam1", true},
        {"/Data/Images/CAM10/A.JPG", "/Data/Images/CAM1", false},
        {"/Data/Images/CAM1/A.JPG", "/Data/Images/CAM2", false},
        {"C:\\Data\\Images\\Cam1\\a.jpg", "C:/Data/Images/CAM1", true},
        {"", "/Data", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CPhotoNotifier::IsInFolder(QString::fromLatin1(c.path), QString::fromLatin1(c.folder)), c.inside);
    }
}

TEST(MainDataPeers, LoopbackAndDiscoveredOnly)
{
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    EXPECT_TRUE(data.Peers().IsAllowed(QHostAddress::LocalHost));
    EXPECT_TRUE(data.Peers().IsAllowed(QHostAddress::LocalHostIPv6));
    // Loopback is allowed in IPv4, IPv6 and IPv4-mapped IPv6 form.
    EXPECT_TRUE(data.Peers().IsAllowed(QHostAddress(QStringLiteral("::ffff:127.0.0.1"))));
    const QHostAddress camera(QStringLiteral("192.168.1.23"));
    EXPECT_FALSE(data.Peers().IsAllowed(camera));
    data.Peers().AddDiscovered(camera);
    // A discovered IPv4 address also matches its IPv4-mapped IPv6 form.
    EXPECT_TRUE(data.Peers().IsAllowed(QHostAddress(QStringLiteral("::ffff:192.168.1.23"))));
    EXPECT_FALSE(data.Peers().IsAllowed(QHostAddress(QStringLiteral("192.168.1.24"))));
    // The allow-any setting is read when each address is checked, so it applies without rebuilding
    // the policy.
    data.Settings().SetInt(EParam::HttpAllowAnyPeer, 1);
    EXPECT_TRUE(data.Peers().IsAllowed(QHostAddress(QStringLiteral("192.168.1.24"))));
    // What each one is, for the connections kept for this PC and for the cameras: a camera on a
    // loopback address (a simulated one) counts as a camera.
    using EPeer = IPeerPolicy::EPeer;
    const CPeerPolicy& peers = data.Peers();
    EXPECT_EQ(peers.Classify(QHostAddress(QStringLiteral("::ffff:192.168.1.23"))), EPeer::Camera);
    EXPECT_EQ(peers.Classify(QHostAddress(QStringLiteral("192.168.1.24"))), EPeer::Other);
    EXPECT_EQ(peers.Classify(QHostAddress::LocalHost), EPeer::ThisPc);
    data.Peers().AddDiscovered(QHostAddress(QStringLiteral("127.0.0.5")));
    EXPECT_EQ(peers.Classify(QHostAddress(QStringLiteral("127.0.0.5"))), EPeer::Camera);
    data.Settings().SetInt(EParam::HttpAllowAnyPeer, 0);
    // With the allow-any setting off again, an unknown address is refused rather than classed as
    // Other.
    EXPECT_EQ(peers.Classify(QHostAddress(QStringLiteral("192.168.1.24"))), EPeer::Refused);
}

TEST(MainDataSystem, AutoStartEntry)
{
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // Pointing XDG_CONFIG_HOME at a temporary folder keeps the entry out of the user's real
    // autostart folder.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    EXPECT_FALSE(data.AutoStart().IsOn());
    EXPECT_TRUE(data.AutoStart().Set(true));
    EXPECT_TRUE(QFileInfo::exists(config.filePath(QStringLiteral("autostart/quillmark.desktop"))));
    EXPECT_TRUE(data.AutoStart().IsOn());
    // The entry starts the program on this data folder, not the default one.
    QFile entry(CAutoStart::EntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    // The Exec line must end with --home and this folder's cleaned path in double quotes.
    EXPECT_TRUE(text.contains(QStringLiteral(" --home \"") + QDir::cleanPath(folder.Path()) + QStringLiteral("\"\n")))
        << qPrintable(text);
    EXPECT_EQ(data.AutoStart().State(), CAutoStart::EState::ThisCopy);
    // The same program for another data folder: the session starts a copy, but not this one.
    CTempDataFolder otherFolder(false);
    // The same entry seen from a different data folder counts as another copy's.
    EXPECT_EQ(otherFolder.Data().AutoStart().State(), CAutoStart::EState::OtherCopy);
    // An entry written by a copy elsewhere, then one switched off in the desktop's settings.
    QFile other(CAutoStart::EntryPath());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An Exec line for a program elsewhere, with no --home, also reads as another copy.
    other.write("[Desktop Entry]\nExec=\"/opt/elsewhere/quillmark\"\n");
    other.close();
    EXPECT_EQ(data.AutoStart().State(), CAutoStart::EState::OtherCopy);
    ASSERT_TRUE(other.open(QIODevice::Append));
    // Hidden=true means the desktop has switched the entry off, and this outweighs whose entry it
    // is.
    other.write("Hidden=true\n");
    other.close();
    EXPECT_EQ(data.AutoStart().State(), CAutoStart::EState::Off);
    EXPECT_TRUE(data.AutoStart().Set(false));
    // Turning autostart off deletes the file rather than rewriting it.
    EXPECT_FALSE(QFileInfo::exists(CAutoStart::EntryPath()));
    qputenv("XDG_CONFIG_HOME", previous);
}

TEST(MainDataSystem, LanguageChoice)
{
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    // This text is the lookup key in the CStartup translation context.
    const char* source = "The database %1 cannot be opened.\n\n%2";
    EXPECT_EQ(data.Language().Apply(ELanguage::Chinese), ELanguage::Chinese);
    // After Apply(Chinese), the lookup returns a translated string with a fixed prefix.
    EXPECT_TRUE(QCoreApplication::translate("CStartup", source).startsWith(QStringLiteral("无法打开数据库")));
    EXPECT_EQ(data.Language().Apply(ELanguage::English), ELanguage::English);
    // The stored values map as 0 to Chinese, 1 to English and -1 to System.
    EXPECT_EQ(CUiLanguage::FromValue(0), ELanguage::Chinese);
    EXPECT_EQ(CUiLanguage::FromValue(1), ELanguage::English);
    EXPECT_EQ(CUiLanguage::FromValue(-1), ELanguage::System);
    // System always resolves to a concrete language.
    EXPECT_NE(data.Language().Apply(ELanguage::System), ELanguage::System);
    // After that, this lookup returns the source text untranslated.
    EXPECT_EQ(QCoreApplication::translate("CStartup", source), QString::fromLatin1(source));
}

TEST(FolderName, SafeNames)
{
    struct SCase
    {
        QString name;
        bool safe;
    };
    const SCase cases[] = {
        {QStringLiteral("cam01"), true},
        {QStringLiteral("Zhang San"), true},
        {QStringLiteral("张三"), true},
        {QStringLiteral(".hidden.ok"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("..."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("c:"), false},
        {QStringLiteral("a*"), false},
        {QStringLiteral("a?"), false},
        {QStringLiteral("a\"b"), false},
        {QStringLiteral("<a>"), false},
        {QStringLiteral("a|b"), false},
        {QStringLiteral("a\nb"), false},
        {QStringLiteral("a\tb"), false},
        {QString(50, QLatin1Char('x')), true},
        {QString(51, QLatin1Char('x')), false},
        // Characters, not UTF-16 units: 50 characters outside the basic plane are 100 units.
        {QString::fromUcs4(std::u32string(50, U'\U0001F600').c_str(), 50), true},
        {QString::fromUcs4(std::u32string(51, U'\U0001F600').c_str(), 51), false},
        // What Windows would take for another folder or a device.
        {QStringLiteral("Eve."), false},
        {QStringLiteral("Eve "), false},
        {QStringLiteral(" Eve"), true},
        {QStringLiteral("CON"), false},
        {QStringLiteral("nul"), false},
        {QStringLiteral("Aux.jpg"), false},
        {QStringLiteral("COM1"), false},
        {QStringLiteral("lpt9 .txt"), false},
        {QStringLiteral("COM10"), true},
        {QStringLiteral("CONSOLE"), true},
        {QStringLiteral("NULL"), true},
        {QStringLiteral("Connie"), true},
    };
    // The limit of 50 counts characters, not UTF-16 units. Names are rejected when they are empty,
    // made only of dots, or contain separators, a colon, wildcards, quotes, angle brackets, a pipe
    // or control characters. A trailing dot or space is rejected, and so is a reserved device name
    // even with an extension or a space before the dot. Longer names such as COM10 or CONSOLE are
    // allowed, as is a leading space.
    for (const SCase& c : cases)
        EXPECT_EQ(CFolderName::IsSafe(c.name, 50), c.safe) << qPrintable(c.name);
}

TEST(CommandLine, Options)
{
    const auto parse = [](QStringList args, CCommandLine& cl) {
        // Parse expects argv[0] first, so the program name is put in front.
        args.prepend(QStringLiteral("quillmark"));
        return cl.Parse(args);
    };
    CCommandLine cl;
    ASSERT_TRUE(parse({QStringLiteral("--home"), QStringLiteral("/d"), QStringLiteral("--headless"),
                       QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("--http-port"),
                       QStringLiteral("8080"), QStringLiteral("--search-interval"), QStringLiteral("5"),
                       QStringLiteral("--search-port"), QStringLiteral("21700")},
                      cl));
    EXPECT_EQ(cl.m_strHome, QStringLiteral("/d"));
    EXPECT_TRUE(cl.m_bHeadless);
    // "zh" is stored as 0, the same value FromValue maps to Chinese.
    EXPECT_EQ(cl.m_nLanguage, 0);
    EXPECT_EQ(cl.m_nHttpPort, 8080);
    EXPECT_EQ(cl.m_nSearchInterval, 5);
    EXPECT_EQ(cl.m_nSearchPort, 21700);

    // The practice options: a server without a password, a shared folder.
    CCommandLine practice;
    // A database URL without a password is accepted and kept as written.
    ASSERT_TRUE(parse({QStringLiteral("--database"), QStringLiteral("postgresql://quillmark@server:5432/practice"),
                       QStringLiteral("--practice-folder"), QStringLiteral("/mnt/practice")},
                      practice));
    EXPECT_EQ(practice.m_strDatabase, QStringLiteral("postgresql://quillmark@server:5432/practice"));
    EXPECT_EQ(practice.m_strPracticeFolder, QStringLiteral("/mnt/practice"));
    CCommandLine secret;
    // A URL carrying a password is refused. The error points to .pgpass and does not echo the
    // password back.
    EXPECT_FALSE(parse({QStringLiteral("--database"), QStringLiteral("postgresql://q:pw@server/practice")}, secret));
    EXPECT_TRUE(secret.m_strError.contains(QLatin1String(".pgpass"))) << qPrintable(secret.m_strError);
    EXPECT_FALSE(secret.m_strError.contains(QLatin1String("pw@"))) << "the password is not repeated";

    // Each list fails on its own: a file path given as the database, --migrate-to combined with
    // --headless, an unknown language, a port of 0 or one that is not a number, a negative
    // interval, a port above 65535, an unknown option, and a stray positional argument.
    const QStringList bad[] = {
        {QStringLiteral("--database"), QStringLiteral("/home/appinfo.adb")},
        {QStringLiteral("--migrate-to"), QStringLiteral("postgresql://q@s/p"), QStringLiteral("--headless")},
        {QStringLiteral("--lang"), QStringLiteral("fr")},
        {QStringLiteral("--http-port"), QStringLiteral("0")},
        {QStringLiteral("--http-port"), QStringLiteral("x")},
        {QStringLiteral("--search-interval"), QStringLiteral("-1")},
        {QStringLiteral("--search-port"), QStringLiteral("65536")},
        {QStringLiteral("--bogus")},
        {QStringLiteral("stray")}};
    for (const QStringList& args : bad) {
        CCommandLine c;
        EXPECT_FALSE(parse(args, c)) << qPrintable(args.join(QLatin1Char(' ')));
        // Every failure leaves a message for the user.
        EXPECT_FALSE(c.m_strError.isEmpty());
    }
}

// With a practice folder the photos and the patients' folders are shared; the database file and the
// PC's own folders stay in the data folder. The PC's choice is read when no option is given.
TEST(MainDataPractice, PhotosGoToThePracticeFolderAndTheDatabaseStays)
{
    QTemporaryDir home, share;
    {
        // With an empty second argument, the database stays in the home folder's database file,
        // while Patient and Images move under the practice folder.
        CMainData data(home.path(), QString(), share.path());
        EXPECT_TRUE(data.Folders().Patient().startsWith(share.path() + QLatin1Char('/')));
        EXPECT_TRUE(data.Folders().Images().startsWith(share.path() + QLatin1Char('/')));
        // Tmp belongs to this PC and stays under home.
        EXPECT_TRUE(data.Folders().Tmp().startsWith(home.path() + QLatin1Char('/')));
        EXPECT_EQ(data.DatabaseLocation(), data.Folders().DatabasePath());
        ASSERT_TRUE(data.OpenDatabase()) << qPrintable(data.GetOpenError());
        EXPECT_TRUE(data.Watch().IsOnline());
        // This stores the choice in the opened database. The block then ends, so the data object
        // closes before the choice is read back.
        ASSERT_TRUE(data.Location().SetPracticeFolder(share.path()));
    }
    // Built with only the home folder, the object picks up the stored practice folder by itself.
    CMainData again(home.path());
    EXPECT_TRUE(again.Folders().HasPracticeFolder());
    EXPECT_TRUE(again.Folders().Patient().startsWith(share.path() + QLatin1Char('/')));
}
