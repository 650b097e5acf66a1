#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Everything below a folder that a backup must keep: files with size and modification time, and
// symbolic links, which are never followed. On Unix each entry costs one stat by name relative to
// its open folder, not a walk of its whole path; names are kept as the file system's bytes, so a
// name that is not UTF-8 is still found again. Hidden names are included.
class CTreeScan
{
public:
    enum class EKind
    {
        File,
        Link,
        // A FIFO, socket or device: nothing a backup can keep.
        Other,
    };
    struct SFile
    {
        // `prefix` + the path below the root, '/' separated.
        QByteArray path;
        qint64 nSize = 0;
        // Milliseconds since the epoch, as QFileInfo::lastModified gives them.
        qint64 nModified = 0;
        EKind eKind = EKind::File;
        QByteArray linkTarget;
    };

    // Appends what lies under `root` to `out`, and to `unreadable` the folders below it (or the
    // root) that exist but cannot be listed. A missing root adds nothing.
    static void Scan(const QString& root, const QByteArray& prefix, QList<SFile>& out, QList<QByteArray>& unreadable);
};
