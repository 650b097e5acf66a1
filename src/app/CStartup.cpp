/*
 * Runs the start-up steps in order: deletes the temp folder if it exists, opens the database, then
 * applies a language. The language is the command-line choice if given, else the stored setting
 * when the database opened, else -1.
 */
#include "CStartup.h"

#include "app/CMainData.h"
#include "base/CFolders.h"
#include "db/CDatabaseLocation.h"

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
        // A server location is shown as given; a file path gets the platform's separators.
        error = QCoreApplication::translate("CStartup", "The database %1 cannot be opened.\n\n%2")
                    .arg(CDatabaseLocation::IsServer(data.DatabaseLocation())
                             ? data.DatabaseLocation()
                             : QDir::toNativeSeparators(data.DatabaseLocation()),
                         data.GetOpenError());
        return false;
    }
    return true;
}
