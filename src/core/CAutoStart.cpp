/*
 * Registers the program to start with the desktop session and reports whether it is registered. On
 * Windows it writes a value named after the executable under the current user's Run key; elsewhere
 * it writes an XDG autostart desktop entry. Both hold the same command: the quoted executable
 * path, --home, and the data folder. State compares the stored command with that one to tell this
 * copy's entry from another's.
 */
#include "CAutoStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace {
#ifdef Q_OS_WIN
QSettings RunKey()
{
    return QSettings(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                     QSettings::NativeFormat);
}

QString RunValueName()
{
    // completeBaseName drops only the last suffix, so "app.exe" gives "app".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}
#else
// One argument of a desktop entry's Exec key, quoted as the freedesktop desktop-entry format asks.
QString ExecArgument(const QString& text)
{
    QString quoted;
    for (const QChar c : text) {
        // Example: the text a$b becomes "a\$b", quotes included.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
#endif
} // namespace

// The folder is made absolute and cleaned once, so Command builds the same text on every call,
// which State needs for its match; "data/../x" run from /home/u becomes /home/u/x.
CAutoStart::CAutoStart(const QString& dataFolder) : m_home(QDir::cleanPath(QDir(dataFolder).absolutePath())) {}

QString CAutoStart::EntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/quillmark.desktop");
}

QString CAutoStart::Command() const
{
    // With --home, so the program that starts with the session uses the data folder it was set
    // up from, not the default one.
#ifdef Q_OS_WIN
    return QLatin1Char('"') + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
           QStringLiteral("\" --home \"") + QDir::toNativeSeparators(m_home) + QLatin1Char('"');
#else
    return ExecArgument(QCoreApplication::applicationFilePath()) + QStringLiteral(" --home ") + ExecArgument(m_home);
#endif
}

bool CAutoStart::Set(bool on)
{
#ifdef Q_OS_WIN
    QSettings run = RunKey();
    if (on)
        run.setValue(RunValueName(), Command());
    else
        run.remove(RunValueName());
    return run.status() == QSettings::NoError;
#else
    const QString path = EntryPath();
    if (!on) {
        QFile::remove(path);
        // Success is judged by the file being gone afterwards, so an entry that was never there
        // also counts as removed.
        return !QFileInfo::exists(path);
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the old entry in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "[Desktop Entry]\nType=Application\nName=Quillmark\n"
        << "Exec=" << Command() << "\n"
        << "X-GNOME-Autostart-enabled=true\n";
    // The stream's buffered text must reach the file before the commit.
    out.flush();
    return file.commit();
#endif
}

CAutoStart::EState CAutoStart::State() const
{
#ifdef Q_OS_WIN
    const QString value = RunKey().value(RunValueName()).toString();
    if (value.isEmpty())
        return EState::Off;
    // An absent value reads as empty and means Off; a value that differs from this copy's command,
    // ignoring case, belongs to another copy.
    return value.compare(Command(), Qt::CaseInsensitive) == 0 ? EState::ThisCopy : EState::OtherCopy;
#else
    QFile file(EntryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return EState::Off;
    const QString wanted = QStringLiteral("Exec=") + Command();
    // An entry that exists but holds no Exec line matching this copy's command belongs to another
    // copy.
    EState state = EState::OtherCopy;
    // The whole file is read, because a disabling line after the Exec line still makes the state
    // Off.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // An entry switched off in the desktop's own settings starts nothing.
        if (line == QLatin1String("Hidden=true") || line == QLatin1String("X-GNOME-Autostart-enabled=false"))
            return EState::Off;
        if (line == wanted)
            state = EState::ThisCopy;
    }
    return state;
#endif
}
