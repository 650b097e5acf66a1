#pragma once

#include <QList>
#include <QString>

// The regular files under a folder, with size and modification time. On Unix each file costs one
// stat by name relative to its open folder, not a walk of its whole path; symbolic links are not
// followed and hidden files are included.
class CTreeScan
{
public:
    struct SFile
    {
        // `prefix` + the path below the root, '/' separated.
        QString strPath;
        qint64 nSize = 0;
        // Milliseconds since the epoch, as QFileInfo::lastModified gives them.
        qint64 nModified = 0;
    };

    // Appends the files under `root` to `out`; files whose name starts with `skipPrefix` are left
    // out. A missing root adds nothing.
    static void Scan(const QString& root, const QString& prefix, const QString& skipPrefix, QList<SFile>& out);
};
