#pragma once

#include <QString>

class CMainData;

// The system page without its widgets: start with the system, language and photo root, read when
// the page opens and stored by the sheet's OK. Language and photo root take effect at the next start.
class CSystemSettings
{
public:
    struct SValues
    {
        bool autoStart = true;
        // 0 Simplified Chinese, 1 English.
        int language = 0;
        QString photoRoot;
    };

    explicit CSystemSettings(CMainData& data);

    // The autostart entry wins over the stored flag, which is corrected to match it.
    SValues Load();
    // Stores what changed and returns whether a restart is needed. When the autostart entry cannot be
    // written, `values.autoStart` goes back and the stored flag is left as it was.
    bool Save(SValues& values);

    // The stored language, or the one start-up takes from the system when none is stored.
    int StoredLanguage();
    // The stored photo root, or the one the photo service uses in this run.
    QString StoredPhotoRoot();

    // Whether two paths name one folder. Only the letter case differs: one folder where the file
    // system ignores case (Windows, macOS, a FAT stick), two folders where it does not.
    static bool SameFolder(const QString& first, const QString& second);

private:
    CMainData& m_data;
};
