#include "CMainData.h"

#include "app/CClock.h"
#include "db/CADOCommand.h"
#include "db/CADOException.h"
#include "db/CADORecordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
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

namespace {
CMainData* g_instance = nullptr;

const char* const kCreateSysParam =
    "CREATE TABLE %1([ID] text (50) NOT NULL,[Info] Memo, CONSTRAINT [Index1] PRIMARY KEY ([ID]));";
const char* const kCreateDeviceInfo = "CREATE TABLE %1([Code] text (50) NOT NULL,[Name] text (250),[Auto] Int, "
                                      "CONSTRAINT [Index1] PRIMARY KEY ([Code]));";
} // namespace

CMainData::CMainData(const QString& dataFolder, QObject* parent) : QObject(parent)
{
    QString folder = QDir::cleanPath(QDir(dataFolder).absolutePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_strAppFolder = folder;
    g_instance = this;
}

CMainData::~CMainData()
{
    for (auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_db.Close();
    if (g_instance == this)
        g_instance = nullptr;
}

CMainData* CMainData::Get()
{
    return g_instance;
}

QString CMainData::ResolveDataFolder(const QString& homeOption)
{
    if (!homeOption.isEmpty())
        return homeOption;
    const QString env = qEnvironmentVariable("QUILLMARK_HOME");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CMainData::GetTmpFolder() const
{
    return m_strAppFolder + QStringLiteral("Tmp");
}

QString CMainData::GetPatientFolder() const
{
    return m_strAppFolder + QStringLiteral("Patient");
}

QString CMainData::GetPatientSubFolder(const QString& name) const
{
    return GetPatientFolder() + QLatin1Char('/') + name;
}

QString CMainData::GetImagesFolder() const
{
    return m_strAppFolder + QStringLiteral("Images");
}

QString CMainData::GetDeviceFolder(const QString& name) const
{
    return m_strHttpRoot + QLatin1Char('/') + name;
}

QString CMainData::NewCaptureFilePath()
{
    if (!EnsureFolder(GetTmpFolder()))
        return QString();
    const QString stem = CClock::Now().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('p');
    QString candidate = GetTmpFolder() + QLatin1Char('/') + stem + QStringLiteral(".jpg");
    for (int counter = 1; QFileInfo::exists(candidate); ++counter)
        candidate = GetTmpFolder() + QLatin1Char('/') + stem + QString::number(counter) + QStringLiteral(".jpg");
    return candidate;
}

bool CMainData::EnsureFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return true;
    // Exactly one level: a missing parent is an error, not something to create.
    const QFileInfo info(path);
    return QDir(info.absolutePath()).mkdir(info.fileName());
}

void CMainData::DeleteFolderTree(const QString& path)
{
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

bool CMainData::ShellDeleteFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (!info.isDir() || info.isSymLink())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

QString CMainData::GetDatabasePath()
{
    if (!m_strDatabasePath.isEmpty())
        return m_strDatabasePath;
    m_strDatabasePath = m_strAppFolder + QStringLiteral("appinfo.adb");
    if (!QFileInfo::exists(m_strDatabasePath)) {
        // An empty file is a valid empty SQLite database; a failure shows up in OpenDatabase.
        QFile file(m_strDatabasePath);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    return m_strDatabasePath;
}

bool CMainData::OpenDatabase()
{
    if (m_db.IsOpen())
        return true;
    m_strOpenError.clear();
    const QString path = GetDatabasePath();
    if (!QFileInfo::exists(path)) {
        m_strOpenError = QStringLiteral("The database file %1 cannot be created.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    try {
        const QString connection =
            QStringLiteral("Provider=QSQLITE;Data source = %1;User ID=admin;Password=;Persist Security Info=False")
                .arg(path);
        if (m_db.Open(connection))
            return true;
        m_strOpenError = m_db.GetLastErrorText();
    } catch (const CADOException&) {
        m_strOpenError = m_db.GetLastErrorText();
    }
    return false;
}

bool CMainData::TableExists(const QString& name)
{
    if (!m_db.IsOpen())
        return false;
    if (m_mapTableNames.isEmpty()) {
        QStringList names;
        if (m_db.GetTableNames(names)) {
            for (const QString& table : std::as_const(names))
                m_mapTableNames.insert(table.toLower(), table);
        }
    }
    return m_mapTableNames.contains(name.toLower());
}

bool CMainData::CreateTable(const QString& name, const QString& statement)
{
    if (!ExecuteStatement(statement))
        return false;
    m_mapTableNames.insert(name.toLower(), name);
    return true;
}

bool CMainData::ExecuteStatement(const QString& statement, const QVariantList& params)
{
    if (!m_db.IsOpen())
        return false;
    try {
        CADOCommand command(&m_db, statement, params);
        return command.Execute();
    } catch (const CADOException& e) {
        qWarning("Statement failed: %s", qUtf8Printable(e.GetDescription()));
        return false;
    }
}

QString CMainData::GetSysParamTable()
{
    const QString name = QStringLiteral("SysParam");
    if (!TableExists(name) && !CreateTable(name, QString::fromLatin1(kCreateSysParam).arg(name)))
        return QString();
    return name;
}

QString CMainData::GetDeviceInfoTable()
{
    const QString name = QStringLiteral("DeviceInfo");
    if (!TableExists(name) && !CreateTable(name, QString::fromLatin1(kCreateDeviceInfo).arg(name)))
        return QString();
    return name;
}

QString CMainData::ParamKey(EParam param)
{
    switch (param) {
    case EParam::ScreenPushRatio:
        return QStringLiteral("ScreenPushRatio");
    case EParam::PicMaxWidth:
        return QStringLiteral("PicMaxWidth");
    case EParam::PicMaxHeight:
        return QStringLiteral("PicMaxHeight");
    case EParam::WifiAccount:
        return QStringLiteral("WifiAccount");
    case EParam::WifiPassword:
        return QStringLiteral("WifiPassword");
    case EParam::AutomaticStartup:
        return QStringLiteral("AutomaticStartup");
    case EParam::HttpPath:
        return QStringLiteral("HttpPath");
    case EParam::ReportCol:
        return QStringLiteral("ReportCol");
    case EParam::LogAccount:
        return QStringLiteral("LogAccount");
    case EParam::LogPassword:
        return QStringLiteral("LogPassword");
    case EParam::LogSavePassword:
        return QStringLiteral("LogSavePassword");
    case EParam::LogAuto:
        return QStringLiteral("LogAuto");
    case EParam::Language:
        return QStringLiteral("Language");
    case EParam::AdminDefaultPassword:
        return QStringLiteral("AdminDefaultPassword");
    case EParam::HttpAllowAnyPeer:
        return QStringLiteral("HttpAllowAnyPeer");
    case EParam::HttpMaxBodyMB:
        return QStringLiteral("HttpMaxBodyMB");
    case EParam::HttpIdleSeconds:
        return QStringLiteral("HttpIdleSeconds");
    }
    return QString();
}

QString CMainData::GetParam(const QString& key, const QString& def)
{
    const QString table = GetSysParamTable();
    if (table.isEmpty())
        return def;
    const QString id = key.toLower();
    if (id.isEmpty())
        return def;
    CADORecordset rs(&m_db);
    if (!rs.Open(QStringLiteral("Select [Info] From [%1] Where [ID]=?").arg(table), {id}))
        return def;
    QString value;
    if (rs.GetRecordCount() == 1 && rs.GetFieldValue(QStringLiteral("Info"), value))
        return value;
    return def;
}

bool CMainData::SetParam(const QString& key, const QString& value)
{
    const QString id = key.toLower();
    if (id.isEmpty())
        return false;
    const QString table = GetSysParamTable();
    if (table.isEmpty())
        return false;
    CADORecordset rs(&m_db);
    if (!rs.Open(QStringLiteral("Select [ID],[Info] From [%1] Where [ID]=?").arg(table), {id}))
        return false;
    if (rs.GetRecordCount() != 0) {
        rs.Edit();
    } else {
        if (!rs.AddNew())
            return false;
        rs.SetFieldValue(QStringLiteral("ID"), id);
    }
    rs.SetFieldValue(QStringLiteral("Info"), value);
    return rs.Update();
}

int CMainData::GetParamInt(const QString& key, int def)
{
    // Text that is not a number reads as 0, as atoi does; a leading number counts.
    const QString text = GetParam(key, QString::number(def)).trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
        ++end;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.left(end).toInt();
}

bool CMainData::SetParamInt(const QString& key, int value)
{
    return SetParam(key, QString::number(value));
}

int CMainData::GetPicMaxWidth()
{
    const int value = GetParamInt(EParam::PicMaxWidth, 1920);
    return value <= 0 ? 1920 : value;
}

int CMainData::GetPicMaxHeight()
{
    const int value = GetParamInt(EParam::PicMaxHeight, 1080);
    return value <= 0 ? 1080 : value;
}

QString CMainData::NormalizeCode(const QString& code)
{
    return code.trimmed().toLower();
}

bool CMainData::GetDeviceInfo(const QString& code, QString& name, bool& autoConnect)
{
    const QString key = NormalizeCode(code);
    if (key.isEmpty())
        return false;
    const QString table = GetDeviceInfoTable();
    if (table.isEmpty())
        return false;
    CADORecordset rs(&m_db);
    if (!rs.Open(QStringLiteral("Select [Name],[Auto] From [%1] Where [Code]=?").arg(table), {key}))
        return false;
    QString storedName;
    int flag = 0;
    if (rs.GetRecordCount() != 1 || !rs.GetFieldValue(QStringLiteral("Name"), storedName) ||
        !rs.GetFieldValue(QStringLiteral("Auto"), flag))
        return false;
    name = storedName;
    autoConnect = flag == 1;
    return true;
}

QString CMainData::GetDeviceName(const QString& code)
{
    QString name;
    bool autoConnect = false;
    return GetDeviceInfo(code, name, autoConnect) ? name : QString();
}

bool CMainData::SetDeviceInfo(const QString& code, const std::optional<QString>& name, bool autoConnect)
{
    const QString key = NormalizeCode(code);
    if (key.isEmpty())
        return false;
    const QString table = GetDeviceInfoTable();
    if (table.isEmpty())
        return false;
    CADORecordset rs(&m_db);
    if (!rs.Open(QStringLiteral("Select [Code],[Name],[Auto] From [%1] Where [Code]=?").arg(table), {key}))
        return false;
    if (rs.GetRecordCount() != 0) {
        rs.Edit();
    } else {
        if (!rs.AddNew())
            return false;
        rs.SetFieldValue(QStringLiteral("Code"), key);
    }
    if (name)
        rs.SetFieldValue(QStringLiteral("Name"), *name);
    rs.SetFieldValue(QStringLiteral("Auto"), autoConnect ? 1 : 0);
    return rs.Update();
}

void CMainData::AddAllowedPeer(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    m_allowedPeers.insert(ok ? QHostAddress(v4) : address);
}

bool CMainData::IsPeerAllowed(const QHostAddress& address)
{
    if (address.isLoopback())
        return true;
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    const QHostAddress plain = ok ? QHostAddress(v4) : address;
    if (plain.isLoopback() || m_allowedPeers.contains(plain))
        return true;
    return GetParamInt(EParam::HttpAllowAnyPeer, 0) == 1;
}

bool CMainData::IsDiscoveredPeer(const QHostAddress& address) const
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return m_allowedPeers.contains(ok ? QHostAddress(v4) : address);
}

QString CMainData::AutoStartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/quillmark.desktop");
}

bool CMainData::SetAutoStart(bool on)
{
#ifdef Q_OS_WIN
    QSettings run(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (on)
        run.setValue(name, QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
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
        << "Exec=\"" << QCoreApplication::applicationFilePath() << "\"\n"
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
    return run.value(name).toString().compare(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                                              Qt::CaseInsensitive) == 0;
#else
    QFile file(AutoStartEntryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // An entry left by a copy of the program in another folder reads as not registered.
    const QString wanted = QStringLiteral("Exec=\"%1\"").arg(QCoreApplication::applicationFilePath());
    while (!file.atEnd()) {
        if (QString::fromUtf8(file.readLine()).trimmed() == wanted)
            return true;
    }
    return false;
#endif
}

int CMainData::ApplyUiLanguage(int value)
{
    for (auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
    int language = value;
    if (language != 0 && language != 1)
        language = QLocale::system().language() == QLocale::Chinese ? 0 : 1;
    if (language == 0) {
        // Qt's own texts first (standard buttons, edit menus), so ours win where both know a text.
        const QStringList qtFolders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
        for (const QString& folder : qtFolders) {
            auto qt = std::make_unique<QTranslator>();
            if (qt->load(QStringLiteral("qtbase_zh_CN"), folder)) {
                QCoreApplication::installTranslator(qt.get());
                m_translators.push_back(std::move(qt));
                break;
            }
        }
        const QDir dir(QStringLiteral(":/i18n"));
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
    m_bHighDpi = false;
    // Qt scales for high DPI by itself; only when that is switched off do windows pick larger sizes.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") == QLatin1String("0")) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_bHighDpi = screen->logicalDotsPerInch() >= 120;
    }
    return m_bHighDpi;
}

void CMainData::SetDeviceImageWnd(QObject* window, ImageNotice handler)
{
    m_deviceImageWnd = {window, window ? std::move(handler) : ImageNotice()};
}

void CMainData::SetPatientImageWnd(QObject* window, ImageNotice handler)
{
    m_patientImageWnd = {window, window ? std::move(handler) : ImageNotice()};
}

void CMainData::SetPatientDlgWnd(QObject* window, ImageNotice handler)
{
    m_patientDlgWnd = {window, window ? std::move(handler) : ImageNotice()};
}

void CMainData::Deliver(const SImageWnd& target, const QString& text, int code)
{
    if (target.window.isNull() || !target.handler)
        return;
    target.handler(text.toLower(), code);
}

void CMainData::NotifyDeviceImageWindow(const QString& text, int code)
{
    Deliver(m_deviceImageWnd, text, code);
}

void CMainData::NotifyPatientWindows(const QString& text, int code)
{
    Deliver(m_patientImageWnd, text, code);
    Deliver(m_patientDlgWnd, text, code);
}
