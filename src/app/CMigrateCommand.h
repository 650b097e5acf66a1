#pragma once

class CCommandLine;

// quillmark --migrate-to URI [--home DIR]: copies the data folder's appinfo.adb into an empty
// practice server database and prints one line per table with the rows copied. Exit code 0 when
// all was copied, 1 when the copy failed (nothing is left half-copied), 2 when there is nothing to copy.
class CMigrateCommand
{
public:
    static int Run(const CCommandLine& options);
};
