#include "CStartup.h"

#include "app/CMainData.h"
#include "base/CFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool CStartup::Run(CMainData& data, int language, QString& error)
{
    const QString tmp = data.Folders().Tmp();
    if (QFileInfo(tmp).isDir())
        CFolders::Delete(tmp);
    const bool opened = data.OpenDatabase();
    // The language applies even when the database failed, so the message comes in the chosen one.
    data.Language().Apply(CUiLanguage::FromValue(
        language >= 0 ? language : (opened ? data.Settings().GetInt(EParam::Language, -1) : -1)));
    if (!opened) {
        error = QCoreApplication::translate("CStartup", "The database %1 cannot be opened.\n\n%2")
                    .arg(QDir::toNativeSeparators(data.Folders().DatabasePath()), data.GetOpenError());
        return false;
    }
    return true;
}
