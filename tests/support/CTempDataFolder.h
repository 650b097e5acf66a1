#pragma once

#include "app/CMainData.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A throw-away data folder with its own CMainData and an open database.
class CTempDataFolder
{
public:
    explicit CTempDataFolder(bool openDatabase = true);
    ~CTempDataFolder();

    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& relative) const { return m_dir.filePath(relative); }
    CMainData& Data() { return *m_data; }
    // Closes and reopens the database, as a restart of the program would.
    void Reopen();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CMainData> m_data;
};
