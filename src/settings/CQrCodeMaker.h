#pragma once

#include <QByteArray>
#include <QString>

// Writes a QR Code PNG through libzint: error correction L, 8 pixels per module, the smallest
// symbol version that holds the data, no human-readable text.
class CQrCodeMaker
{
public:
    // Encodes the bytes as they are and has zint write the PNG. False with `error` set to zint's own
    // text when the data cannot be encoded, or to "Error creating QR code" when no symbol could be
    // made. A failure of the PNG writer itself returns true: the caller finds no readable file.
    static bool WritePng(const QByteArray& data, const QString& pngPath, QString& error);
    static QString CreateErrorText();
};
