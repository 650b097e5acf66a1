#pragma once

#include <QString>

// The text a phone or camera reads from the Wi-Fi QR code.
class CWifiPayload
{
public:
    // "WIFI:T:unknown;S:<name>;P:<password>;". Readers split the fields at ';' (and some at ',' and
    // ':'), so those characters, the quote and the backslash itself are escaped with a backslash;
    // a value without them is inserted unchanged.
    static QString Build(const QString& name, const QString& password);
    static QString Escape(const QString& value);
};
