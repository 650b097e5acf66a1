#pragma once

class CCommandLine;

// `quillmark --backup`, `--verify` and `--restore`: progress lines on standard output, one line
// of error on standard error. They take no single-instance lock: backing up beside a running
// copy of the program is the ordinary case.
class CBackupCommand
{
public:
    // The exit code: 0 done, 1 failed or problems found.
    static int Run(const CCommandLine& options);
};
