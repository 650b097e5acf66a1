#include "CHttpFolders.h"

#include "base/CFolderName.h"
#include "base/CFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/openat2.h>

#include <atomic>
#include <cerrno>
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

// `path` is `entry` or lies below it, in any letter case.
bool Within(const QString& path, const QString& entry)
{
    return path.startsWith(entry, Qt::CaseInsensitive) &&
           (path.size() == entry.size() || path.at(entry.size()) == QLatin1Char('/'));
}

// What `path` names once links are followed: its nearest existing ancestor resolved, the rest as
// written.
QString RealPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    QFileInfo info(existing);
    while (!info.exists() && existing.contains(QLatin1Char('/')) && existing != QLatin1String("/")) {
        rest = QLatin1Char('/') + info.fileName() + rest;
        existing = info.path();
        info = QFileInfo(existing);
    }
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(path) : QDir::cleanPath(real + rest);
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

void CHttpFolders::SetOwnEntries(const QStringList& paths)
{
    m_ownEntries.clear();
    m_realOwnEntries.clear();
    for (const QString& path : paths) {
        const QString clean = CleanRoot(path);
        if (clean.isEmpty())
            continue;
        m_ownEntries.append(clean);
        const QString real = RealPath(clean);
        for (const QString& root : {m_strImagesRoot, m_strPatientRoot, m_strTmpRoot}) {
            const QString realRoot = root.isEmpty() ? QString() : RealRoot(root);
            if (!realRoot.isEmpty() && Within(real, realRoot)) {
                m_realOwnEntries.append(real);
                break;
            }
        }
    }
}

bool CHttpFolders::IsOwn(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    for (const QString& entry : m_ownEntries) {
        if (Within(clean, entry))
            return true;
    }
    if (m_realOwnEntries.isEmpty())
        return false;
    // A root holds an own entry: another spelling or a link inside the root may lead to it.
    const QString real = RealPath(clean);
    for (const QString& entry : m_realOwnEntries) {
        if (Within(real, entry))
            return true;
    }
    return false;
}

bool CHttpFolders::MapURL(const QString& url, bool patientMode, QString& root, QString& full) const
{
    for (const QChar c : url) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    // A backslash separates folders on Windows; treat it the same everywhere so "..\" cannot slip past.
    QString rest = url;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    root = patientMode ? m_strPatientRoot : m_strImagesRoot;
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
    full = QDir::cleanPath(root + rest);
    return full == root || full.startsWith(root + QLatin1Char('/'));
}

bool CHttpFolders::URLtoPath(const QString& url, bool patientMode, QString& path) const
{
    QString root;
    QString full;
    if (!MapURL(url, patientMode, root, full))
        return false;
    if (patientMode)
        CFolders::Ensure(m_strPatientRoot);
    full = ExistingCameraFolder(root, full);
    // A bound camera's folder URL must list even before the patient's folder exists; create that
    // folder, never one named after a requested file.
    if (patientMode && root == m_strPatientRoot && full != root && !QFileInfo::exists(full) &&
        QFileInfo(full).path() == root && CFolderName::IsSafe(QFileInfo(full).fileName(), CFolderName::kMaxNameLength))
        CFolders::Ensure(full);
    if (!StaysInside(full, root) || IsOwn(full))
        return false;
    path = full;
    return true;
}

#ifdef Q_OS_UNIX
int CHttpFolders::OpenBeneath(const QString& url, bool patientMode, QString& path, struct stat& st) const
{
#if defined(Q_OS_LINUX) && defined(SYS_openat2)
    // Kernels before 5.6 lack the call, and some sandboxes refuse calls they do not know: asked
    // once, then never again.
    static std::atomic<bool> unsupported{false};
    QString root;
    QString full;
    // With an own entry inside a root, links may lead to it: URLtoPath judges every path then.
    if (unsupported.load(std::memory_order_relaxed) || !m_realOwnEntries.isEmpty() ||
        !MapURL(url, patientMode, root, full) || full == root || IsOwn(full))
        return -1;
    const QByteArray below = QFile::encodeName(full.mid(root.size() + 1));
    const int rootFd = ::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return -1;
    // Links are followed only as long as they stay below the root; O_NONBLOCK: never wait on a FIFO.
    open_how how{};
    how.flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = int(::syscall(SYS_openat2, rootFd, below.constData(), &how, sizeof how));
    if (fd < 0 && (errno == ENOSYS || errno == EPERM))
        unsupported.store(true, std::memory_order_relaxed);
    ::close(rootFd);
    if (fd < 0)
        return -1;
    // A file right in the root may stand for a camera folder in another letter case: that, like
    // every path this cannot open, is for URLtoPath to judge.
    if (::fstat(fd, &st) != 0 || (!below.contains('/') && !S_ISDIR(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    path = full;
    return fd;
#else
    Q_UNUSED(url);
    Q_UNUSED(patientMode);
    Q_UNUSED(path);
    Q_UNUSED(st);
    return -1;
#endif
}
#endif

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
    return CFolders::FindFolder(root, full.mid(start, end - start)) + full.mid(end);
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

bool CHttpFolders::IsInTmp(const QString& path) const
{
    return !m_strTmpRoot.isEmpty() && (path == m_strTmpRoot || (path.startsWith(m_strTmpRoot) &&
                                                                path.at(m_strTmpRoot.size()) == QLatin1Char('/')));
}

bool CHttpFolders::IsPrivate(const QString& url)
{
    const auto isPrivate = [](QStringView segment) {
        static const QLatin1String database("appinfo.adb");
        if (segment.startsWith(database, Qt::CaseInsensitive) &&
            (segment.size() == database.size() || segment.at(database.size()) == QLatin1Char('-')))
            return true;
        if (segment.compare(QLatin1String("wifiQRCode.png"), Qt::CaseInsensitive) == 0)
            return true;
        // A generation, also while it is written or deleted.
        for (const QLatin1String prefix : {QLatin1String(".partial-"), QLatin1String(".trash-")}) {
            if (segment.startsWith(prefix, Qt::CaseInsensitive)) {
                segment = segment.mid(prefix.size());
                break;
            }
        }
        return segment.startsWith(QLatin1String("quillmark-"), Qt::CaseInsensitive);
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i <= url.size(); ++i) {
        if (i < url.size() && url.at(i) != QLatin1Char('/') && url.at(i) != QLatin1Char('\\'))
            continue;
        if (i > start && isPrivate(QStringView(url).mid(start, i - start)))
            return true;
        start = i + 1;
    }
    return false;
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

QByteArray CHttpFolders::BucketListing(const QString& folder, const QString& name, const QDate& today,
                                       const std::function<bool(const QString&)>& hidden)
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
        if (hidden && hidden(it.fileName()))
            continue;
        xml += "<Contents><Key>";
        AppendXmlText(xml, it.fileName());
        xml += "</Key></Contents>";
    }
    xml += "</ListBucketResult>";
    return xml;
}
