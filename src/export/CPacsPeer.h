#pragma once

#include <QCoreApplication>

#include <QString>

// A DICOM peer to send to: its AE title, host and port, and the AE title we call from.
struct CPacsPeer
{
    Q_DECLARE_TR_FUNCTIONS(CPacsPeer)

public:
    QString strAeTitle;
    QString strHost;
    int nPort = 104;
    QString strOurAeTitle = QStringLiteral("QUILLMARK");

    // "AET@HOST:PORT" (an IPv6 host in brackets); false with `error` set when it is not that.
    static bool Parse(const QString& text, CPacsPeer& peer, QString& error);
    // An AE title: 1 to 16 characters of printable ASCII without backslash, not only spaces.
    static bool IsAeTitle(const QString& title);
    // False with `error` set when a field is missing or out of range.
    bool Check(QString& error) const;
    // "AET@host:port" for messages.
    QString Describe() const;
};
