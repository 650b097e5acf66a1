#include "CDicomUid.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

QString CDicomUid::Make(const QByteArray& salt, const QStringList& parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    for (const QString& part : parts) {
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(part.toUtf8());
    }
    QByteArray uuid = hash.result().left(16);
    // RFC 9562 version 8 (custom) with the RFC variant, so the value is a UUID as the 2.25 root asks.
    uuid[6] = static_cast<char>((uuid[6] & 0x0F) | 0x80);
    uuid[8] = static_cast<char>((uuid[8] & 0x3F) | 0x80);
    return QStringLiteral("2.25.") + Decimal(uuid);
}

QByteArray CDicomUid::NewSalt()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), int(sizeof(words)));
    return bytes.toHex();
}

QString CDicomUid::Decimal(const QByteArray& bytes16)
{
    // Long division by 10 of the number held in base 256, most significant byte first.
    std::array<unsigned, 16> digits{};
    for (int i = 0; i < 16 && i < bytes16.size(); ++i)
        digits[std::size_t(i)] = static_cast<unsigned char>(bytes16[i]);
    QString text;
    bool zero = false;
    while (!zero) {
        unsigned remainder = 0;
        zero = true;
        for (unsigned& d : digits) {
            const unsigned value = remainder * 256 + d;
            d = value / 10;
            remainder = value % 10;
            zero = zero && d == 0;
        }
        text.prepend(QChar(u'0' + remainder));
    }
    return text;
}
