/*
 * Parses the program's options into the CCommandLine fields and rejects values and combinations
 * that do not fit, setting m_strError and returning false at the first problem found. The checks
 * run in a fixed order, so the message names only the earliest rule broken. WantsNoDisplay and
 * WantsExport look at raw argv by plain string prefix, without the parser, to tell whether the run
 * needs no window or is an export.
 */
#include "CCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "db/CDatabaseLocation.h"

#include <cstring>
#include <utility>

bool CCommandLine::Parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CCommandLine", "Quillmark: photos from the practice's Wi-Fi intraoral cameras."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CCommandLine", "Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("CCommandLine", "Show the version and exit."));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QCoreApplication::translate("CCommandLine", "Data folder (database, photos)."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QCoreApplication::translate("CCommandLine", "Run the services without any window; stop with Ctrl-C."));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QCoreApplication::translate("CCommandLine", "Language of this run: en or zh."),
                                  QStringLiteral("en|zh"));
    const QCommandLineOption port(
        QStringLiteral("http-port"),
        QCoreApplication::translate("CCommandLine", "First port tried for the photo service (then +2 up to +40)."),
        QStringLiteral("N"));
    const QCommandLineOption interval(
        QStringLiteral("search-interval"),
        QCoreApplication::translate("CCommandLine", "Seconds between camera searches in headless mode."),
        QStringLiteral("S"));
    const QCommandLineOption searchPort(
        QStringLiteral("search-port"),
        QCoreApplication::translate("CCommandLine",
                                    "UDP port of the camera search in headless mode (cameras answer on 21600; another "
                                    "port keeps simulated cameras of two runs apart)."),
        QStringLiteral("N"));
    const QCommandLineOption backup(
        QStringLiteral("backup"),
        QCoreApplication::translate("CCommandLine", "Back up the data folder into DEST (a new generation there)."),
        QStringLiteral("DEST"));
    const QCommandLineOption verify(
        QStringLiteral("verify"),
        QCoreApplication::translate("CCommandLine", "Check the latest backup in DEST against its manifest."),
        QStringLiteral("DEST"));
    const QCommandLineOption restore(
        QStringLiteral("restore"),
        QCoreApplication::translate("CCommandLine", "Restore the latest backup in DEST into the empty folder --home."),
        QStringLiteral("DEST"));
    const QCommandLineOption generation(
        QStringLiteral("generation"),
        QCoreApplication::translate("CCommandLine", "The backup generation --verify or --restore uses."),
        QStringLiteral("NAME"));
    const QCommandLineOption keep(QStringLiteral("keep"),
                                  QCoreApplication::translate("CCommandLine", "Backup generations kept in DEST."),
                                  QStringLiteral("N"));
    const QCommandLineOption exportTo(
        QStringLiteral("export"),
        QCoreApplication::translate("CCommandLine", "Export the photos of --patient into the folder DIR."),
        QStringLiteral("DIR"));
    const QCommandLineOption dicomSend(
        QStringLiteral("dicom-send"),
        QCoreApplication::translate("CCommandLine", "Send the photos of --patient to a PACS by DICOM C-STORE."),
        QStringLiteral("AET@HOST:PORT"));
    const QCommandLineOption patient(
        QStringLiteral("patient"),
        QCoreApplication::translate("CCommandLine", "The patient whose photos --export or --dicom-send takes."),
        QStringLiteral("ID"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QCoreApplication::translate("CCommandLine", "What --export writes: DICOM files, a PDF report or a ZIP."),
        QStringLiteral("dicom|pdf|zip"));
    const QCommandLineOption verifyAudit(
        QStringLiteral("verify-audit"),
        QCoreApplication::translate("CCommandLine",
                                    "Check the audit trail of the data folder; name the first broken row."));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QCoreApplication::translate("CCommandLine",
                                    "Use this practice server for this run (postgresql://user@server:5432/database; "
                                    "the password comes from ~/.pgpass)."),
        QStringLiteral("URI"));
    const QCommandLineOption practiceFolder(
        QStringLiteral("practice-folder"),
        QCoreApplication::translate("CCommandLine",
                                    "Use this folder, shared by every PC, for the photos and Patient/ in this run."),
        QStringLiteral("DIR"));
    const QCommandLineOption migrateTo(
        QStringLiteral("migrate-to"),
        QCoreApplication::translate("CCommandLine",
                                    "Copy the data folder's database into the empty practice server database URI and "
                                    "report what was copied."),
        QStringLiteral("URI"));
    // Every option is registered before parsing; an option not added here makes parse fail as
    // unknown.
    parser.addOptions({help,       version, home,   headless,    lang,       port,           interval,
                       searchPort, backup,  verify, restore,     generation, keep,           exportTo,
                       dicomSend,  patient, format, verifyAudit, database,   practiceFolder, migrateTo});
    // The help text is taken before parsing, so it is available even when the arguments do not
    // parse.
    m_strHelpText = parser.helpText();

    // parse only fails on unknown options or missing values; unlike process it neither prints nor
    // exits, so help and version are left to the caller through the flags below.
    if (!parser.parse(arguments)) {
        m_strError = parser.errorText();
        return false;
    }
    // value returns an empty string for options not given, so unset string fields stay empty.
    m_bHelp = parser.isSet(help);
    m_bVersion = parser.isSet(version);
    m_bHeadless = parser.isSet(headless);
    m_strHome = parser.value(home);
    m_strBackup = parser.value(backup);
    m_strVerify = parser.value(verify);
    m_strRestore = parser.value(restore);
    m_strGeneration = parser.value(generation);
    m_strExport = parser.value(exportTo);
    m_strDicomSend = parser.value(dicomSend);
    m_strPatient = parser.value(patient);
    m_bVerifyAudit = parser.isSet(verifyAudit);
    m_strDatabase = parser.value(database).trimmed();
    m_strPracticeFolder = parser.value(practiceFolder).trimmed();
    m_strMigrateTo = parser.value(migrateTo).trimmed();
    // Each command option counts once, and --headless may not join any of them. Example: --backup
    // A --verify B gives 2 and fails; --headless --backup A gives 1 with headless and fails too.
    const int commands = int(parser.isSet(backup)) + int(parser.isSet(verify)) + int(parser.isSet(restore)) +
                         int(parser.isSet(exportTo)) + int(parser.isSet(dicomSend)) + int(m_bVerifyAudit) +
                         int(parser.isSet(migrateTo));
    if (commands > 1 || (commands == 1 && m_bHeadless)) {
        m_strError =
            QCoreApplication::translate("CCommandLine", "Give only one of --backup, --verify, --restore, --export, "
                                                        "--dicom-send, --verify-audit, --migrate-to and --headless.");
        return false;
    }
    // Both server URIs are checked by CDatabaseLocation; the message carries the option's name, as
    // "--database: " followed by the reason.
    for (const QCommandLineOption* option : {&database, &migrateTo}) {
        if (!parser.isSet(*option))
            continue;
        QString why;
        if (!CDatabaseLocation::CheckServer(parser.value(*option), why)) {
            m_strError = QStringLiteral("--%1: %2").arg(option->names().constFirst(), why);
            return false;
        }
    }
    // Given, but blank after trimming, e.g. --practice-folder " ".
    if (parser.isSet(practiceFolder) && m_strPracticeFolder.isEmpty()) {
        m_strError = QCoreApplication::translate("CCommandLine", "--practice-folder needs a folder.");
        return false;
    }
    // The patient ID is trimmed only for this test and stored as typed.
    if ((parser.isSet(exportTo) || parser.isSet(dicomSend)) && m_strPatient.trimmed().isEmpty()) {
        m_strError = QCoreApplication::translate("CCommandLine", "--export and --dicom-send need --patient ID.");
        return false;
    }
    // --export given with an empty value, as in --export=.
    if (parser.isSet(exportTo) && m_strExport.isEmpty()) {
        m_strError = QCoreApplication::translate("CCommandLine", "--export needs a folder.");
        return false;
    }
    // --patient outside an export command, or --format without --export, is rejected even when its
    // value is valid.
    if ((parser.isSet(patient) && !IsExportCommand()) || (parser.isSet(format) && !parser.isSet(exportTo))) {
        m_strError = QCoreApplication::translate(
            "CCommandLine", "--patient goes with --export or --dicom-send, --format with --export.");
        return false;
    }
    if (parser.isSet(format)) {
        // Lower-cased so "PDF" is accepted; the error quotes the value as typed.
        m_strFormat = parser.value(format).toLower();
        if (m_strFormat != QLatin1String("dicom") && m_strFormat != QLatin1String("pdf") &&
            m_strFormat != QLatin1String("zip")) {
            m_strError = QCoreApplication::translate("CCommandLine", "Unknown format '%1': use dicom, pdf or zip.")
                             .arg(parser.value(format));
            return false;
        }
    }
    // An empty value, as in --backup=, is refused for each of the three backup commands and names
    // the option given.
    for (const QCommandLineOption* option : {&backup, &verify, &restore}) {
        if (parser.isSet(*option) && parser.value(*option).isEmpty()) {
            m_strError = QCoreApplication::translate("CCommandLine", "--%1 needs a backup folder.")
                             .arg(option->names().constFirst());
            return false;
        }
    }
    // Restore writes into --home, so it must be named explicitly rather than resolved to a
    // default.
    if (parser.isSet(restore) && m_strHome.isEmpty()) {
        m_strError = QCoreApplication::translate("CCommandLine",
                                                 "--restore needs --home DIR: the empty folder to restore into.");
        return false;
    }
    if (parser.isSet(generation) && !parser.isSet(verify) && !parser.isSet(restore)) {
        m_strError = QCoreApplication::translate("CCommandLine", "--generation goes with --verify or --restore.");
        return false;
    }
    // --keep must parse as an integer of at least 1 and only goes with --backup; "0", "abc" or
    // --keep 3 with --verify all fail.
    if (parser.isSet(keep)) {
        bool ok = false;
        m_nKeep = parser.value(keep).toInt(&ok);
        if (!ok || m_nKeep < 1 || !parser.isSet(backup)) {
            m_strError =
                QCoreApplication::translate("CCommandLine", "--keep goes with --backup and must be a positive number.");
            return false;
        }
    }
    // Case-insensitive: "zh", "zh_cn" and "cn" give 0, "en" gives 1; without --lang m_nLanguage
    // keeps its earlier value.
    if (parser.isSet(lang)) {
        const QString value = parser.value(lang).toLower();
        if (value == QLatin1String("zh") || value == QLatin1String("zh_cn") || value == QLatin1String("cn")) {
            m_nLanguage = 0;
        } else if (value == QLatin1String("en")) {
            m_nLanguage = 1;
        } else {
            m_strError = QCoreApplication::translate("CCommandLine", "Unknown language '%1': use en or zh.").arg(value);
            return false;
        }
    }
    // Pairs each port option with the field it fills, so both get the same 1 to 65535 check;
    // "70000" or "x" fails.
    for (const auto& [option, value] : {std::pair{&port, &m_nHttpPort}, std::pair{&searchPort, &m_nSearchPort}}) {
        if (!parser.isSet(*option))
            continue;
        bool ok = false;
        *value = parser.value(*option).toInt(&ok);
        if (!ok || *value < 1 || *value > 65535) {
            m_strError = QCoreApplication::translate("CCommandLine", "The port must be a number from 1 to 65535.");
            return false;
        }
    }
    // The interval must be a whole number of seconds, 1 or more.
    if (parser.isSet(interval)) {
        bool ok = false;
        m_nSearchInterval = parser.value(interval).toInt(&ok);
        if (!ok || m_nSearchInterval < 1) {
            m_strError = QCoreApplication::translate("CCommandLine", "The search interval must be a positive number.");
            return false;
        }
    }
    // No positional arguments are taken; the message quotes only the first one.
    if (!parser.positionalArguments().isEmpty()) {
        m_strError = QCoreApplication::translate("CCommandLine", "Unexpected argument '%1'.")
                         .arg(parser.positionalArguments().constFirst());
        return false;
    }
    return true;
}

// Prefix tests also match forms with a value, such as --backup=DIR, and "--verify" also matches
// --verify-audit; -h and -v must match exactly. WantsExport is called again for each argument
// checked.
bool CCommandLine::WantsNoDisplay(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--headless") || !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h") ||
            !std::strcmp(arg, "--version") || !std::strcmp(arg, "-v") || !std::strncmp(arg, "--backup", 8) ||
            !std::strncmp(arg, "--verify", 8) || !std::strncmp(arg, "--restore", 9) ||
            !std::strncmp(arg, "--migrate-to", 12) || WantsExport(argc, argv))
            return true;
    }
    return false;
}

// A prefix match, so --export=DIR and --dicom-send=... count as well as the bare options.
bool CCommandLine::WantsExport(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strncmp(argv[i], "--export", 8) || !std::strncmp(argv[i], "--dicom-send", 12))
            return true;
    }
    return false;
}
