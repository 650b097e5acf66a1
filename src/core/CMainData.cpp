/*
 * Holds the program's shared state: the folders, the database with the settings and device names
 * built on it, the photo road, and the translators it installs. It mirrors the photo service's
 * port and root and the connected devices, emitting a signal only on a real change. It opens the
 * database, creating an empty file first. It also writes and checks the session autostart entry
 * and picks the interface language. The destructor stops the photo road before the translators are
 * removed and the database is closed.
 */
#include "CMainData.h"

#include "core/CPhotoRoad.h"
#include "db/CADOException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

CMainData::CMainData(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_folders(dataFolder), m_settings(m_db), m_deviceNames(m_db)
{
    // The lambda keeps `this` and reads the setting each time it is called, so a changed setting
    // takes effect without setting the check again.
    m_peers.SetAllowAny([this] { return m_settings.GetInt(EParam::HttpAllowAnyPeer, 0) == 1; });
    m_road = std::make_unique<CPhotoRoad>(m_db, m_folders, m_photos);
}

CMainData::~CMainData()
{
    // Copies still running finish first; their results need the database.
    m_road.reset();
    // Translators are taken out of the application before their objects are destroyed with
    // m_translators.
    for (auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_db.Close();
}

void CMainData::SetHttpService(int port, const QString& root)
{
    // The same port and root again change nothing and emit nothing.
    if (port == m_httpPort && root == m_folders.HttpRoot())
        return;
    m_httpPort = port;
    m_folders.SetHttpRoot(root);
    Q_EMIT httpServiceChanged();
}

void CMainData::SetDeviceConnected(const QString& code, const QString& name)
{
    // The same name again for a known code returns early; a new code or a new name emits the
    // signal.
    const auto found = m_connectedDevices.constFind(code);
    if (found != m_connectedDevices.constEnd() && *found == name)
        return;
    m_connectedDevices.insert(code, name);
    Q_EMIT connectedDevicesChanged();
}

void CMainData::SetDeviceDisconnected(const QString& code)
{
    if (m_connectedDevices.remove(code) > 0)
        Q_EMIT connectedDevicesChanged();
}

bool CMainData::SetParam(EParam param, const QString& value)
{
    if (!m_settings.Set(param, value))
        return false;
    Q_EMIT settingChanged(param);
    return true;
}

QString CMainData::GetDatabasePath()
{
    const QString path = m_folders.DatabasePath();
    if (!QFileInfo::exists(path)) {
        // An empty file is a valid empty SQLite database; a failure shows up in OpenDatabase.
        QFile file(path);
        // NewOnly fails when the file already exists, so an existing database is never truncated.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    return path;
}

bool CMainData::OpenDatabase()
{
    if (m_db.IsOpen())
        return true;
    m_openError.clear();
    const QString path = GetDatabasePath();
    // When the file still cannot be found, no open is tried and the error names the path in native
    // separators.
    if (!QFileInfo::exists(path)) {
        m_openError = QStringLiteral("The database file %1 cannot be created.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    try {
        const QString connection =
            QStringLiteral("Provider=QSQLITE;Data source = %1;User ID=admin;Password=;Persist Security Info=False")
                .arg(path);
        // Both a false return and a CADOException leave the database's last error text in
        // m_openError.
        if (m_db.Open(connection))
            return true;
        m_openError = m_db.GetLastErrorText();
    } catch (const CADOException&) {
        m_openError = m_db.GetLastErrorText();
    }
    return false;
}

QString CMainData::AutoStartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/quillmark.desktop");
}

namespace {
// One argument of a desktop entry's Exec key, quoted as the freedesktop desktop-entry format asks.
QString ExecArgument(const QString& text)
{
    QString quoted;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

QString CMainData::AutoStartCommand() const
{
    // With --home, so the program that starts with the session uses the data folder it was set
    // up from, not the default one.
    QString home = m_folders.Root();
    // Drops the trailing slash that Root keeps, but leaves a bare "/" as it is; "/home/u/data/"
    // becomes "/home/u/data".
    if (home.size() > 1 && home.endsWith(QLatin1Char('/')))
        home.chop(1);
#ifdef Q_OS_WIN
    return QLatin1Char('"') + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
           QStringLiteral("\" --home \"") + QDir::toNativeSeparators(home) + QLatin1Char('"');
#else
    return ExecArgument(QCoreApplication::applicationFilePath()) + QStringLiteral(" --home ") + ExecArgument(home);
#endif
}

bool CMainData::SetAutoStart(bool on)
{
#ifdef Q_OS_WIN
    QSettings run(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    // The value is named after the executable without its last suffix, so copies with the same
    // executable name share one value.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (on)
        run.setValue(name, AutoStartCommand());
    else
        run.remove(name);
    return run.status() == QSettings::NoError;
#else
    const QString path = AutoStartEntryPath();
    if (!on) {
        QFile::remove(path);
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "[Desktop Entry]\nType=Application\nName=Quillmark\n"
        << "Exec=" << AutoStartCommand() << "\n"
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    return file.commit();
#endif
}

bool CMainData::IsAutoStart() const
{
#ifdef Q_OS_WIN
    QSettings run(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // A missing value reads as an empty string, which never matches the command, so it gives
    // false.
    return run.value(name).toString().compare(AutoStartCommand(), Qt::CaseInsensitive) == 0;
#else
    QFile file(AutoStartEntryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // An entry left by a copy of the program in another folder, or for another data folder, reads
    // as not registered.
    const QString wanted = QStringLiteral("Exec=") + AutoStartCommand();
    while (!file.atEnd()) {
        // Lines are trimmed before the compare, so the newline and surrounding spaces do not
        // matter.
        if (QString::fromUtf8(file.readLine()).trimmed() == wanted)
            return true;
    }
    return false;
#endif
}

// 0 gives Chinese, 1 gives English, and every other value gives System.
ELanguage CMainData::LanguageFromValue(int value)
{
    if (value == 0)
        return ELanguage::Chinese;
    if (value == 1)
        return ELanguage::English;
    return ELanguage::System;
}

ELanguage CMainData::ApplyUiLanguage(ELanguage wanted)
{
    // The earlier translators are removed and destroyed first, so switching languages never stacks
    // translations.
    for (auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
    ELanguage language = wanted;
    if (language == ELanguage::System)
        language = QLocale::system().language() == QLocale::Chinese ? ELanguage::Chinese : ELanguage::English;
    if (language == ELanguage::Chinese) {
        // Qt's own texts first (standard buttons, edit menus), so ours win where both know a text.
        const QStringList qtFolders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
        for (const QString& folder : qtFolders) {
            auto qt = std::make_unique<QTranslator>();
            // The first folder holding qtbase_zh_CN wins; the break stops the search, so at most
            // one Qt translator is installed.
            if (qt->load(QStringLiteral("qtbase_zh_CN"), folder)) {
                QCoreApplication::installTranslator(qt.get());
                m_translators.push_back(std::move(qt));
                break;
            }
        }
        const QDir dir(QStringLiteral(":/i18n"));
        // Every resource translation ending in _zh_CN.qm is installed in name order; a file that
        // fails to load is skipped.
        const QStringList files = dir.entryList({QStringLiteral("*_zh_CN.qm")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(dir.filePath(file))) {
                QCoreApplication::installTranslator(translator.get());
                m_translators.push_back(std::move(translator));
            }
        }
    }
    return language;
}

bool CMainData::InitDpiAwareness()
{
    m_highDpi = false;
    // Qt scales for high DPI by itself; only when that is switched off do windows pick larger sizes.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") == QLatin1String("0")) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_highDpi = screen->logicalDotsPerInch() >= 120;
    }
    return m_highDpi;
}
