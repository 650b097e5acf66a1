#pragma once

#include "audit/CAuditAction.h"
#include "audit/CAuditChain.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class CADODatabase;
class QDateTime;
class QFile;

// Records the events of the audit trail into the database and keeps the chain's head in a small file
// beside it. Every row is added here, by the program only.
class CAuditLog final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAuditLog)

public:
    // What an event concerns; empty fields stay empty in the row.
    struct SSubject
    {
        QString patient;
        QString photoPath;
        QString photoSha256;
        QString detail;
        // Who did it when that is not the logged-in account (a typed account at a failed login).
        QString account;
    };

    CAuditLog(CADODatabase& db, const QString& headPath, QObject* parent = nullptr);
    ~CAuditLog() override;

    // The logged-in account that the following events are recorded for; empty for the service's own.
    void SetAccount(const QString& code) { m_strAccount = code; }
    QString Account() const { return m_strAccount; }
    // The PC name stored in each row.
    static QString PcName();

    // Adds one row, after any rows still queued; false when it could not be stored (the caller goes on:
    // recording never stops the work).
    bool Record(CAuditAction::EAction action, CAuditAction::EResult result = CAuditAction::Done,
                const SSubject& subject = SSubject());
    bool Record(CAuditAction::EAction action, const SSubject& subject)
    {
        return Record(action, CAuditAction::Done, subject);
    }
    // Takes the row now (its time and account) and adds it with the others queued within a short while,
    // in one transaction and one head write: the photo service records a row per upload this way.
    void Queue(CAuditAction::EAction action, const SSubject& subject);
    // The same for an event that happened at `at` (UTC), taken in the order of its event.
    void Queue(CAuditAction::EAction action, const SSubject& subject, const QDateTime& at);
    // Adds the queued rows now; false when they could not be stored (they are dropped then).
    bool Flush();
    qsizetype Pending() const { return m_pending.size(); }
    // Checks the whole chain against the head file, queued rows added first.
    CAuditChain::SResult Verify();

    QString HeadPath() const { return m_strHeadPath; }
    // The head file of the database at `databasePath`.
    static QString HeadPathFor(const QString& databasePath);
    // The head file's row number and hash; false when there is no readable head.
    static bool ReadHead(const QString& path, qint64& id, QString& hash);
    static bool WriteHead(const QString& path, qint64 id, const QString& hash);
    // SHA-256 of a file's contents (64 hex digits); empty when it cannot be read.
    static QString FileSha256(const QString& path);
    // The same for a file already open for reading, from where it stands.
    static QString FileSha256(QFile& file);

    // How long a queued row may wait, and how many rows are added at once at most.
    static constexpr int kQueueMsecs = 100;
    static constexpr qsizetype kQueueRows = 64;

Q_SIGNALS:
    void recorded();

private:
    bool LoadLast();
    SAuditRow RowOf(CAuditAction::EAction action, CAuditAction::EResult result, const SSubject& subject,
                    const QDateTime& at) const;

    CADODatabase& m_db;
    QString m_strHeadPath;
    QString m_strAccount;
    QString m_strPc;
    // The newest row as this object knows it; -1 until read from the table.
    qint64 m_lastId = -1;
    QString m_lastHash;
    // Rows taken but not yet stored, in the order they are to be numbered.
    QList<SAuditRow> m_pending;
    QTimer m_flushTimer;
};
