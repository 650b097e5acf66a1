#pragma once

#include <QString>
#include <QStringList>

// Starting the program again after a settings change that needs a restart. The old copy calls
// StartNewCopy only after it has closed its database and let go of the data folder's lock, so the
// new copy owns the folder from its first step instead of meeting the old one.
class CRestart
{
public:
    // The new copy's arguments: this run's own (`arguments` starts with the program), without --lang,
    // so the stored language applies, and with --home made absolute.
    static QStringList Arguments(const QStringList& arguments);
    static bool StartNewCopy(const QStringList& arguments);

    // The program the new copy runs; empty means this program's own file. A test seam.
    static void SetProgram(const QString& path);
};
