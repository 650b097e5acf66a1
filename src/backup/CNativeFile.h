#pragma once

#include <QByteArray>
#include <QFile>

// Files named by the bytes the file system holds, so that a name which is not UTF-8 text is still
// found, copied and made again exactly (Unix). On Windows the bytes are the name's UTF-8.
class CNativeFile
{
public:
    struct SInfo
    {
        bool bExists = false;
        bool bFile = false;
        bool bFolder = false;
        bool bLink = false;
        qint64 nSize = 0;
        qint64 nModified = 0;
    };

    static QByteArray Encode(const QString& path);
    // Opens `file` on `path` (read or write; writing creates and truncates); `why` says why not.
    static bool Open(QFile& file, const QByteArray& path, QIODevice::OpenMode mode, QString& why);
    // What `path` itself is; a link is not followed.
    static SInfo Stat(const QByteArray& path);
    // Makes the folder and every missing folder above it.
    static bool MakePath(const QByteArray& path);
    // Removes a file or a link.
    static bool Remove(const QByteArray& path);
    // Where the link at `path` points; empty when it is no link.
    static QByteArray LinkTarget(const QByteArray& path);
    // Makes a symbolic link to `target` at `path` with the given modification time (0: now).
    static bool MakeLink(const QByteArray& target, const QByteArray& path, qint64 modified);
};
