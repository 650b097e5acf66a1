#pragma once

#include <QString>
#include <QStringList>

// A practice server's address as libpq writes it: postgresql://user@host:port/database?option=value.
// A password never travels in it: libpq finds one in ~/.pgpass (or PGPASSFILE, a service file), so
// nothing secret is kept in the program's settings or shown in its messages.
class CPgUri
{
public:
    // Whether `text` names a server rather than a file.
    static bool IsServerUri(const QString& text);
    // Reads `text`; false with a message for the user in `why`.
    bool Parse(const QString& text, QString& why);

    QString Host() const { return m_strHost; }
    int Port() const { return m_nPort; }
    QString User() const { return m_strUser; }
    QString Database() const { return m_strDatabase; }
    // libpq options from the query part ("sslmode=require"), each "key=value".
    QStringList Options() const { return m_options; }
    // The address as given, for messages and the settings.
    QString Text() const { return m_strText; }

private:
    QString m_strText;
    QString m_strHost;
    int m_nPort = 5432;
    QString m_strUser;
    QString m_strDatabase;
    QStringList m_options;
};
