#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The list of files of one backup generation: relative path, size, modification time and SHA-256.
// Stored as text, one file a line, with a last line that counts the files, so a manifest cut short
// is never taken for a complete one.
class CBackupManifest
{
public:
    struct SEntry
    {
        // Relative to the generation folder, '/' separated ("Images/CAM1/x.jpg", "appinfo.adb").
        QString strPath;
        qint64 nSize = 0;
        // Milliseconds since the epoch (UTC) of the source file's last modification.
        qint64 nModified = 0;
        // 64 lowercase hexadecimal digits.
        QByteArray sha256;
    };

    static constexpr const char* FileName = "MANIFEST";

    QByteArray Serialize() const;
    // False with `error` set for a manifest that is damaged, cut short or of another format.
    bool Parse(const QByteArray& text, QString& error);

    QList<SEntry> m_entries;

    // A path in a manifest line: '%', and the line breaks a file name may hold, are percent-escaped.
    static QByteArray EscapePath(const QString& path);
    static QString UnescapePath(const QByteArray& text, bool& ok);
};
