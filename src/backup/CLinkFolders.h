#pragma once

#include <QByteArray>

// A folder of the previous backup generation and its counterpart in the new one, kept open while
// their files are handled: an unchanged file is checked and hard-linked into the new generation by
// name relative to them, without walking its whole path again for every photo. Where the system
// has no hard links, nothing is linked and the caller copies.
class CLinkFolders
{
public:
    CLinkFolders() = default;
    CLinkFolders(const CLinkFolders&) = delete;
    CLinkFolders& operator=(const CLinkFolders&) = delete;
    ~CLinkFolders();

    // `from` empty: there is no previous generation, so nothing links.
    void Open(const QByteArray& from, const QByteArray& to);
    // Both folders are open: files can be linked.
    bool IsOpen() const { return m_nFrom >= 0 && m_nTo >= 0; }
    // Opens the previous generation's copy of `name` for reading when it is still a regular file
    // of `size` bytes last modified at `modified` (milliseconds), as its manifest says; -1 otherwise.
    // The caller closes it.
    int OpenPrevious(const QByteArray& name, qint64 size, qint64 modified) const;
    // Links the previous generation's copy of `name` into the new one.
    bool Link(const QByteArray& name) const;

private:
    void Close();

    int m_nFrom = -1;
    int m_nTo = -1;
};
