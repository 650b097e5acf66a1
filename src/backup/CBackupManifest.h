#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The list of files of one backup generation: relative path, size, modification time and SHA-256
// of each file, or the target of each symbolic link. Stored as text, one entry a line, with a last
// line that counts them, so a manifest cut short is never taken for a complete one.
class CBackupManifest
{
public:
    struct SEntry
    {
        // Relative to the generation folder, '/' separated ("Images/CAM1/x.jpg", "appinfo.adb"):
        // the name's bytes as the file system holds them (UTF-8 on Windows), which need not be text.
        QByteArray path;
        qint64 nSize = 0;
        // Milliseconds since the epoch (UTC) of the source's last modification.
        qint64 nModified = 0;
        // 64 lowercase hexadecimal digits; empty for a link.
        QByteArray sha256;
        // A symbolic link is kept as one: what it points to, as bytes.
        bool bLink = false;
        QByteArray linkTarget;
    };

    static constexpr const char* FileName = "MANIFEST";

    QByteArray Serialize() const;
    // False with `error` set for a manifest that is damaged, cut short or of another format.
    bool Parse(const QByteArray& text, QString& error);

    QList<SEntry> m_entries;
    // The audit trail's head when the backup started ("<row> <hash>"); empty when there was none.
    QByteArray m_auditHead;

    // A name in a manifest line: '%', space, backslash and control bytes are percent-escaped, and so
    // is every byte above 127 of a name that is not UTF-8; anything else stays as it is.
    static QByteArray EscapePath(const QByteArray& path);
    static QByteArray UnescapePath(const QByteArray& text, bool& ok);
    // A path for people to read: as it is when it is UTF-8, else escaped as in the manifest.
    static QString Display(const QByteArray& path);
};
