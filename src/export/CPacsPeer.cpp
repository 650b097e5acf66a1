/*
 * Validates and formats PACS peers. IsAeTitle checks one title, while Check tests a whole peer
 * field by field and reports the first problem. Parse reads AET@HOST:PORT text, and Describe
 * writes the same form back.
 */
#include "CPacsPeer.h"

#include <QCoreApplication>

bool CPacsPeer::IsAeTitle(const QString& title)
{
    if (title.isEmpty() || title.size() > 16 || title.trimmed().isEmpty())
        return false;
    for (QChar c : title) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == u'\\')
            return false;
    }
    return true;
}

bool CPacsPeer::Parse(const QString& text, CPacsPeer& peer, QString& error)
{
    const qsizetype at = text.indexOf(u'@');
    // The last colon is used so a bracketed IPv6 host keeps its own colons; for "ARCH@[::1]:104"
    // the host is ::1 and the port 104.
    const qsizetype colon = text.lastIndexOf(u':');
    if (at <= 0 || colon <= at + 1) {
        error = CPacsPeer::tr("'%1' is not AET@HOST:PORT.").arg(text);
        return false;
    }
    CPacsPeer parsed;
    parsed.strOurAeTitle = peer.strOurAeTitle;
    parsed.strAeTitle = text.left(at);
    parsed.strHost = text.mid(at + 1, colon - at - 1);
    if (parsed.strHost.startsWith(u'[') && parsed.strHost.endsWith(u']'))
        parsed.strHost = parsed.strHost.mid(1, parsed.strHost.size() - 2);
    bool ok = false;
    parsed.nPort = text.mid(colon + 1).toInt(&ok);
    // A port that is not a number becomes 0, so Check reports it with the port message.
    if (!ok)
        parsed.nPort = 0;
    if (!parsed.Check(error))
        return false;
    // `peer` changes only on success, and it keeps its own AE title, which the text does not
    // carry.
    peer = parsed;
    return true;
}

bool CPacsPeer::Check(QString& error) const
{
    if (!IsAeTitle(strAeTitle)) {
        error = CPacsPeer::tr("The PACS's AE title '%1' is not 1 to 16 plain characters.").arg(strAeTitle);
        return false;
    }
    if (!IsAeTitle(strOurAeTitle)) {
        error = CPacsPeer::tr("Our AE title '%1' is not 1 to 16 plain characters.").arg(strOurAeTitle);
        return false;
    }
    if (strHost.trimmed().isEmpty()) {
        error = CPacsPeer::tr("The PACS's host is missing.");
        return false;
    }
    if (nPort < 1 || nPort > 65535) {
        error = CPacsPeer::tr("The PACS's port must be a number from 1 to 65535.");
        return false;
    }
    return true;
}

QString CPacsPeer::Describe() const
{
    return strAeTitle + u'@' + (strHost.contains(u':') ? u'[' + strHost + u']' : strHost) + u':' +
           QString::number(nPort);
}
