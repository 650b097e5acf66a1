/*
 * Copies the database in the data folder into the server named by --migrate-to and reports the
 * result on the console. Run checks the source file, opens both ends and hands them to
 * CDatabaseCopy::Copy, then prints the tables copied. Failures go to stderr through Err and decide
 * the exit code.
 */
#include "CMigrateCommand.h"

#include "app/CCommandLine.h"
#include "core/CDataFolder.h"
#include "db/CADODatabase.h"
#include "db/CDatabaseCopy.h"
#include "db/CDatabaseLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {
void Err(const QString& text)
{
    // Failure text goes to stderr as UTF-8, one message per line.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}
} // namespace

int CMigrateCommand::Run(const CCommandLine& options)
{
    const CDataFolder folders(CDataFolder::Resolve(options.m_strHome));
    const QString path = folders.DatabasePath();
    // Opening would make an empty file where there is none: that is nothing to copy.
    if (!QFileInfo(path).isFile()) {
        Err(QCoreApplication::translate("CMigrateCommand", "There is no database at %1.")
                .arg(QDir::toNativeSeparators(path)));
        return 2;
    }
    // Each end gets the backend CDatabaseLocation picks for its path or URI, so the source and the
    // target may use different backends.
    CADODatabase from(CDatabaseLocation::BackendFor(path));
    CADODatabase to(CDatabaseLocation::BackendFor(options.m_strMigrateTo));
    QString error;
    if (!from.OpenFile(path, error)) {
        Err(error);
        return 2;
    }
    // From here on the exit code is 1: there was a source, but the target could not take it.
    if (!to.OpenFile(options.m_strMigrateTo, error)) {
        Err(QCoreApplication::translate("CMigrateCommand", "The practice server %1 cannot be opened.\n\n%2")
                .arg(options.m_strMigrateTo, error));
        return 1;
    }
    QList<CDatabaseCopy::STable> copied;
    if (!CDatabaseCopy::Copy(from, to, copied, error)) {
        Err(QCoreApplication::translate("CMigrateCommand", "Nothing was copied: %1").arg(error));
        return 1;
    }
    std::printf("%s\n", qUtf8Printable(QCoreApplication::translate("CMigrateCommand", "Copied %1 to %2:")
                                           .arg(QDir::toNativeSeparators(path), options.m_strMigrateTo)));
    for (const CDatabaseCopy::STable& table : std::as_const(copied))
        std::printf("  %s\n", qUtf8Printable(QCoreApplication::translate("CMigrateCommand", "%1: %n row(s)", nullptr,
                                                                         int(table.rows))
                                                 .arg(table.name)));
    std::printf("%s\n", qUtf8Printable(QCoreApplication::translate(
                                           "CMigrateCommand",
                                           "Choose \"Practice server\" on the system page of every PC, or start "
                                           "with --database %1.")
                                           .arg(options.m_strMigrateTo)));
    return 0;
}
