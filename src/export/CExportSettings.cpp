/*
 * Reads and writes the export's values in the settings store through the CSettings pointer given
 * at construction, and each getter falls back to a default when nothing is stored. UidSalt may
 * also write, since it creates and saves the salt on its first call.
 */
#include "CExportSettings.h"

#include "db/CSettings.h"
#include "export/CDicomUid.h"

QString CExportSettings::Practice() const
{
    return m_settings->Get(EParam::PracticeName, QString());
}

bool CExportSettings::SetPractice(const QString& name)
{
    return m_settings->Set(EParam::PracticeName, name.trimmed());
}

CPacsPeer CExportSettings::Pacs() const
{
    CPacsPeer peer;
    peer.strAeTitle = m_settings->Get(EParam::PacsAeTitle, QString());
    peer.strHost = m_settings->Get(EParam::PacsHost, QString());
    peer.nPort = m_settings->GetInt(EParam::PacsPort, 104);
    // The fallback is the title a new CPacsPeer starts with, so an unset own title keeps that
    // default.
    peer.strOurAeTitle = m_settings->Get(EParam::PacsOwnAeTitle, peer.strOurAeTitle);
    return peer;
}

bool CExportSettings::SetPacs(const CPacsPeer& peer)
{
    return m_settings->Set(EParam::PacsAeTitle, peer.strAeTitle) && m_settings->Set(EParam::PacsHost, peer.strHost) &&
           m_settings->SetInt(EParam::PacsPort, peer.nPort) &&
           m_settings->Set(EParam::PacsOwnAeTitle, peer.strOurAeTitle);
}

QByteArray CExportSettings::UidSalt()
{
    QByteArray salt = m_settings->Get(EParam::DicomUidSalt, QString()).toLatin1();
    // A stored value under 32 bytes, a missing one included, is replaced and saved, so every later
    // call returns the same salt.
    if (salt.size() < 32) {
        salt = CDicomUid::NewSalt();
        m_settings->Set(EParam::DicomUidSalt, QString::fromLatin1(salt));
    }
    return salt;
}
