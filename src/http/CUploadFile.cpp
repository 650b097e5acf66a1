#include "CUploadFile.h"

#include "base/CFolders.h"
#include "http/CSplicePipe.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_LINUX
// Written bytes handed to the disk's write-back together.
constexpr qint64 kWriteBackStep = 1024 * 1024;
#endif

// Puts the file's data on the disk itself, so a power cut after the answer cannot lose it.
bool SyncToDisk(QFile& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return false;
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != 0;
#elif defined(Q_OS_LINUX)
    return ::fdatasync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}
} // namespace

CUploadFile::CUploadFile(const QString& target)
    : m_strTarget(target), m_file(CFolders::TempTemplate(QFileInfo(target).path()))
{
}

int CUploadFile::RemoveLeftovers(const QString& root)
{
    // Where the system has no unnamed temporary files (FAT, network shares, Windows), an upload cut
    // by a crash or a kill leaves its named one behind.
    return CFolders::RemoveTempFiles(root);
}

CUploadFile::~CUploadFile()
{
    CloseReplaced(TakeReplaced());
}

void CUploadFile::CloseReplaced([[maybe_unused]] int fd)
{
#ifndef Q_OS_WIN
    if (fd >= 0)
        ::close(fd);
#endif
}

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
    if (m_bFailed)
        return;
    if (m_file.write(data, size) != size) {
        m_bFailed = true;
        return;
    }
    m_nWritten += size;
    StartWriteBack();
}

void CUploadFile::WriteFrom(CSplicePipe& pipe, qint64 size)
{
    // Whatever QFile still buffers goes first: the pipe writes at the descriptor's own position.
    if (m_bFailed || !m_file.flush()) {
        m_bFailed = true;
        pipe.Discard(size);
        return;
    }
    const qint64 moved = pipe.ToFile(m_file.handle(), size);
    m_nWritten += moved;
    if (moved != size) {
        m_bFailed = true;
        return;
    }
    StartWriteBack();
}

void CUploadFile::StartWriteBack()
{
#ifdef Q_OS_LINUX
    // The disk starts on what has arrived while the rest is still on its way, so the sync at the
    // end waits for little more than the last part.
    if (m_nWritten - m_nWriteBackStart >= kWriteBackStep && m_file.flush()) {
        ::sync_file_range(m_file.handle(), m_nWriteBackStart, m_nWritten - m_nWriteBackStart, SYNC_FILE_RANGE_WRITE);
        m_nWriteBackStart = m_nWritten;
    }
#endif
}

bool CUploadFile::Commit()
{
    if (m_bFailed || !m_file.flush())
        return false;
#ifndef Q_OS_WIN
    // A rename over an old photo frees that photo's blocks then and there, which took longer than
    // syncing the folder; held open, they are freed when the caller closes this instead, after the
    // answer. O_NONBLOCK: never wait on a FIFO of that name.
    m_nReplacedFd = ::open(QFile::encodeName(m_strTarget).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
#endif
    // The whole body is written: renamed first, then synced, so that one commit of the file
    // system's journal carries both the data and the new name (two syncs, one before and one
    // after the rename, cost two commits). "200 OK" still means the photo is on the disk.
    if (!CFolders::Replace(m_file.fileName(), m_strTarget))
        return false;
    // Renamed away: nothing left for the temporary file to remove.
    m_file.setAutoRemove(false);
    const bool synced = SyncToDisk(m_file);
    m_file.close();
    // Where the journal does not cover the folder with the file, its own sync does; where it does,
    // this finds nothing left to write.
    CFolders::Sync(QFileInfo(m_strTarget).path());
    return synced;
}
