#include "CHttpFolders.h"

#include "base/CFolderName.h"
#include "base/CFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
// Names may hold the characters XML reserves; escaped, the listing stays XML for every client.
// A name without them is copied unchanged.
void AppendXmlText(QByteArray& xml, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        case '"':
            xml += "&quot;";
            break;
        case '\'':
            xml += "&apos;";
            break;
        default:
            xml += c;
        }
    }
}

QString CleanRoot(const QString& root)
{
    return root.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(root));
}
} // namespace

bool CHttpFolders::Configure(const QString& patientRoot, const QString& imagesRoot, const QString& tmpRoot)
{
    m_strPatientRoot = CleanRoot(patientRoot);
    m_strImagesRoot = CleanRoot(imagesRoot);
    m_strTmpRoot = CleanRoot(tmpRoot);
    m_strRealPatientRoot = QFileInfo(m_strPatientRoot).canonicalFilePath();
    m_strRealImagesRoot = QFileInfo(m_strImagesRoot).canonicalFilePath();
    m_strRealTmpRoot = QFileInfo(m_strTmpRoot).canonicalFilePath();
    // After the last backslash, else after the last slash: "Tmp" for the program's folder.
    qsizetype cut = tmpRoot.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        cut = tmpRoot.lastIndexOf(QLatin1Char('/'));
    m_strTmpName = cut >= 0 ? tmpRoot.mid(cut + 1).toLower() : QString();
    return true;
}

bool CHttpFolders::URLtoPath(const QString& url, bool patientMode, QString& path) const
{
    for (const QChar c : url) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    // A backslash separates folders on Windows; treat it the same everywhere so "..\" cannot slip past.
    QString rest = url;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString root = patientMode ? m_strPatientRoot : m_strImagesRoot;
    if (patientMode)
        CFolders::Ensure(m_strPatientRoot);
    if (!m_strTmpName.isEmpty()) {
        const QString segment = QLatin1Char('/') + m_strTmpName + QLatin1Char('/');
        const qsizetype at = rest.toLower().indexOf(segment);
        if (at >= 0) {
            root = m_strTmpRoot;
            rest = rest.mid(at + segment.size() - 1);
        }
    }
    if (root.isEmpty())
        return false;
    const QString full = ExistingCameraFolder(root, QDir::cleanPath(root + rest));
    if (full != root && !full.startsWith(root + QLatin1Char('/')))
        return false;
    // A bound camera's folder URL must list even before the patient's folder exists; create that
    // folder, never one named after a requested file.
    if (patientMode && root == m_strPatientRoot && full != root && !QFileInfo::exists(full) &&
        QFileInfo(full).path() == root && CFolderName::IsSafe(QFileInfo(full).fileName(), 255))
        CFolders::Ensure(full);
    if (!StaysInside(full, root))
        return false;
    path = full;
    return true;
}

QString CHttpFolders::ExistingCameraFolder(const QString& root, const QString& full)
{
    // Camera codes are case-blind: "/ab12/..." reaches the folder "AB12" when that one exists, so a
    // camera never gets a second folder that differs only in letter case.
    if (!full.startsWith(root + QLatin1Char('/')))
        return full;
    const qsizetype start = root.size() + 1;
    qsizetype end = full.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = full.size();
    const QString segment = full.mid(start, end - start);
    if (segment.isEmpty() || QFileInfo(root + QLatin1Char('/') + segment).isDir())
        return full;
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders) {
        if (folder.compare(segment, Qt::CaseInsensitive) == 0)
            return root + QLatin1Char('/') + folder + full.mid(end);
    }
    return full;
}

QString CHttpFolders::RealRoot(const QString& root) const
{
    const QString& known = root == m_strImagesRoot    ? m_strRealImagesRoot
                           : root == m_strPatientRoot ? m_strRealPatientRoot
                           : root == m_strTmpRoot     ? m_strRealTmpRoot
                                                      : QString();
    return known.isEmpty() ? QFileInfo(root).canonicalFilePath() : known;
}

bool CHttpFolders::StaysInside(const QString& path, const QString& root) const
{
#ifdef Q_OS_UNIX
    // The usual case has no link below the root: one lstat per component below it says so, where
    // resolving the whole path costs a call for every component from "/" on.
    if (path.startsWith(root + QLatin1Char('/'))) {
        bool link = false;
        for (qsizetype at = root.size() + 1; !link; ++at) {
            at = path.indexOf(QLatin1Char('/'), at);
            struct stat st;
            const QByteArray prefix = QFile::encodeName(at < 0 ? path : path.left(at));
            if (::lstat(prefix.constData(), &st) != 0)
                return true; // missing from here on: nothing below it to follow
            link = S_ISLNK(st.st_mode);
            if (at < 0)
                break;
        }
        if (!link)
            return true;
    }
#endif
    // What the path names on disk, links followed, as far as it exists: a link inside a root may
    // point anywhere, and reading, writing or deleting through it would leave the root.
    QString existing = path;
    QFileInfo info(existing);
    while (!info.exists() && existing.size() > root.size()) {
        existing = info.path();
        info = QFileInfo(existing);
    }
    const QString real = info.canonicalFilePath();
    const QString realRoot = RealRoot(root);
    if (real.isEmpty() || realRoot.isEmpty())
        return true; // nothing there yet: nothing to follow
    return real == realRoot || real.startsWith(realRoot + QLatin1Char('/'));
}

bool CHttpFolders::IsRoot(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    return clean == m_strImagesRoot || clean == m_strPatientRoot || clean == m_strTmpRoot;
}

QStringList CHttpFolders::SplitSegments(const QString& url)
{
    QStringList segments;
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = url.indexOf(QLatin1Char('/'), start);
        if (slash < 0) {
            segments.append(url.mid(start));
            return segments;
        }
        if (slash > start)
            segments.append(url.mid(start, slash - start));
        start = slash + 1;
    }
}

QByteArray CHttpFolders::BucketListing(const QString& folder, const QString& name, const QDate& today)
{
    QByteArray xml;
    xml.reserve(512);
    xml += "<?xml version=\"1.0\" encoding=\"utf-8\"?><ListBucketResult><Name>";
    AppendXmlText(xml, name);
    xml += "</Name><Prefix>Prefix</Prefix><Marker>Marker</Marker><MaxKeys>100</MaxKeys>"
           "<Delimiter>Delimiter</Delimiter><IsTruncated>false</IsTruncated>";
    const QString pattern = QString::asprintf("%04d%02d%02d*.jpg", today.year(), today.month(), today.day());
    QDir dir(folder);
    dir.setNameFilters({pattern});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Unsorted);
    QDirIterator it(dir);
    while (it.hasNext()) {
        it.next();
        xml += "<Contents><Key>";
        AppendXmlText(xml, it.fileName());
        xml += "</Key></Contents>";
    }
    xml += "</ListBucketResult>";
    return xml;
}
