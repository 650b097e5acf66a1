#include "GetLocalIPv4Addresses.h"

#include <QNetworkInterface>

void AppendIPv4Addresses(const QList<QList<QHostAddress>>& perInterface, QStringList& addresses)
{
    for (const QList<QHostAddress>& list : perInterface) {
        for (const QHostAddress& address : list) {
            if (address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (address == QHostAddress::AnyIPv4)
                continue;
            // An address found on two interfaces is appended twice, since no entry is removed.
            addresses.append(address.toString());
        }
    }
}

bool GetLocalIPv4Addresses(QStringList& addresses)
{
    QList<QList<QHostAddress>> perInterface;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        // A down interface cannot carry the broadcast.
        if (!iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        QList<QHostAddress> list;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            list.append(entry.ip());
        perInterface.append(list);
    }
    AppendIPv4Addresses(perInterface, addresses);
    return true;
}
