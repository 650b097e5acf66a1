#include "CCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>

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
    parser.addOptions({help, version, home, headless, lang, port, interval});
    m_strHelpText = parser.helpText();

    if (!parser.parse(arguments)) {
        m_strError = parser.errorText();
        return false;
    }
    m_bHelp = parser.isSet(help);
    m_bVersion = parser.isSet(version);
    m_bHeadless = parser.isSet(headless);
    m_strHome = parser.value(home);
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
    if (parser.isSet(port)) {
        bool ok = false;
        m_nHttpPort = parser.value(port).toInt(&ok);
        if (!ok || m_nHttpPort < 1 || m_nHttpPort > 65535) {
            m_strError = QCoreApplication::translate("CCommandLine", "The port must be a number from 1 to 65535.");
            return false;
        }
    }
    if (parser.isSet(interval)) {
        bool ok = false;
        m_nSearchInterval = parser.value(interval).toInt(&ok);
        if (!ok || m_nSearchInterval < 1) {
            m_strError = QCoreApplication::translate("CCommandLine", "The search interval must be a positive number.");
            return false;
        }
    }
    if (!parser.positionalArguments().isEmpty()) {
        m_strError = QCoreApplication::translate("CCommandLine", "Unexpected argument '%1'.")
                         .arg(parser.positionalArguments().constFirst());
        return false;
    }
    return true;
}

bool CCommandLine::WantsNoDisplay(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--headless") || !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h") ||
            !std::strcmp(arg, "--version") || !std::strcmp(arg, "-v"))
            return true;
    }
    return false;
}
