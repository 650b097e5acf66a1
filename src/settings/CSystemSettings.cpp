/*
 * Reads and writes the system page's values through the settings store, the autostart entry, the
 * photo service state and the data folder. Load fills the values and notes the autostart state
 * shown. Save writes only what differs and reports whether the language or photo root changed,
 * since these need a restart. SameFolder decides whether two photo root spellings name one folder.
 */
#include "CSystemSettings.h"

#include "core/CAutoStart.h"
#include "core/CDataFolder.h"
#include "core/CHttpState.h"
#include "db/CSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

CSystemSettings::CSystemSettings(const SPieces& pieces) : m_pieces(pieces) {}

int CSystemSettings::StoredLanguage()
{
    // -1 marks no stored value; only 0 and 1 are accepted, so any other stored number also falls
    // back to the system language.
    const int stored = m_pieces.settings.GetInt(EParam::Language, -1);
    if (stored == 0 || stored == 1)
        return stored;
    // Never chosen: show what start-up picks, so OK without a choice asks for no restart.
    return QLocale::system().language() == QLocale::Chinese ? 0 : 1;
}

QString CSystemSettings::StoredPhotoRoot()
{
    // Fallback order: the stored path, else the root the photo service uses, else the data
    // folder's images folder.
    QString inUse = m_pieces.http.Root();
    if (inUse.isEmpty())
        inUse = m_pieces.folders.Images();
    return m_pieces.settings.Get(EParam::HttpPath, inUse);
}

CSystemSettings::SValues CSystemSettings::Load()
{
    SValues values;
    values.language = StoredLanguage();
    values.autoStart = m_pieces.settings.GetInt(EParam::AutomaticStartup, 1) == 1;
    const bool registered = m_pieces.autoStart.IsOn();
    if (registered != values.autoStart) {
        values.autoStart = registered;
        m_pieces.settings.SetInt(EParam::AutomaticStartup, registered ? 1 : 0);
    }
    m_bLoadedAutoStart = values.autoStart;
    values.photoRoot = StoredPhotoRoot();
    values.notation = CToothNotation::FromCode(m_pieces.settings.Get(EParam::ToothNotation, QString()));
    return values;
}

bool CSystemSettings::Save(SValues& values)
{
    if (values.autoStart != m_bLoadedAutoStart) {
        if (m_pieces.autoStart.Set(values.autoStart)) {
            m_pieces.settings.SetInt(EParam::AutomaticStartup, values.autoStart ? 1 : 0);
            m_bLoadedAutoStart = values.autoStart;
        } else {
            values.autoStart = !values.autoStart;
        }
    }

    // Compared through FromCode, so a stored code that maps to the same notation is not rewritten.
    if (CToothNotation::FromCode(m_pieces.settings.Get(EParam::ToothNotation, QString())) != values.notation)
        m_pieces.settings.Set(EParam::ToothNotation, CToothNotation::Code(values.notation));

    bool restart = false;
    if (StoredLanguage() != values.language) {
        m_pieces.settings.SetInt(EParam::Language, values.language);
        restart = true;
    }
    // Compared as folders, so on Windows D:\Photos and D:/photos/ count as unchanged and ask for
    // no restart.
    if (!SameFolder(values.photoRoot, StoredPhotoRoot())) {
        m_pieces.settings.Set(EParam::HttpPath, values.photoRoot);
        restart = true;
    }
    return restart;
}

bool CSystemSettings::SameFolder(const QString& first, const QString& second)
{
    // Relative paths are resolved against the current directory before comparing.
    const QString a = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(first)).absoluteFilePath());
    const QString b = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(second)).absoluteFilePath());
    if (a == b)
        return true;
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
#endif
    // Other spellings of one existing folder: letter case on a case-blind mount, links.
    if (!QFileInfo(a).isDir() || !QFileInfo(b).isDir())
        return false;
#ifdef Q_OS_UNIX
    // The same device and inode numbers mean one directory, whatever the path's letter case or
    // links.
    struct stat statA;
    struct stat statB;
    return ::stat(QFile::encodeName(a).constData(), &statA) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &statB) == 0 && statA.st_dev == statB.st_dev &&
           statA.st_ino == statB.st_ino;
#else
    // canonicalFilePath resolves links; the results are compared without letter case.
    return QFileInfo(a).canonicalFilePath().compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}
