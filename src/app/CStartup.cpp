#include "CStartup.h"

#include "base/CFolders.h"
#include "core/CMainData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool CStartup::Run(CMainData& data, int language, QString& error)
{
    if (QFileInfo(data.GetTmpFolder()).isDir())
        CFolders::Delete(data.GetTmpFolder());
    const bool opened = data.OpenDatabase();
    // The language applies even when the database failed, so the message comes in the chosen one.
    data.ApplyUiLanguage(CMainData::LanguageFromValue(
        language >= 0 ? language : (opened ? data.GetParamInt(EParam::Language, -1) : -1)));
    data.InitDpiAwareness();
    if (!opened) {
        error = QCoreApplication::translate("CStartup", "The database %1 cannot be opened.\n\n%2")
                    .arg(QDir::toNativeSeparators(data.GetAppFolder() + QStringLiteral("appinfo.adb")),
                         data.GetOpenError());
        return false;
    }
    return true;
}
