/*
 * Reads and writes the text manifest of a backup generation. The manifest holds a header line,
 * then one line per file or link, then an optional audit-head line, then the trailer "end
 * <count>". Serialize writes the entries in their stored order with every path escaped. Parse
 * checks the header, the trailer count and each line, and clears all state on any failure, so a
 * damaged manifest yields no partial entries. EscapePath and UnescapePath let any byte string sit
 * as one space-free field on a line.
 */
#include "CBackupManifest.h"

#include <QCoreApplication>
#include <QUtf8StringView>

namespace {
// Version 2 added links and escapes backslashes and spaces; version 1 manifests read the same way.
const QByteArray kHeader = QByteArrayLiteral("quillmark-backup-manifest 2");
const QByteArray kHeaderV1 = QByteArrayLiteral("quillmark-backup-manifest 1");
const QByteArray kTrailer = QByteArrayLiteral("end ");
const QByteArray kLink = QByteArrayLiteral("link");
const QByteArray kAuditHead = QByteArrayLiteral("audit-head ");

// A path from a manifest names something inside the generation: never absolute, never ".." and
// never a NUL byte. Windows names hold neither a backslash nor a colon.
bool IsInsidePath(const QByteArray& path)
{
    if (path.isEmpty() || path.startsWith('/') || path.contains('\0'))
        return false;
#ifdef Q_OS_WIN
    if (path.contains('\\') || path.contains(':'))
        return false;
#endif
    const QList<QByteArray> parts = path.split('/');
    for (const QByteArray& part : parts) {
        // An empty part rejects "a//b" and a trailing slash, and "." or ".." would make the name
        // point somewhere other than where it is written.
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    }
    return true;
}

bool IsHexDigest(const QByteArray& text)
{
    // Only lowercase letters pass here, which is the form Serialize writes.
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

QByteArray CBackupManifest::EscapePath(const QByteArray& path)
{
    // The whole path is checked at once, so a valid UTF-8 name keeps its bytes from 0x80 up and
    // stays readable, while in any other name each such byte becomes %XX.
    const bool utf8 = QUtf8StringView(path).isValidUtf8();
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto u = static_cast<uchar>(c);
        // '%' is escaped so the mapping can be reversed, a space because Parse splits fields on
        // spaces, and control bytes because a newline would end the line; for example a space
        // becomes "%20".
        if (u == '%' || u == ' ' || u == '\\' || u < 0x20 || u == 0x7f || (u >= 0x80 && !utf8)) {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray CBackupManifest::UnescapePath(const QByteArray& text, bool& ok)
{
    QByteArray out;
    out.reserve(text.size());
    ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '%') {
            out += text.at(i);
            continue;
        }
        // Two characters must follow the '%', so "ab%4" fails; "%2F" gives 2*16+15 = 47, which is
        // '/'.
        const int high = i + 2 < text.size() ? HexValue(text.at(i + 1)) : -1;
        const int low = high >= 0 ? HexValue(text.at(i + 2)) : -1;
        if (low < 0) {
            ok = false;
            return QByteArray();
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

QString CBackupManifest::Display(const QByteArray& path)
{
    // The escaped form is all ASCII, so reading it as Latin-1 loses nothing.
    return QUtf8StringView(path).isValidUtf8() ? QString::fromUtf8(path) : QString::fromLatin1(EscapePath(path));
}

QByteArray CBackupManifest::Serialize() const
{
    QByteArray text = kHeader + '\n';
    for (const SEntry& entry : m_entries) {
        // A link line puts "link" in the first field and its target where a file has its digest
        // and size; Parse tells the two apart by that first field.
        if (entry.bLink)
            text += kLink + ' ' + EscapePath(entry.linkTarget);
        else
            text += entry.sha256 + ' ' + QByteArray::number(entry.nSize);
        text += ' ' + QByteArray::number(entry.nModified) + ' ' + EscapePath(entry.path) + '\n';
    }
    if (!m_auditHead.isEmpty())
        text += kAuditHead + m_auditHead + '\n';
    // The count covers only the entry lines, not the header, the audit head or the trailer.
    text += kTrailer + QByteArray::number(m_entries.size()) + '\n';
    return text;
}

bool CBackupManifest::Parse(const QByteArray& text, QString& error)
{
    m_entries.clear();
    m_auditHead.clear();
    const auto fail = [&error, this](const QString& why) {
        error = why;
        m_entries.clear();
        m_auditHead.clear();
        return false;
    };
    if (!text.endsWith('\n'))
        return fail(QCoreApplication::translate("CBackupManifest", "The manifest is cut short."));
    // Dropping the final newline before splitting avoids an empty last element.
    QList<QByteArray> lines = text.left(text.size() - 1).split('\n');
    // The audit head sits right before the trailer, outside the count of files.
    if (lines.size() >= 3 && lines.at(lines.size() - 2).startsWith(kAuditHead)) {
        m_auditHead = lines.at(lines.size() - 2).mid(kAuditHead.size());
        lines.removeAt(lines.size() - 2);
    }
    if (lines.isEmpty() || (lines.constFirst() != kHeader && lines.constFirst() != kHeaderV1))
        return fail(QCoreApplication::translate("CBackupManifest", "The manifest is not a Quillmark backup manifest."));
    const QByteArray& last = lines.constLast();
    bool countOk = false;
    const qsizetype count = last.startsWith(kTrailer) ? last.mid(kTrailer.size()).toLongLong(&countOk) : -1;
    // For example, three entries make five lines: 5 - 2 = 3. A missing trailer leaves countOk
    // false.
    if (!countOk || count != lines.size() - 2)
        return fail(QCoreApplication::translate("CBackupManifest", "The manifest is cut short."));
    m_entries.reserve(count);
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype a = line.indexOf(' ');
        const qsizetype b = a < 0 ? -1 : line.indexOf(' ', a + 1);
        const qsizetype c = b < 0 ? -1 : line.indexOf(' ', b + 1);
        SEntry entry;
        bool sizeOk = false;
        bool timeOk = false;
        bool pathOk = false;
        // With fewer than three spaces the flags stay false and the line counts as damaged; the
        // path is everything after the third space.
        if (c > 0) {
            const QByteArray first = line.left(a);
            const QByteArray second = line.mid(a + 1, b - a - 1);
            entry.bLink = first == kLink;
            if (entry.bLink) {
                entry.linkTarget = UnescapePath(second, sizeOk);
                sizeOk = sizeOk && !entry.linkTarget.isEmpty() && !entry.linkTarget.contains('\0');
            } else {
                entry.sha256 = first;
                entry.nSize = second.toLongLong(&sizeOk);
            }
            entry.nModified = line.mid(b + 1, c - b - 1).toLongLong(&timeOk);
            entry.path = UnescapePath(line.mid(c + 1), pathOk);
        }
        if ((!entry.bLink && !IsHexDigest(entry.sha256)) || !sizeOk || entry.nSize < 0 || !timeOk || !pathOk ||
            !IsInsidePath(entry.path)) {
            return fail(
                QCoreApplication::translate("CBackupManifest", "Line %1 of the manifest is damaged.").arg(i + 1));
        }
        m_entries.append(entry);
    }
    return true;
}
