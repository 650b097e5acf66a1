#pragma once

#include <QString>
#include <QTemporaryFile>

#include <utility>

class CSplicePipe;

// An upload on its way to disk: the body goes to a hidden temporary file beside the target, which
// replaces the target in one rename only when the whole body has been written. Until then (and
// when the upload is dropped) the old file of that name stays as it was.
class CUploadFile
{
public:
    explicit CUploadFile(const QString& target);
    ~CUploadFile();
    CUploadFile(const CUploadFile&) = delete;
    CUploadFile& operator=(const CUploadFile&) = delete;

    // False when the target's folder is missing or not writable, or the target is a folder.
    bool Open();
    // A failed write is remembered and makes Commit fail.
    void Write(const char* data, qint64 size);
    // The same for `size` bytes waiting in `pipe`, which is empty afterwards.
    void WriteFrom(CSplicePipe& pipe, qint64 size);
    // Replaces the target with the whole body and puts both on the disk itself; false when that
    // fails (the target is untouched when the write or the rename failed). Runs on a worker
    // thread; nothing else uses the upload meanwhile.
    bool Commit();
    const QString& Target() const { return m_strTarget; }
    // After Commit: the photo it replaced, still open, so that the space of that file is given
    // back only when this descriptor is closed, not in the rename itself (-1 when there was none).
    // The caller closes it with CloseReplaced, typically once the answer is on its way.
    int TakeReplaced() { return std::exchange(m_nReplacedFd, -1); }
    static void CloseReplaced(int fd);
    // Removes the temporary files of uploads cut short in an earlier run, anywhere below `root`;
    // returns how many. Only while no upload is under way.
    static int RemoveLeftovers(const QString& root);

private:
    void StartWriteBack();
    QString m_strTarget;
    QTemporaryFile m_file;
    bool m_bFailed = false;
    // Bytes written, and how many of them the disk has been asked to write out already.
    qint64 m_nWritten = 0;
    qint64 m_nWriteBackStart = 0;
    int m_nReplacedFd = -1;
};
