#pragma once

#include <QString>

// Names that become folders (camera codes from the network, patient names typed by users) must
// never leave their root folder.
class CFolderName
{
public:
    // The longest file or folder name the file systems hold.
    static constexpr int kMaxNameLength = 255;

    // False for an empty name, one longer than `maxLength`, one made only of dots, or one holding
    // / \ : * ? " < > | or a control character.
    static bool IsSafe(const QString& name, int maxLength);
};
