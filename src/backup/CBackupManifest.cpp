#include "CBackupManifest.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
const QByteArray kHeader = QByteArrayLiteral("quillmark-backup-manifest 1");
const QByteArray kTrailer = QByteArrayLiteral("end ");

// A path from a manifest names a file inside the generation: never absolute, never "..".
bool IsInsidePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) ||
        (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool IsHexDigest(const QByteArray& text)
{
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}
} // namespace

QByteArray CBackupManifest::EscapePath(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '%' || c == '\n' || c == '\r')
            out += '%' + QByteArray::number(static_cast<uchar>(c), 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

QString CBackupManifest::UnescapePath(const QByteArray& text, bool& ok)
{
    QByteArray out;
    out.reserve(text.size());
    ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '%') {
            out += text.at(i);
            continue;
        }
        bool hex = false;
        const int value = i + 2 < text.size() ? text.mid(i + 1, 2).toInt(&hex, 16) : 0;
        if (!hex) {
            ok = false;
            return QString();
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return QString::fromUtf8(out);
}

QByteArray CBackupManifest::Serialize() const
{
    QByteArray text = kHeader + '\n';
    for (const SEntry& entry : m_entries) {
        text += entry.sha256 + ' ' + QByteArray::number(entry.nSize) + ' ' + QByteArray::number(entry.nModified) + ' ' +
                EscapePath(entry.strPath) + '\n';
    }
    text += kTrailer + QByteArray::number(m_entries.size()) + '\n';
    return text;
}

bool CBackupManifest::Parse(const QByteArray& text, QString& error)
{
    m_entries.clear();
    const auto fail = [&error, this](const QString& why) {
        error = why;
        m_entries.clear();
        return false;
    };
    if (!text.endsWith('\n'))
        return fail(QCoreApplication::translate("CBackupManifest", "The manifest is cut short."));
    const QList<QByteArray> lines = text.left(text.size() - 1).split('\n');
    if (lines.isEmpty() || lines.constFirst() != kHeader)
        return fail(QCoreApplication::translate("CBackupManifest", "The manifest is not a Quillmark backup manifest."));
    const QByteArray& last = lines.constLast();
    bool countOk = false;
    const qsizetype count = last.startsWith(kTrailer) ? last.mid(kTrailer.size()).toLongLong(&countOk) : -1;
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
        if (c > 0) {
            entry.sha256 = line.left(a);
            entry.nSize = line.mid(a + 1, b - a - 1).toLongLong(&sizeOk);
            entry.nModified = line.mid(b + 1, c - b - 1).toLongLong(&timeOk);
            entry.strPath = UnescapePath(line.mid(c + 1), pathOk);
        }
        if (!IsHexDigest(entry.sha256) || !sizeOk || entry.nSize < 0 || !timeOk || !pathOk ||
            !IsInsidePath(entry.strPath)) {
            return fail(
                QCoreApplication::translate("CBackupManifest", "Line %1 of the manifest is damaged.").arg(i + 1));
        }
        m_entries.append(entry);
    }
    return true;
}
