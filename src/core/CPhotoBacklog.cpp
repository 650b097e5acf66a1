#include "CPhotoBacklog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

CPhotoBacklog::CPhotoBacklog(const QString& file) : m_strFile(file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // One line per photo: code, SHA-256 and the percent-encoded path, separated by tabs; the file
    // only grows, and <file>.done counts the lines already filed.
    while (!in.atEnd()) {
        const QList<QByteArray> fields = in.readLine().trimmed().split('\t');
        if (fields.size() != 3)
            continue;
        m_entries.append({QUrl::fromPercentEncoding(fields[0]), QUrl::fromPercentEncoding(fields[2]),
                          QString::fromLatin1(fields[1])});
    }
    QFile done(DonePath());
    if (done.open(QIODevice::ReadOnly))
        m_nDone = qBound<qsizetype>(0, done.readAll().trimmed().toLongLong(), m_entries.size());
    m_entries.remove(0, m_nDone);
}

QString CPhotoBacklog::DonePath() const
{
    return m_strFile + QStringLiteral(".done");
}

QString CPhotoBacklog::Sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool CPhotoBacklog::Add(const QString& code, const QString& path)
{
    const QString sha = Sha256(path);
    if (sha.isEmpty())
        return false;
    for (const SEntry& entry : std::as_const(m_entries)) {
        if (entry.code.compare(code, Qt::CaseInsensitive) == 0 && entry.path == path && entry.sha256 == sha)
            return true;
    }
    // Appended, so a long wait costs one line per photo, not the whole list again.
    QFile out(m_strFile);
    QByteArray line =
        QUrl::toPercentEncoding(code) + '\t' + sha.toLatin1() + '\t' + QUrl::toPercentEncoding(path) + '\n';
    if (!out.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    // A line cut short by a crash ends where it stopped: the new one starts on a line of its own.
    if (out.size() > 0 && out.seek(out.size() - 1) && out.peek(1) != "\n")
        line.prepend('\n');
    if (!out.seek(out.size()) || out.write(line) != line.size() || !out.flush())
        return false;
    m_entries.append({code, path, sha});
    return true;
}

bool CPhotoBacklog::RemoveFirst()
{
    if (m_entries.isEmpty())
        return false;
    m_entries.removeFirst();
    ++m_nDone;
    if (m_entries.isEmpty()) {
        // All filed: the list starts afresh.
        m_nDone = 0;
        QFile::remove(DonePath());
        return QFile::remove(m_strFile) || !QFile::exists(m_strFile);
    }
    // The count of filed lines, a few bytes written over in one call: a restart never files one twice.
    QFile done(DonePath());
    const QByteArray count = QByteArray::number(m_nDone).leftJustified(20, ' ');
    return done.open(QIODevice::WriteOnly) && done.write(count) == count.size() && done.flush();
}
