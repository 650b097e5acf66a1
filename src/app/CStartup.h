#pragma once

#include <QString>

class CMainData;

// The start-up steps every mode shares, in their order: discard the captures of the last run,
// open or create the database, choose the language.
class CStartup
{
public:
    // `language` is the --lang choice (0 or 1), or -1 to follow the Language setting.
    // Returns false with `error` set when the database cannot be opened.
    static bool Run(CMainData& data, int language, QString& error);
};
