#pragma once

#include <QString>

// The title every window and message box carries, made from the build's version so there is
// only one place to change it.
class CProductTitle
{
public:
    // "Quillmark V<major>.<minor>", the same in every language.
    static QString Text();
};
