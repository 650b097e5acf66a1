// Runs one backup with the free-space estimate switched off, so a full disk is met while writing:
// qm_backup_runner DEST HOME
#include "backup/CBackup.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    CBackup backup(args.at(1));
    backup.SetCheckSpace(false);
    if (!backup.Backup(args.at(2))) {
        std::fprintf(stderr, "Backup failed: %s\n", qUtf8Printable(backup.Error()));
        return 1;
    }
    return 0;
}
