#pragma once

#include <QString>

// Names that become folders (camera codes from the network, patient names typed by users) must
// never leave their root folder, and must mean the same folder on every system a data folder may
// move to through a backup.
class CFolderName
{
public:
    // The longest file or folder name the file systems hold, in characters.
    static constexpr int kMaxNameLength = 255;
    // The most bytes a name may take on disk (UTF-8), whatever its length in characters.
    static constexpr int kMaxBytes = 255;

    // False for an empty name, one longer than `maxLength` characters (or kMaxBytes bytes), one
    // made only of dots, one holding / \ : * ? " < > | or a control character, one ending in a dot
    // or a space, and a name Windows keeps for a device (CON, NUL, COM1, "aux.jpg"...), in any case.
    static bool IsSafe(const QString& name, int maxLength);
    // Its length in characters: a character outside the basic plane counts once.
    static qsizetype Length(const QString& name);
    // True for a name Windows reserves for a device, with or without an extension.
    static bool IsReservedOnWindows(const QString& name);
};
