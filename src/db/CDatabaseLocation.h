#pragma once

#include "IDbBackend.h"

#include <QString>

#include <memory>

// Where a data folder's database lives: the folder's own appinfo.adb ("This PC only", the default)
// or a practice server, given by its libpq address. The choice belongs to the PC, so it is kept
// beside the database in <data folder>/practice.ini, together with the practice folder; never a
// password.
class CDatabaseLocation
{
public:
    explicit CDatabaseLocation(const QString& dataFolder);

    // The file or server address a run uses: `override` (--database) when given, else the PC's
    // choice, else appinfo.adb in the data folder.
    QString Resolve(const QString& override = QString()) const;
    // The practice server chosen for this PC; empty for "This PC only".
    QString Server() const;
    // Chooses a server (checked: a libpq address without a password) or, with an empty text, this
    // PC's own file. False with the reason in `why`.
    bool SetServer(const QString& uri, QString& why);
    // The folder shared by every PC for the photo root and Patient/; empty for the data folder.
    QString PracticeFolder() const;
    bool SetPracticeFolder(const QString& folder);

    // A name for this PC, made once and kept with its choice: on a practice server it keeps this
    // PC's own settings apart from the other PCs'. Two data folders count as two PCs.
    QString PcId() const;

    static bool IsServer(const QString& location);
    // The backend that opens `location`.
    static std::unique_ptr<IDbBackend> BackendFor(const QString& location);
    // Checks an address for --database and the system page; false with the reason in `why`.
    static bool CheckServer(const QString& uri, QString& why);

    // The file that keeps this PC's choice.
    QString IniPath() const;

private:
    QString m_strFolder;
};
