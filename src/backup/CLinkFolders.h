#pragma once

#include <QString>

// A folder of the previous backup generation and its counterpart in the new one, kept open while
// their files are handled: an unchanged file is hard-linked into the new generation by name
// relative to them, without walking its whole path again for every photo. Where the system has no
// hard links, nothing is linked and the caller copies.
class CLinkFolders
{
public:
    CLinkFolders() = default;
    CLinkFolders(const CLinkFolders&) = delete;
    CLinkFolders& operator=(const CLinkFolders&) = delete;
    ~CLinkFolders();

    // `from` empty: there is no previous generation, so nothing links.
    void Open(const QString& from, const QString& to);
    // Links the previous generation's copy of `name` when it is still a file of `size` bytes.
    bool Link(const QString& name, qint64 size) const;

private:
    void Close();

    int m_nFrom = -1;
    int m_nTo = -1;
};
