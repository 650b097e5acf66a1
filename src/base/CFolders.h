#pragma once

#include <QString>

// Folder helpers shared by every layer.
class CFolders
{
public:
    // Makes `path` when it is missing, exactly one level: a missing parent is an error, not
    // something to create. True when the path exists afterwards.
    static bool Ensure(const QString& path);
    // The folder `name` right under `root` as it is on disk, in whatever letter case: camera codes
    // are case-blind, the file system may not be, and a camera must never get a second folder or
    // look into an empty one. The folder written as given wins; `root/name` when there is none.
    static QString FindFolder(const QString& root, const QString& name);
    // Deletes a file, a link (never what it points to) or a folder with everything in it. False
    // when nothing was there or something stayed.
    static bool Delete(const QString& path);
    // Puts the folder's own entries (a rename or a new name in it) on the disk. Windows asks for
    // the same with MOVEFILE_WRITE_THROUGH on the rename instead, so this does nothing there.
    static void Sync(const QString& folder);
    // Moves `from` onto `to` in one step, replacing a file there (QFile::rename refuses to).
    static bool Replace(const QString& from, const QString& to);

    // The name pattern (for QTemporaryFile) of a file written beside its target and renamed onto
    // it once whole: uploads and the copies of the photo road. Where the system has no unnamed
    // temporary files, a kill leaves such a file behind; RemoveTempFiles finds them by this name.
    static QString TempTemplate(const QString& folder);
    // Removes the left temporary files anywhere below `root`; returns how many. Only while nothing
    // writes one there.
    static int RemoveTempFiles(const QString& root);
    // The file beside a database that keeps its audit trail's head; backups carry it along.
    static QString AuditHeadPath(const QString& databasePath);
};
