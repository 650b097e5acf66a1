#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// DICOM unique identifiers under the 2.25 root (a UUID written as one decimal number), so no
// registered root is needed. Derived from a secret of this installation and the parts that make an
// object what it is: exporting the same photo again gives the same identifier, and two practices
// never share one.
class CDicomUid
{
public:
    // "2.25." and the decimal value of a version-8 UUID made from SHA-256 of `salt` and `parts`.
    static QString Make(const QByteArray& salt, const QStringList& parts);
    // A fresh random salt: 32 hexadecimal digits.
    static QByteArray NewSalt();
    // The decimal text of a 128-bit big-endian number.
    static QString Decimal(const QByteArray& bytes16);
};
