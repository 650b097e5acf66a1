#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

// Appends the dotted IPv4 address of every address of every interface that is up, in the order the
// system lists them, skipping 0.0.0.0. Always true: no interface simply adds nothing.
bool GetLocalIPv4Addresses(QStringList& addresses);
// The rule on its own, over the addresses of each interface.
void AppendIPv4Addresses(const QList<QList<QHostAddress>>& perInterface, QStringList& addresses);
