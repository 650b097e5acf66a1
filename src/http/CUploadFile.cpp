#include "CUploadFile.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#endif

namespace {
// rename(2) replaces an existing target in one step, which QFile::rename refuses to do.
bool ReplaceFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}
} // namespace

CUploadFile::CUploadFile(const QString& target)
    : m_strTarget(target), m_file(QFileInfo(target).path() + QStringLiteral("/.upload-XXXXXX"))
{
}

CUploadFile::~CUploadFile() = default;

bool CUploadFile::Open()
{
    if (QFileInfo(m_strTarget).isDir() || !m_file.open())
        return false;
    // Readable as a photo written by any program would be, not only by its owner.
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther);
    return true;
}

void CUploadFile::Write(const char* data, qint64 size)
{
    if (!m_bFailed && m_file.write(data, size) != size)
        m_bFailed = true;
}

bool CUploadFile::Commit()
{
    if (m_bFailed || !m_file.flush())
        return false;
    m_file.close();
    if (!ReplaceFile(m_file.fileName(), m_strTarget))
        return false;
    // Renamed away: nothing left for the temporary file to remove.
    m_file.setAutoRemove(false);
    return true;
}
