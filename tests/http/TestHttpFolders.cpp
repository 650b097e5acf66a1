/*
 * Tests the mapping of request URLs to file paths under three configured roots (patient, images
 * and a temporary folder), and the XML listing of one day's files in a folder. A fixture builds
 * the roots in a fresh temporary directory and configures one CHttpFolders for each test. The
 * tests check that URLs stay inside their root, how URLs split into segments, case-blind lookup of
 * existing camera folders, and escaping in listings. Expected paths are built from the same
 * temporary root, so mapped paths must come back in exactly that form.
 */
#include "http/CHttpFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class HttpFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Only Images/cam and Tmp are made; the patient root is left missing, so patient mode must
        // create it itself.
        QDir(m_dir.path()).mkpath(QStringLiteral("Images/cam"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Tmp"));
        m_folders.Configure(Root(QStringLiteral("Patient")), Root(QStringLiteral("Images")),
                            Root(QStringLiteral("Tmp")));
    }
    // Root("Tmp") gives "<temp dir>/Tmp", the form every expected path below is compared in.
    QString Root(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir m_dir;
    CHttpFolders m_folders;
};
} // namespace

TEST_F(HttpFolders, TmpNameIsTheLowerCasedLastComponent)
{
    // The tmp name is kept lower-case; the second case shows a backslash also ends a component, so
    // "C:\\App\\TEMP" yields "temp".
    EXPECT_EQ(m_folders.m_strTmpName, "tmp");
    CHttpFolders other;
    other.Configure(QStringLiteral("/p"), QStringLiteral("/i"), QStringLiteral("C:\\App\\TEMP"));
    EXPECT_EQ(other.m_strTmpName, "temp");
}

TEST_F(HttpFolders, URLtoPathKeepsEveryUrlInsideItsRoot)
{
    struct SCase
    {
        const char* url;
        bool ok;
        const char* path; // relative to the data folder
    };
    // A tmp-named segment in any case sends the rest of the URL to the Tmp root wherever it
    // stands, but as the last segment ("/tmp") it is a plain folder under Images. Backslashes
    // split like slashes. Dot segments are resolved before the root check, so "/Tmp/../Images/x"
    // fails: it leaves Tmp even though it lands in another root.
    const SCase cases[] = {
        {"/", true, "Images"},
        {"/cam/x.jpg", true, "Images/cam/x.jpg"},
        {"/cam/./y/../x.jpg", true, "Images/cam/x.jpg"},
        {"/Tmp/x.jpg", true, "Tmp/x.jpg"},
        {"/a/tmp/x.jpg", true, "Tmp/x.jpg"},
        {"/A/TMP/b/x.jpg", true, "Tmp/b/x.jpg"},
        {"/a\\tmp\\x.jpg", true, "Tmp/x.jpg"},
        {"/tmp", true, "Images/tmp"},
        {"/../a.txt", false, ""},
        {"/Tmp/../../a.txt", false, ""},
        {"/cam/../../a.txt", false, ""},
        {"/Tmp/../Images/x", false, ""},
        {"/cam\\..\\..\\a.txt", false, ""},
        {"/..", false, ""},
        {"/../Images", true, "Images"}, // climbs out and back in: the same folder
        {"/../Images2/x", false, ""},
        {"cam/x.jpg", false, ""}, // without the leading slash the name runs into the root's
        {"/a\x01.jpg", false, ""},
    };
    for (const SCase& c : cases) {
        QString path;
        const bool ok = m_folders.URLtoPath(QString::fromLatin1(c.url), false, path);
        EXPECT_EQ(ok, c.ok) << c.url;
        // Paths are compared only when both verdicts say mapped; a wrong verdict is already
        // reported above.
        if (ok && c.ok) {
            EXPECT_EQ(path, Root(QString::fromLatin1(c.path))) << c.url;
        }
    }
}

TEST_F(HttpFolders, PatientModeCreatesOnlyThePatientsFolder)
{
    QString path;
    // A URL ending in a separator names a folder, which is created together with the missing
    // patient root.
    ASSERT_TRUE(m_folders.URLtoPath(QStringLiteral("\\Ann\\"), true, path));
    EXPECT_EQ(path, Root(QStringLiteral("Patient/Ann")));
    EXPECT_TRUE(QFileInfo(path).isDir());
    // A URL naming a file maps to its path without creating anything there.
    ASSERT_TRUE(m_folders.URLtoPath(QStringLiteral("\\Ann\\x.jpg"), true, path));
    EXPECT_FALSE(QFileInfo::exists(path)) << "no folder named after a requested file";
    EXPECT_FALSE(m_folders.URLtoPath(QStringLiteral("\\..\\Images\\cam"), true, path));
}

TEST(HttpFolderSegments, Split)
{
    struct SCase
    {
        const char* url;
        QStringList segments;
    };
    // A trailing slash leaves an empty last segment and "/" gives one empty segment, while runs of
    // slashes elsewhere give none.
    const SCase cases[] = {
        {"/code/", {QStringLiteral("code"), QString()}},
        {"/code", {QStringLiteral("code")}},
        {"/", {QString()}},
        {"//a//b", {QStringLiteral("a"), QStringLiteral("b")}},
        {"/code/x.jpg", {QStringLiteral("code"), QStringLiteral("x.jpg")}},
        {"/a/b/c", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CHttpFolders::SplitSegments(QString::fromLatin1(c.url)), c.segments) << c.url;
}

TEST_F(HttpFolders, ListingHoldsTodaysJpegFilesOnly)
{
    const QString cam = Root(QStringLiteral("Images/cam/"));
    // Only the first and third names start with today's date and end in .jpg in any case; the png,
    // the leading "x" and the other day stay out.
    for (const char* name :
         {"20240131093015.jpg", "20240130120000.jpg", "20240131170000.JPG", "20240131.png", "x20240131.jpg"})
        QFile(cam + QLatin1String(name)).open(QIODevice::WriteOnly);
    // A folder with a photo-like name must not be listed either.
    QDir(cam).mkdir(QStringLiteral("20240131folder.jpg"));
    const QByteArray xml = CHttpFolders::BucketListing(cam, QStringLiteral("/cam"), QDate(2024, 1, 31));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ListBucketResult><Name>/cam</Name>"
                            "<Prefix>Prefix</Prefix><Marker>Marker</Marker><MaxKeys>100</MaxKeys>"
                            "<Delimiter>Delimiter</Delimiter><IsTruncated>false</IsTruncated>";
    ASSERT_TRUE(xml.startsWith(head)) << xml.constData();
    ASSERT_TRUE(xml.endsWith("</ListBucketResult>"));
    // 19 is the length of "</ListBucketResult>", so contents holds only the Contents elements.
    const QByteArray contents = xml.mid(head.size(), xml.size() - head.size() - 19);
    // Order is the file system's: compare as a set.
    QStringList names;
    // at + 5 skips the five characters of "<Key>"; each search starts one past the last match.
    for (qsizetype at = contents.indexOf("<Key>"); at >= 0; at = contents.indexOf("<Key>", at + 1))
        names.append(QString::fromUtf8(contents.mid(at + 5, contents.indexOf("</Key>", at) - at - 5)));
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("20240131093015.jpg"), QStringLiteral("20240131170000.JPG")}));
    EXPECT_EQ(contents.count("<Contents><Key>"), 2);
    EXPECT_EQ(contents.count("</Key></Contents>"), 2);
}

// Camera codes are case-blind: an upload URL in any letter case reaches the camera's one folder, and
// no second folder differing only in case is ever named.
TEST_F(HttpFolders, ACameraFolderIsFoundWhateverTheUrlsLetterCase)
{
    // The folder exists in upper case; a missing folder keeps the URL's own spelling.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Images/AB12")));
    struct SCase
    {
        const char* url;
        const char* expected; // below the data folder
    };
    const SCase cases[] = {
        {"/ab12/20240101120000.jpg", "Images/AB12/20240101120000.jpg"},
        {"/AB12/20240101120000.jpg", "Images/AB12/20240101120000.jpg"},
        {"/aB12/", "Images/AB12"},
        {"/Ab12", "Images/AB12"},
        {"/CAM/x.jpg", "Images/cam/x.jpg"},
        {"/nosuch/x.jpg", "Images/nosuch/x.jpg"},
    };
    for (const SCase& c : cases) {
        QString path;
        ASSERT_TRUE(m_folders.URLtoPath(QString::fromLatin1(c.url), false, path)) << c.url;
        EXPECT_EQ(path, Root(QString::fromLatin1(c.expected))) << c.url;
    }
    const QStringList folders = QDir(Root(QStringLiteral("Images"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Mapping creates no folder: only the two folders the test made remain.
    EXPECT_EQ(folders, QStringList({QStringLiteral("AB12"), QStringLiteral("cam")}));
}

TEST_F(HttpFolders, ListingEscapesTheCharactersXmlReserves)
{
    const QString cam = Root(QStringLiteral("Images/cam/"));
    // The name holds all five characters XML reserves.
    QFile(cam + QStringLiteral("20240131<a&b>\"c'.jpg")).open(QIODevice::WriteOnly);
    const QByteArray xml = CHttpFolders::BucketListing(cam, QStringLiteral("/c&m"), QDate(2024, 1, 31));
    EXPECT_TRUE(xml.contains("<Name>/c&amp;m</Name>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Key>20240131&lt;a&amp;b&gt;&quot;c&apos;.jpg</Key>")) << xml.constData();
    // Nothing but the escapes and the element markup holds a reserved character.
    QByteArray text = xml;
    for (const char* escape : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        text.replace(escape, "");
    // The declaration's quoted values are the only quotes the head carries, so they are removed
    // before the check.
    text.replace("\"1.0\"", "").replace("\"utf-8\"", "");
    EXPECT_FALSE(text.contains('&') || text.contains('"') || text.contains('\''));
}
