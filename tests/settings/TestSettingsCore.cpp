// The settings logic without widgets: the Wi-Fi payload, the QR code read back by a real decoder,
// the system page's store rules, folder comparison and the restart's arguments.
#include "CTempDataFolder.h"
#include "app/CMainData.h"
#include "core/CAutoStart.h"
#include "settings/CQrCodeMaker.h"
#include "settings/CRestart.h"
#include "settings/CSystemSettings.h"
#include "settings/CWifiPayload.h"
#include "settings/CWifiQrCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What a phone's reader gets from the PNG: zbarimg's bytes, without charset guessing.
QByteArray Decode(const QString& png, QString* failure)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), png});
    if (!zbar.waitForFinished(30000) || zbar.exitStatus() != QProcess::NormalExit || zbar.exitCode() != 0) {
        *failure = QStringLiteral("zbarimg failed: ") + QString::fromLocal8Bit(zbar.readAllStandardError());
        return QByteArray();
    }
    return zbar.readAllStandardOutput();
}

bool HaveZbar()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// The autostart entry goes to a folder of the test's own.
class ConfigFolder
{
public:
    ConfigFolder() : m_previous(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8()); }
    ~ConfigFolder() { qputenv("XDG_CONFIG_HOME", m_previous); }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace

TEST(WifiPayload, PlainValuesAsTheyAreAndSpecialCharactersEscaped)
{
    struct SCase
    {
        const char* name;
        const char* password;
        const char* payload;
    };
    const SCase cases[] = {
        {"Clinic", "secret", "WIFI:T:unknown;S:Clinic;P:secret;"},
        {"Dental Care 5G", "p@ss w0rd!#$%&'()*+-./<=>?[]^_`{|}~",
         "WIFI:T:unknown;S:Dental Care 5G;P:p@ss w0rd!#$%&'()*+-./<=>?[]^_`{|}~;"},
        {"a;b", "x", "WIFI:T:unknown;S:a\\;b;P:x;"},
        {"a,b", "x", "WIFI:T:unknown;S:a\\,b;P:x;"},
        {"a:b", "x", "WIFI:T:unknown;S:a\\:b;P:x;"},
        {"a\\b", "x", "WIFI:T:unknown;S:a\\\\b;P:x;"},
        {"a\"b", "x", "WIFI:T:unknown;S:a\\\"b;P:x;"},
        {"n", "se;cret", "WIFI:T:unknown;S:n;P:se\\;cret;"},
        {"n", ";,:\\\"", "WIFI:T:unknown;S:n;P:\\;\\,\\:\\\\\\\";"},
        {"诊所无线", "密码;123", "WIFI:T:unknown;S:诊所无线;P:密码\\;123;"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(CWifiPayload::Build(QString::fromUtf8(c.name), QString::fromUtf8(c.password)),
                  QString::fromUtf8(c.payload));
    }
}

TEST(WifiQrCode, EveryGeneratedCodeReadsBackToItsPayload)
{
    if (!HaveZbar())
        GTEST_FAIL() << "zbarimg is missing: run scripts/deps.sh (package zbar-tools)";
    CTempDataFolder folder;
    CWifiQrCode qr(folder.Data().Settings(), folder.Data().Folders());
    EXPECT_EQ(qr.ImagePath(), folder.FilePath(QStringLiteral("wifiQRCode.png")));

    // 63 characters, the longest WPA passphrase, with every character that needs escaping.
    const QString longest = QStringLiteral("Ab1;,:\\\"!#$%&'()*+-./<=>?@[]^_`{|}~ 0123456789abcdefghijklmnopq");
    ASSERT_EQ(longest.size(), 63);
    struct SCase
    {
        QString name;
        QString password;
        QString storedName;
        QString storedPassword;
    };
    const SCase cases[] = {
        {QStringLiteral("Clinic"), QStringLiteral("secret"), QStringLiteral("Clinic"), QStringLiteral("secret")},
        {QStringLiteral("  Clinic  "), QStringLiteral("\tsecret "), QStringLiteral("Clinic"), QStringLiteral("secret")},
        {QStringLiteral("Front;Desk"), QStringLiteral("a,b:c\\d\"e"), QStringLiteral("Front;Desk"),
         QStringLiteral("a,b:c\\d\"e")},
        {QStringLiteral("Practice-Net"), longest, QStringLiteral("Practice-Net"), longest},
        {QStringLiteral("牙科诊所"), QStringLiteral("口腔12345"), QStringLiteral("牙科诊所"),
         QStringLiteral("口腔12345")},
        {QStringLiteral("诊室二楼 Wi-Fi；备用"), longest, QStringLiteral("诊室二楼 Wi-Fi；备用"), longest},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(qPrintable(c.name + QLatin1Char('/') + c.password));
        QImage image;
        QString error;
        ASSERT_EQ(qr.Generate(c.name, c.password, image, error), CWifiQrCode::Generated) << qPrintable(error);
        EXPECT_EQ(qr.StoredName(), c.storedName);
        EXPECT_EQ(qr.StoredPassword(), c.storedPassword);
        ASSERT_FALSE(image.isNull());
        // Eight pixels per module, a whole QR symbol (17 + 4 x version modules), square.
        EXPECT_EQ(image.width(), image.height());
        EXPECT_EQ(image.width() % 8, 0);
        EXPECT_EQ((image.width() / 8 - 17) % 4, 0);
        QString failure;
        const QByteArray read = Decode(qr.ImagePath(), &failure);
        ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
        EXPECT_EQ(read, CWifiPayload::Build(c.storedName, c.storedPassword).toUtf8());
    }
}

TEST(WifiQrCode, ShortPayloadGetsTheSmallestVersion)
{
    CTempDataFolder folder;
    CWifiQrCode qr(folder.Data().Settings(), folder.Data().Folders());
    QImage image;
    QString error;
    // 33 bytes fit version 2 (25 modules of 8 pixels) once zint packs "WIFI:T:" as alphanumerics;
    // version 1 cannot hold them.
    ASSERT_EQ(qr.Generate(QStringLiteral("Clinic"), QStringLiteral("secret"), image, error), CWifiQrCode::Generated);
    EXPECT_EQ(image.size(), QSize(200, 200));
}

TEST(WifiQrCode, EmptyValuesAndFailuresStoreOrKeepNothingWrong)
{
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    CWifiQrCode qr(data.Settings(), data.Folders());
    QImage image;
    QString error;
    EXPECT_EQ(qr.Generate(QStringLiteral("   "), QStringLiteral("secret"), image, error), CWifiQrCode::EmptyName);
    EXPECT_EQ(error, QStringLiteral("The Wifi account or password is empty"));
    EXPECT_EQ(qr.Generate(QStringLiteral("Clinic"), QString(), image, error), CWifiQrCode::EmptyPassword);
    EXPECT_EQ(data.Settings().Get(EParam::WifiAccount, QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_FALSE(QFileInfo::exists(qr.ImagePath()));

    ASSERT_EQ(qr.Generate(QStringLiteral("Clinic"), QStringLiteral("secret"), image, error), CWifiQrCode::Generated);
    const QImage previous = image;

    // More than a version 40 symbol holds: zint's own words, and the caller's picture is untouched.
    const QString tooLong(3000, QLatin1Char('x'));
    EXPECT_EQ(qr.Generate(QStringLiteral("Clinic"), tooLong, image, error), CWifiQrCode::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, CQrCodeMaker::CreateErrorText());
    EXPECT_TRUE(error.contains(QStringLiteral("too long"), Qt::CaseInsensitive)) << qPrintable(error);
    EXPECT_EQ(image, previous);

    // A folder where the PNG belongs: nothing readable comes out.
    QFile::remove(qr.ImagePath());
    ASSERT_TRUE(QDir().mkpath(qr.ImagePath()));
    EXPECT_EQ(qr.Generate(QStringLiteral("Clinic"), QStringLiteral("secret"), image, error), CWifiQrCode::Failed);
    EXPECT_EQ(error, QStringLiteral("Error creating QR code"));
    EXPECT_EQ(image, previous);
    EXPECT_TRUE(QFileInfo(qr.ImagePath()).isDir());
}

TEST(SystemSettings, OpeningTakesTheAutostartEntryAndOkWithoutChangesStoresNoRestart)
{
    ConfigFolder config;
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    CSystemSettings settings(data.SystemPieces());

    // Never stored: the flag defaults to on, but no entry exists, so the entry wins and is stored.
    CSystemSettings::SValues values = settings.Load();
    EXPECT_FALSE(values.autoStart);
    EXPECT_EQ(data.Settings().GetInt(EParam::AutomaticStartup, -1), 0);
    EXPECT_EQ(values.language, QLocale::system().language() == QLocale::Chinese ? 0 : 1);
    EXPECT_EQ(values.photoRoot, data.Folders().Images());

    EXPECT_FALSE(settings.Save(values));
    EXPECT_EQ(data.Settings().GetInt(EParam::Language, -1), -1);
    EXPECT_EQ(data.Settings().Get(EParam::HttpPath, QStringLiteral("unset")), QStringLiteral("unset"));

    // The entry removed by another tool: the page shows it cleared and the stored flag follows.
    values.autoStart = true;
    EXPECT_FALSE(settings.Save(values));
    EXPECT_TRUE(data.AutoStart().IsOn());
    EXPECT_EQ(data.Settings().GetInt(EParam::AutomaticStartup, -1), 1);
    ASSERT_TRUE(QFile::remove(CAutoStart::EntryPath()));
    EXPECT_FALSE(settings.Load().autoStart);
    EXPECT_EQ(data.Settings().GetInt(EParam::AutomaticStartup, -1), 0);

    // The photo root in use is the default when nothing is stored.
    data.Http().Set(0, folder.FilePath(QStringLiteral("Served")));
    EXPECT_EQ(settings.Load().photoRoot, folder.FilePath(QStringLiteral("Served")));
}

// Another copy of the program (installed elsewhere, or for another data folder) wrote the entry:
// the page shows it on, and OK for another change leaves that copy's entry exactly as it was.
TEST(SystemSettings, AnEntryOfAnotherCopyShowsOnAndOkWritesOnlyWhatChanged)
{
    ConfigFolder config;
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    const QByteArray theirs =
        "[Desktop Entry]\nType=Application\nExec=\"/opt/elsewhere/quillmark\" --home \"/srv/x\"\n";
    const auto writeTheirs = [&] {
        QDir().mkpath(QFileInfo(CAutoStart::EntryPath()).absolutePath());
        QFile entry(CAutoStart::EntryPath());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(theirs);
    };
    const auto entryText = [] {
        QFile entry(CAutoStart::EntryPath());
        return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray();
    };
    writeTheirs();
    CSystemSettings settings(data.SystemPieces());
    CSystemSettings::SValues values = settings.Load();
    EXPECT_TRUE(values.autoStart);
    values.language = 1 - values.language;
    EXPECT_TRUE(settings.Save(values));
    EXPECT_TRUE(values.autoStart);
    EXPECT_EQ(entryText(), theirs);

    // Cleared by the user: the entry goes, whoever wrote it; ticked again: this copy's entry.
    values = settings.Load();
    values.autoStart = false;
    settings.Save(values);
    EXPECT_FALSE(QFileInfo::exists(CAutoStart::EntryPath()));
    values.autoStart = true;
    settings.Save(values);
    EXPECT_EQ(data.AutoStart().State(), CAutoStart::EState::ThisCopy);
}

TEST(SystemSettings, LanguageAndFolderChangesAskForARestart)
{
    ConfigFolder config;
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    ASSERT_TRUE(data.Settings().SetInt(EParam::Language, 0));
    const QString photos = folder.FilePath(QStringLiteral("Photos"));
    ASSERT_TRUE(QDir().mkpath(photos));
    ASSERT_TRUE(data.Settings().Set(EParam::HttpPath, photos));
    CSystemSettings settings(data.SystemPieces());

    CSystemSettings::SValues values = settings.Load();
    EXPECT_EQ(values.language, 0);
    values.language = 1;
    EXPECT_TRUE(settings.Save(values));
    EXPECT_EQ(data.Settings().GetInt(EParam::Language, -1), 1);

    values = settings.Load();
    values.photoRoot = photos + QLatin1Char('/');
    EXPECT_FALSE(settings.Save(values)) << "the same folder with a trailing slash";

    // Only the letter case differs: another folder here, where the file system tells case apart.
    values.photoRoot = folder.FilePath(QStringLiteral("photos"));
    EXPECT_TRUE(settings.Save(values));
    EXPECT_EQ(data.Settings().Get(EParam::HttpPath, QString()), folder.FilePath(QStringLiteral("photos")));
}

TEST(SystemSettings, AnAutostartEntryThatCannotBeWrittenTurnsTheBoxBack)
{
    ConfigFolder config;
    // A file where the autostart folder belongs.
    QFile blocker(config.Path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CTempDataFolder folder;
    CMainData& data = folder.Data();
    ASSERT_TRUE(data.Settings().SetInt(EParam::AutomaticStartup, 0));
    CSystemSettings settings(data.SystemPieces());
    CSystemSettings::SValues values = settings.Load();
    values.autoStart = true;
    settings.Save(values);
    EXPECT_FALSE(values.autoStart);
    EXPECT_EQ(data.Settings().GetInt(EParam::AutomaticStartup, -1), 0);
}

TEST(SystemSettings, SameFolderFollowsTheFileSystem)
{
    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("Photos"));
    ASSERT_TRUE(QDir().mkpath(photos));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("other"))));
    ASSERT_TRUE(QFile::link(photos, dir.filePath(QStringLiteral("link"))));
    // Does this file system tell letter case apart? Then Photos and photos are two folders.
    const bool caseBlind = QFileInfo::exists(dir.filePath(QStringLiteral("PHOTOS")));
    struct SCase
    {
        QString other;
        bool same;
    };
    const SCase cases[] = {
        {photos, true},
        {photos + QLatin1Char('/'), true},
        {dir.filePath(QStringLiteral("other/../Photos")), true},
        {QDir::toNativeSeparators(photos), true},
        {dir.filePath(QStringLiteral("link")), true},
        {dir.filePath(QStringLiteral("photos")), caseBlind},
        {dir.filePath(QStringLiteral("other")), false},
        {dir.filePath(QStringLiteral("missing")), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(qPrintable(c.other));
        EXPECT_EQ(CSystemSettings::SameFolder(photos, c.other), c.same);
        EXPECT_EQ(CSystemSettings::SameFolder(c.other, photos), c.same);
    }
    // Both spellings present: two folders on a file system that tells case apart.
    if (!caseBlind) {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("photos"))));
        EXPECT_FALSE(CSystemSettings::SameFolder(photos, dir.filePath(QStringLiteral("photos"))));
    }
}

TEST(Restart, NewCopyKeepsTheArgumentsButTheLanguage)
{
    const QString cwd = QDir::currentPath();
    struct SCase
    {
        QStringList given;
        QStringList expected;
    };
    const SCase cases[] = {
        {{QStringLiteral("quillmark")}, {}},
        {{QStringLiteral("quillmark"), QStringLiteral("--home"), QStringLiteral("/data/clinic")},
         {QStringLiteral("--home"), QStringLiteral("/data/clinic")}},
        {{QStringLiteral("quillmark"), QStringLiteral("--home"), QStringLiteral("data//clinic/"),
          QStringLiteral("--lang"), QStringLiteral("zh")},
         {QStringLiteral("--home"), cwd + QStringLiteral("/data/clinic")}},
        {{QStringLiteral("quillmark"), QStringLiteral("--lang=en"), QStringLiteral("--home=/srv/q"),
          QStringLiteral("--http-port"), QStringLiteral("8080")},
         {QStringLiteral("--home=/srv/q"), QStringLiteral("--http-port"), QStringLiteral("8080")}},
        {{QStringLiteral("quillmark"), QStringLiteral("--http-port"), QStringLiteral("90"), QStringLiteral("--lang"),
          QStringLiteral("en")},
         {QStringLiteral("--http-port"), QStringLiteral("90")}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(qPrintable(c.given.join(QLatin1Char(' '))));
        EXPECT_EQ(CRestart::Arguments(c.given), c.expected);
    }
}
