/*
 * Gives each test a CMainData over a fresh temporary folder. Reopen destroys it and reopens the
 * same files.
 */
#include "CTempDataFolder.h"

CTempDataFolder::CTempDataFolder(bool openDatabase)
{
    m_data = std::make_unique<CMainData>(m_dir.path());
    if (openDatabase)
        m_data->OpenDatabase();
}

CTempDataFolder::~CTempDataFolder() = default;

void CTempDataFolder::Reopen()
{
    m_data.reset();
    m_data = std::make_unique<CMainData>(m_dir.path());
    m_data->OpenDatabase();
}
