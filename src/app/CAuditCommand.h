#pragma once

class CCommandLine;

// `quillmark --verify-audit [--home DIR]`: checks the audit trail's chain and prints one line, the
// first broken row and what is wrong with it when there is one.
class CAuditCommand
{
public:
    // The exit code: 0 intact, 1 broken, 2 no database to check.
    static int Run(const CCommandLine& options);
};
