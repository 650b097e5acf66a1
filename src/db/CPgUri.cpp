/*
 * Checks a practice server's address and splits it into the host, port, user, database and libpq
 * options that the connection uses. Parse works through the text in steps and stops at the first
 * problem, leaving a message for the user in `why`. The steps are: the scheme, the URL syntax, a
 * password in the user part or the query, options that cannot be passed on, and finally a missing
 * database.
 */
#include "CPgUri.h"

#include <QUrl>
#include <QUrlQuery>

bool CPgUri::IsServerUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

bool CPgUri::Parse(const QString& text, QString& why)
{
    why.clear();
    const QString trimmed = text.trimmed();
    if (!IsServerUri(trimmed)) {
        why = QStringLiteral("\"%1\" is not a PostgreSQL address; write postgresql://user@server:5432/database")
                  .arg(trimmed);
        return false;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) {
        why = QStringLiteral("The PostgreSQL address is not valid: %1").arg(url.errorString());
        return false;
    }
    // A colon in the user part means a password was written after it, even an empty one that
    // password() reports as nothing.
    if (!url.password().isEmpty() || url.userInfo().contains(QLatin1Char(':'))) {
        why = QStringLiteral("The PostgreSQL address holds a password. Quillmark does not keep passwords: remove it "
                             "from the address and put it in ~/.pgpass (one line "
                             "server:port:database:user:password, file mode 0600).");
        return false;
    }
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0) {
            why = QStringLiteral("The PostgreSQL address holds a password. Quillmark does not keep passwords: remove "
                                 "it from the address and put it in ~/.pgpass (one line "
                                 "server:port:database:user:password, file mode 0600).");
            return false;
        }
        // Each option becomes one "key=value" entry, and Connect later joins the entries with
        // semicolons, so a space or semicolon inside an option would break that string apart.
        if (key.isEmpty() || key.contains(QLatin1Char(' ')) || value.contains(QLatin1Char(';')) ||
            value.contains(QLatin1Char(' '))) {
            why = QStringLiteral("The PostgreSQL address has an option Quillmark cannot pass on: %1").arg(key);
            return false;
        }
        m_options << key + QLatin1Char('=') + value;
    }
    m_strText = trimmed;
    m_strHost = url.host(QUrl::FullyDecoded);
    // PostgreSQL's usual port 5432 is used when the address gives none.
    m_nPort = url.port(5432);
    m_strUser = url.userName(QUrl::FullyDecoded);
    // The path keeps its leading slash, so "/clinic" gives "clinic"; an empty path or a further
    // slash, as in "/a/b", names no single database.
    m_strDatabase = url.path(QUrl::FullyDecoded).mid(1);
    if (m_strDatabase.isEmpty() || m_strDatabase.contains(QLatin1Char('/'))) {
        why = QStringLiteral("The PostgreSQL address names no database: write postgresql://user@server:5432/database");
        return false;
    }
    return true;
}
