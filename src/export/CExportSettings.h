#pragma once

#include "export/CPacsPeer.h"

#include <QByteArray>
#include <QString>

class CSettings;

// The export's settings in the settings store: the practice's name for reports, the PACS, and the
// installation's DICOM identifier secret.
class CExportSettings
{
public:
    explicit CExportSettings(CSettings& settings) : m_settings(&settings) {}

    QString Practice() const;
    bool SetPractice(const QString& name);
    // The PACS as stored (port 104 and our AE title QUILLMARK when not set).
    CPacsPeer Pacs() const;
    bool SetPacs(const CPacsPeer& peer);
    // The secret behind this installation's DICOM identifiers; made and stored on first use, so
    // every later export of a photo gives it the same identifiers.
    QByteArray UidSalt();

private:
    CSettings* m_settings;
};
