/*
 * Reads the stored Wi-Fi name and password and turns a new pair into a PNG at the path
 * CDataFolder::WifiCode gives. Generate works in a fixed order: trim and check, store, remove the
 * old file, write the payload through CQrCodeMaker, then load the file back so the image returned
 * is the one on disk.
 */
#include "CWifiQrCode.h"

#include "core/CDataFolder.h"
#include "db/CSettings.h"
#include "settings/CQrCodeMaker.h"
#include "settings/CWifiPayload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

CWifiQrCode::CWifiQrCode(CSettings& settings, const CDataFolder& folders) : m_settings(settings), m_folders(folders) {}

QString CWifiQrCode::StoredName()
{
    return m_settings.Get(EParam::WifiAccount, QString());
}

QString CWifiQrCode::StoredPassword()
{
    return m_settings.Get(EParam::WifiPassword, QString());
}

QString CWifiQrCode::ImagePath() const
{
    return m_folders.WifiCode();
}

QString CWifiQrCode::EmptyText()
{
    return QCoreApplication::translate("CWifiQrCode", "The Wifi account or password is empty");
}

CWifiQrCode::EResult CWifiQrCode::Generate(const QString& name, const QString& password, QImage& image, QString& error)
{
    const QString account = name.trimmed();
    const QString secret = password.trimmed();
    // The name is checked first, so when both are blank the result is EmptyName.
    if (account.isEmpty()) {
        error = EmptyText();
        return EmptyName;
    }
    if (secret.isEmpty()) {
        error = EmptyText();
        return EmptyPassword;
    }
    // Without the settings table the values are not remembered, but the code is still made.
    m_settings.Set(EParam::WifiAccount, account);
    m_settings.Set(EParam::WifiPassword, secret);

    const QString path = ImagePath();
    const QFileInfo existing(path);
    // Only a plain file is removed; a directory at that path is left in place.
    if (existing.exists() && !existing.isDir())
        QFile::remove(path);
    if (!CQrCodeMaker::WritePng(CWifiPayload::Build(account, secret).toUtf8(), path, error))
        return Failed;
    // A written file that cannot be decoded still counts as Failed, and image keeps its old
    // content.
    QImage loaded(path);
    if (loaded.isNull()) {
        error = CQrCodeMaker::CreateErrorText();
        return Failed;
    }
    image = loaded;
    error.clear();
    return Generated;
}
