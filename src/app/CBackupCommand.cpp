/*
 * Runs one backup command, chosen by which option has a value: --backup first, then --verify,
 * otherwise --restore. Each reports progress lines through CHeadlessRunner and ends with one
 * summary line, or with an error line on standard error and exit code 1.
 */
#include "CBackupCommand.h"

#include "app/CCommandLine.h"
#include "app/CHeadlessRunner.h"
#include "backup/CBackup.h"
#include "core/CDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>

namespace {
void ErrorLine(const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

// One decimal in 1024-based units, e.g. 1536 bytes gives "1.5 KB".
QString Size(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}
} // namespace

int CBackupCommand::Run(const CCommandLine& options)
{
    // The order of these tests sets which command runs if several options carry a value;
    // CCommandLine::Parse lets only one through.
    if (!options.m_strBackup.isEmpty()) {
        CBackup backup(options.m_strBackup);
        backup.SetKeep(options.m_nKeep);
        backup.SetProgress([](const CBackup::SProgress& p) { CHeadlessRunner::Line(CBackup::ProgressLine(p)); });
        if (!backup.Backup(CDataFolder::Resolve(options.m_strHome))) {
            ErrorLine(QCoreApplication::translate("CBackupCommand", "Backup failed: %1").arg(backup.Error()));
            return 1;
        }
        CHeadlessRunner::Line(
            QCoreApplication::translate("CBackupCommand", "Backup %1 done: %2 files copied (%3), %4 unchanged.")
                .arg(backup.Generation())
                .arg(backup.FilesCopied())
                .arg(Size(backup.BytesCopied()))
                .arg(backup.FilesLinked()));
        // The repair count line appears only when some copied file had been damaged or missing in
        // the previous backup.
        if (backup.FilesRepaired() > 0)
            CHeadlessRunner::Line(
                QCoreApplication::translate("CBackupCommand",
                                            "%1 of the copied files were damaged or missing in the previous backup.")
                    .arg(backup.FilesRepaired()));
        return 0;
    }
    if (!options.m_strVerify.isEmpty()) {
        CBackup backup(options.m_strVerify);
        backup.SetProgress([](const CBackup::SProgress& p) { CHeadlessRunner::Line(CBackup::ProgressLine(p)); });
        if (backup.Verify(options.m_strGeneration)) {
            CHeadlessRunner::Line(
                QCoreApplication::translate("CBackupCommand", "Backup %1 is whole.").arg(backup.Generation()));
            return 0;
        }
        // A set error means the check itself could not run; a false result with no error means
        // problems were found, which are listed one per line.
        if (!backup.Error().isEmpty()) {
            ErrorLine(QCoreApplication::translate("CBackupCommand", "Verify failed: %1").arg(backup.Error()));
            return 1;
        }
        const QStringList problems = backup.Problems();
        for (const QString& problem : problems)
            CHeadlessRunner::Line(problem);
        // %n takes the problem count for the plural form, %1 the generation.
        ErrorLine(
            QCoreApplication::translate("CBackupCommand", "Backup %1 has %n problem(s).", nullptr, int(problems.size()))
                .arg(backup.Generation()));
        return 1;
    }
    // Reached when neither --backup nor --verify has a value.
    CBackup backup(options.m_strRestore);
    backup.SetProgress([](const CBackup::SProgress& p) { CHeadlessRunner::Line(CBackup::ProgressLine(p)); });
    // On failure the damaged files are listed first, then the error line.
    if (!backup.Restore(options.m_strGeneration, options.m_strHome)) {
        const QStringList damaged = backup.Problems();
        for (const QString& line : damaged)
            CHeadlessRunner::Line(line);
        ErrorLine(QCoreApplication::translate("CBackupCommand", "Restore failed: %1").arg(backup.Error()));
        return 1;
    }
    CHeadlessRunner::Line(
        QCoreApplication::translate("CBackupCommand", "Backup %1 restored into %2 and checked: %3 files.")
            .arg(backup.Generation(), QDir::toNativeSeparators(options.m_strHome))
            .arg(backup.FilesCopied()));
    if (!backup.Note().isEmpty())
        CHeadlessRunner::Line(backup.Note());
    return 0;
}
