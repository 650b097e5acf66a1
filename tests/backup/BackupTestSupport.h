#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <ostream>

#include <sqlite3.h>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace backup_test {

using test_files::ReadFile;
using test_files::WriteFile;

// Bytes that differ per seed, so a mixed-up file is noticed.
inline QByteArray Bytes(int seed, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u ^ static_cast<quint32>(seed * 7919 + 1);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x);
    }
    return bytes;
}

// Relative path -> SHA-256 (hex) of every file under `root`, SQLite's side files aside; with
// `withWal`, the write-ahead log is kept (the shared-memory index never is: every reader writes
// its read marks there, and SQLite rebuilds it from the log).
inline QMap<QString, QString> Snapshot(const QString& root, bool withWal = false)
{
    QMap<QString, QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        if ((!withWal && path.endsWith(QLatin1String("-wal"))) || path.endsWith(QLatin1String("-shm")))
            continue;
        files.insert(base.relativeFilePath(path),
                     QString::fromLatin1(QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha256).toHex()));
    }
    return files;
}

// Every row of every table of a database, as text, read without writing to it.
inline QStringList DumpRows(const QString& path)
{
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open ") + path};
    }
    QStringList tables;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    for (const QString& table : std::as_const(tables)) {
        const QByteArray sql = "SELECT * FROM [" + table.toUtf8() + "] ORDER BY 1";
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList values{table};
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                values.append(text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
            rows.append(values.join(QLatin1Char('|')));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

} // namespace backup_test
