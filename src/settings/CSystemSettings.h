#pragma once

#include "teeth/CToothNotation.h"

#include <QString>

class CAutoStart;
class CDataFolder;
class CHttpState;
class CSettings;

// The system page without its widgets: start with the system, language, photo root and tooth
// notation, read when the page opens and stored by the sheet's OK. Language and photo root take
// effect at the next start.
class CSystemSettings
{
public:
    struct SValues
    {
        bool autoStart = true;
        // 0 Simplified Chinese, 1 English.
        int language = 0;
        QString photoRoot;
        // How teeth are written; takes effect in windows opened after OK.
        ENotation notation = ENotation::Fdi;
    };

    // What the page reads and stores: the settings, the autostart entry, and where the photo
    // service is (the photo root in use) within the data folder.
    struct SPieces
    {
        CSettings& settings;
        CAutoStart& autoStart;
        const CHttpState& http;
        const CDataFolder& folders;
    };

    explicit CSystemSettings(const SPieces& pieces);

    // The autostart entry wins over the stored flag, which is corrected to match it: an entry
    // another copy of the program wrote counts as on.
    SValues Load();
    // Stores what changed since Load and returns whether a restart is needed. The autostart entry
    // is written only when the box changed, so an entry another copy wrote stays as it was. When
    // the entry cannot be written, `values.autoStart` goes back and the stored flag is left as it was.
    bool Save(SValues& values);

    // The stored language, or the one start-up takes from the system when none is stored.
    int StoredLanguage();
    // The stored photo root, or the one the photo service uses in this run.
    QString StoredPhotoRoot();

    // Whether two paths name one folder. Only the letter case differs: one folder where the file
    // system ignores case (Windows, macOS, a FAT stick), two folders where it does not.
    static bool SameFolder(const QString& first, const QString& second);

private:
    SPieces m_pieces;
    // The autostart state Load showed; only a change from it is written.
    bool m_bLoadedAutoStart = false;
};
