#pragma once

#include <QString>
#include <QStringList>

// The program's options: quillmark [--home DIR] [--headless] [--lang en|zh] [--http-port N] [--search-interval S]
// [--search-port N], the backup commands: --backup DEST [--keep N], --verify DEST, --restore DEST --home DIR
// [--generation NAME], and the export commands: --export DIR --patient ID [--format dicom|pdf|zip],
// --dicom-send AET@HOST:PORT --patient ID, --verify-audit [--home DIR], the practice options --database URI and
// --practice-folder DIR, and --migrate-to URI [--home DIR].
class CCommandLine
{
public:
    bool Parse(const QStringList& arguments);

    QString m_strHome;
    bool m_bHeadless = false;
    // -1 follows the Language setting; 0 Chinese, 1 English.
    int m_nLanguage = -1;
    // 0 keeps the default port sequence.
    int m_nHttpPort = 0;
    int m_nSearchInterval = 60;
    // 0 searches on the cameras' own port.
    int m_nSearchPort = 0;
    // At most one of the backup commands, each with its backup folder.
    QString m_strBackup;
    QString m_strVerify;
    QString m_strRestore;
    QString m_strGeneration;
    // 0 follows the data folder's setting.
    int m_nKeep = 0;
    // At most one of the export commands, with the patient and the format.
    QString m_strExport;
    QString m_strDicomSend;
    QString m_strPatient;
    QString m_strFormat = QStringLiteral("dicom");
    // The practice server of this run (a connection URI), the practice folder of this run, and the
    // server a data folder's own database is copied to.
    QString m_strDatabase;
    QString m_strPracticeFolder;
    QString m_strMigrateTo;
    // Check the audit trail's chain and exit.
    bool m_bVerifyAudit = false;
    bool m_bHelp = false;
    bool m_bVersion = false;
    QString m_strError;
    QString m_strHelpText;

    bool IsBackupCommand() const { return !m_strBackup.isEmpty() || !m_strVerify.isEmpty() || !m_strRestore.isEmpty(); }
    bool IsExportCommand() const { return !m_strExport.isEmpty() || !m_strDicomSend.isEmpty(); }
    // Whether argv asks for a mode that needs no display, checked before any application object exists.
    static bool WantsNoDisplay(int argc, char** argv);
    // Whether argv asks for an export, which paints a report (fonts) without a display.
    static bool WantsExport(int argc, char** argv);
};
