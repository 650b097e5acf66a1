#pragma once

#include <QCoreApplication>

class CCommandLine;

// `quillmark --export DIR --patient ID [--format dicom|pdf|zip]` and `--dicom-send AET@HOST:PORT
// --patient ID`: one line on standard output when done, one line of reason on standard error when
// not. Like the backup commands they run beside a running copy of the program.
class CExportCommand
{
    Q_DECLARE_TR_FUNCTIONS(CExportCommand)

public:
    // The exit code: 0 done, 1 failed, 2 bad arguments.
    static int Run(const CCommandLine& options);
};
