#pragma once

#include "viewer/COrientation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// Saves a turn or flip of a photo. A JPEG keeps every pixel: only its orientation tag changes, and
// before its first change the file is copied to the originals folder. Any other picture (or a JPEG
// whose EXIF block cannot take the tag) is written turned as a new file beside it; the original is
// left alone.
class COrientationSaver
{
    Q_DECLARE_TR_FUNCTIONS(COrientationSaver)

public:
    struct SResult
    {
        bool ok = false;
        // The file that now shows the photo turned: the photo itself, or the new file beside it.
        QString path;
        // Only the tag changed.
        bool lossless = false;
        // Why it failed, for the user.
        QString error;
    };

    // Copies of originals go to `originalsFolder`, under their path relative to `baseFolder`
    // (photos outside it under "external/" and their absolute path).
    COrientationSaver(const QString& originalsFolder, const QString& baseFolder);

    // Turns the photo at `path` by `change` (as it is shown now). `ownCopy` says the file is one this
    // saver wrote beside an original, which may be replaced without keeping a copy.
    SResult Apply(const QString& path, const COrientation& change, bool ownCopy = false) const;

    // Where the copy of the original of `path` is kept (the first of its names; see KeepOriginal).
    QString OriginalCopyPath(const QString& path) const;
    // The name beside `path` for a turned copy that does not exist yet.
    static QString NewFileBeside(const QString& path);

private:
    // Makes sure a copy of `bytes` (the file at `path` now) exists in the originals folder; a copy
    // that differs only in its orientation tag counts as one.
    bool KeepOriginal(const QString& path, const QByteArray& bytes, QString* error) const;
    SResult WriteTag(const QString& path, const QByteArray& bytes, const QByteArray& tagged, bool ownCopy) const;
    SResult WriteBeside(const QString& path, const COrientation& change, bool ownCopy) const;

    QString m_originals;
    QString m_base;
};
