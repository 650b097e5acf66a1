#pragma once

// The DICOM toolkit's process-wide set-up.
class CDcmtk
{
public:
    // Once per process: the toolkit logs nothing itself (every failure reaches the user through
    // our own messages, and the command line prints one line per failure).
    static void Init();
};
