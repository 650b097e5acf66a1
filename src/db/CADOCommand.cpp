/*
 * Runs one statement on the database's Qt connection after the backend translates its text. A
 * failure records the error text and code on the command, then throws CADOException.
 */
#include "CADOCommand.h"

#include "CADODatabase.h"
#include "CADOException.h"
#include "IDbBackend.h"

#include <QSqlError>
#include <QSqlQuery>

CADOCommand::CADOCommand(CADODatabase* db, const QString& text, const QVariantList& params, int /*type*/)
    : m_pDb(db), m_strText(text), m_params(params)
{
}

CADOCommand::~CADOCommand() = default;

bool CADOCommand::Execute()
{
    // Reset first, so a failed run reports 0 rows affected.
    m_nRecordsAffected = 0;
    if (!m_pDb || !m_pDb->IsOpen()) {
        m_strLastErrorText = QStringLiteral("CADOCommand Error\n\tDescription = The connection is not open\n");
        m_hrLastError = -1;
        throw CADOException(QStringLiteral("The connection is not open"), -1);
    }
    // The stamp changes before the statement runs, so even a failed statement marks what was
    // worked out from the data as stale.
    m_pDb->NoteChange();
    QSqlQuery q(m_pDb->Connection());
    bool ok = false;
    if (m_params.isEmpty()) {
        // Run as it is: some engines prepare only queries and changes of rows, not CREATE or ALTER.
        ok = q.exec(m_pDb->Backend().Translate(m_strText));
    } else if (q.prepare(m_pDb->Backend().Translate(m_strText))) {
        for (const QVariant& v : std::as_const(m_params))
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError error = q.lastError();
        // A non-numeric native code becomes 0. The code is shown as eight hex digits, so 19
        // appears as "00000013".
        m_hrLastError = error.nativeErrorCode().toInt();
        m_strLastErrorText = QStringLiteral("CADOCommand Error\n\tCode = %1\n\tCode meaning = %2\n\tSource = "
                                            "%3\n\tDescription = %4\n")
                                 .arg(QStringLiteral("%1").arg(m_hrLastError, 8, 16, QLatin1Char('0')),
                                      error.driverText(), m_pDb->Backend().DriverName(), error.databaseText());
        throw CADOException(error.databaseText(), m_hrLastError);
    }
    // Qt gives -1 when the count cannot be determined.
    m_nRecordsAffected = q.numRowsAffected();
    return true;
}
