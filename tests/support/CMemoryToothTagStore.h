/*
 * An in-memory tag store keyed by photo path. Writes normalize the tags and drop a path whose tags
 * end up empty, so the hash only ever holds non-empty entries. Renames move entries by exact path
 * or by folder prefix. `writes` lets a test count successful saves.
 */
#pragma once

#include "teeth/IToothTagStore.h"

#include <QHash>

// Tags kept in memory, for tests of the windows that show and edit them. `failWrites` makes every
// change fail, as a store whose database went away would.
class CMemoryToothTagStore final : public IToothTagStore
{
public:
    SToothTags Tags(const QString& path) const override { return m_tags.value(path); }
    QHash<QString, SToothTags> TagsOf(const QStringList& paths) const override
    {
        QHash<QString, SToothTags> found;
        for (const QString& path : paths) {
            if (m_tags.contains(path))
                found.insert(path, m_tags.value(path));
        }
        return found;
    }
    bool SetTags(const QString& path, const SToothTags& tags) override
    {
        if (failWrites)
            return false;
        SToothTags normalized = tags;
        normalized.Normalize();
        if (normalized.IsEmpty())
            m_tags.remove(path);
        else
            m_tags.insert(path, normalized);
        ++writes;
        return true;
    }
    bool PhotoPathChanged(const QString& from, const QString& to) override
    {
        if (failWrites)
            return false;
        // A source without tags clears any tags at `to`, so the destination always ends with
        // exactly what the source had.
        if (m_tags.contains(from))
            m_tags.insert(to, m_tags.take(from));
        else
            m_tags.remove(to);
        return true;
    }
    bool FolderMoved(const QString& from, const QString& to) override
    {
        if (failWrites)
            return false;
        // The trailing slash keeps "/ab/c.jpg" out of a move of "/a". Moving "/a" to "/x" rekeys
        // "/a/b.jpg" as "/x/b.jpg".
        const QString prefix = from.endsWith(QLatin1Char('/')) ? from : from + QLatin1Char('/');
        const QString target = to.endsWith(QLatin1Char('/')) ? to : to + QLatin1Char('/');
        // keys() is a copy taken before the loop, so taking and inserting entries while iterating
        // is allowed.
        for (const QString& path : m_tags.keys()) {
            if (path.startsWith(prefix))
                m_tags.insert(target + path.mid(prefix.size()), m_tags.take(path));
        }
        return true;
    }
    QStringList PhotosWith(int fdi, std::optional<EFinding> finding) const override
    {
        QStringList found;
        for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it) {
            // fdi 0 matches any tooth and an empty `finding` matches any finding, so PhotosWith(0,
            // {}) lists every tagged photo.
            if ((fdi == 0 || it->HasTooth(fdi)) && (!finding || it->HasFinding(*finding)))
                found.append(it.key());
        }
        return found;
    }
    bool PhotoRemoved(const QString& path) override
    {
        if (failWrites)
            return false;
        m_tags.remove(path);
        return true;
    }

    bool failWrites = false;
    // Counts only successful SetTags calls, not moves or removals.
    int writes = 0;

private:
    QHash<QString, SToothTags> m_tags;
};
