/*
 * Maps the tag-store interface onto CTableToothTag rows. Every path passes through Stored before
 * it reaches the table, and paths read back pass through Absolute. m_base is the cleaned data
 * folder with a trailing slash, so "<data>/p/a.jpg" is stored as "p/a.jpg" while a path outside
 * the folder keeps its cleaned form. Findings are saved as codes and read back through
 * CToothFindings::FromCode.
 */
#include "CToothTagStore.h"

#include "teeth/CToothFindings.h"

#include <QDir>

CToothTagStore::CToothTagStore(CADODatabase& db, const QString& dataFolder)
    : m_table(db), m_base(QDir::cleanPath(dataFolder) + QLatin1Char('/'))
{
}

QString CToothTagStore::Stored(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    // The trailing slash in m_base stops a sibling such as "<data>2/x" from being shortened.
    return clean.startsWith(m_base) ? clean.mid(m_base.size()) : clean;
}

QString CToothTagStore::Absolute(const QString& stored) const
{
    return QDir::isAbsolutePath(stored) ? stored : m_base + stored;
}

SToothTags CToothTagStore::FromRow(const CTableToothTag::SRow& row)
{
    SToothTags tags;
    tags.teeth = row.teeth;
    for (const QString& code : row.findings) {
        // Codes that FromCode does not recognize are dropped instead of failing the read.
        if (const auto finding = CToothFindings::FromCode(code))
            tags.findings.append(*finding);
    }
    tags.note = row.note;
    tags.Normalize();
    return tags;
}

SToothTags CToothTagStore::Tags(const QString& path) const
{
    return FromRow(m_table.Load(Stored(path)));
}

QHash<QString, SToothTags> CToothTagStore::TagsOf(const QStringList& paths) const
{
    // Results are keyed by the caller's own spelling of each path. Inputs that clean to the same
    // stored name keep the last one inserted. Absolute is the fallback.
    QHash<QString, QString> byStored;
    for (const QString& path : paths)
        byStored.insert(Stored(path), path);
    QHash<QString, SToothTags> found;
    const QHash<QString, CTableToothTag::SRow> rows = m_table.LoadMany(byStored.keys());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        found.insert(byStored.value(it.key(), Absolute(it.key())), FromRow(it.value()));
    return found;
}

bool CToothTagStore::SetTags(const QString& path, const SToothTags& tags)
{
    SToothTags normalized = tags;
    normalized.Normalize();
    CTableToothTag::SRow row;
    row.teeth = normalized.teeth;
    for (EFinding finding : std::as_const(normalized.findings))
        row.findings.append(CToothFindings::Code(finding));
    row.note = normalized.note;
    return m_table.Save(Stored(path), row);
}

bool CToothTagStore::PhotoPathChanged(const QString& from, const QString& to)
{
    return m_table.Rename(Stored(from), Stored(to));
}

bool CToothTagStore::FolderMoved(const QString& from, const QString& to)
{
    // Both names get a trailing slash, so only whole folder names match as prefixes.
    return m_table.RenameFolder(Stored(from) + QLatin1Char('/'), Stored(to) + QLatin1Char('/'));
}

bool CToothTagStore::PhotoRemoved(const QString& path)
{
    return m_table.Remove(Stored(path));
}

QStringList CToothTagStore::PhotosWith(int fdi, std::optional<EFinding> finding) const
{
    QStringList photos;
    // No finding is passed as an empty code.
    for (const QString& stored : m_table.PhotosWith(fdi, finding ? CToothFindings::Code(*finding) : QString()))
        photos.append(Absolute(stored));
    // Removes repeated paths, keeping each one's first position.
    photos.removeDuplicates();
    return photos;
}
