/*
 * Runs the audit check from the command line: resolves the data folder, stops when no database
 * file exists, opens it, has CAuditLog verify its chain with a head path derived from the database
 * path, and prints the result's one-line description.
 */
#include "CAuditCommand.h"

#include "app/CCommandLine.h"
#include "audit/CAuditLog.h"
#include "core/CDataFolder.h"
#include "db/CADODatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int CAuditCommand::Run(const CCommandLine& options)
{
    const CDataFolder folders(CDataFolder::Resolve(options.m_strHome));
    const QString path = folders.DatabasePath();
    // Opening would make an empty database where there is none: that is nothing to check.
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QCoreApplication::translate("CAuditCommand", "There is no database at %1.")
                                        .arg(QDir::toNativeSeparators(path))));
        return 2;
    }
    CADODatabase db;
    QString error;
    // A database that cannot be opened gets the same exit code 2 as a missing one.
    if (!db.OpenFile(path, error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 2;
    }
    CAuditLog log(db, CAuditLog::HeadPathFor(path));
    const CAuditChain::SResult result = log.Verify();
    std::fprintf(stdout, "%s\n", qUtf8Printable(result.Describe()));
    return result.Ok() ? 0 : 1;
}
