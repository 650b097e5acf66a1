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
    // One line per photo: code, SHA-256 and the percent-encoded path, separated by tabs.
    while (!in.atEnd()) {
        const QList<QByteArray> fields = in.readLine().trimmed().split('\t');
        if (fields.size() != 3)
            continue;
        m_entries.append({QUrl::fromPercentEncoding(fields[0]), QUrl::fromPercentEncoding(fields[2]),
                          QString::fromLatin1(fields[1])});
    }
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
    m_entries.append({code, path, sha});
    if (Save())
        return true;
    m_entries.removeLast();
    return false;
}

bool CPhotoBacklog::RemoveFirst()
{
    if (m_entries.isEmpty())
        return false;
    m_entries.removeFirst();
    return Save();
}

bool CPhotoBacklog::Save() const
{
    if (m_entries.isEmpty())
        return !QFile::exists(m_strFile) || QFile::remove(m_strFile);
    QSaveFile out(m_strFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const SEntry& entry : m_entries) {
        out.write(QUrl::toPercentEncoding(entry.code) + '\t' + entry.sha256.toLatin1() + '\t' +
                  QUrl::toPercentEncoding(entry.path) + '\n');
    }
    return out.commit();
}
