/*
 * Builds the Wi-Fi QR text by escaping both values and placing them in the fixed field layout.
 */
#include "CWifiPayload.h"

QString CWifiPayload::Escape(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        // For example a;b:c becomes a\;b\:c.
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char(':') ||
            c == QLatin1Char('"'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString CWifiPayload::Build(const QString& name, const QString& password)
{
    return QStringLiteral("WIFI:T:unknown;S:") + Escape(name) + QStringLiteral(";P:") + Escape(password) +
           QStringLiteral(";");
}
