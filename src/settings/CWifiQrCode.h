#pragma once

#include <QImage>
#include <QString>

class CDataFolder;
class CSettings;

// The Wi-Fi QR page without its widgets: remembers the network name and password and turns them
// into wifiQRCode.png in the data folder (beside the program an installed copy could not write).
class CWifiQrCode
{
public:
    enum EResult
    {
        Generated,
        EmptyName,
        EmptyPassword,
        Failed,
    };

    CWifiQrCode(CSettings& settings, const CDataFolder& folders);

    QString StoredName();
    QString StoredPassword();
    QString ImagePath() const;

    // Trims both values, stores them and writes and reads back the PNG. On Generated `image` holds
    // the code; on Failed `error` says why and `image` is left alone.
    EResult Generate(const QString& name, const QString& password, QImage& image, QString& error);

    static QString EmptyText();

private:
    CSettings& m_settings;
    const CDataFolder& m_folders;
};
