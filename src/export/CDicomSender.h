#pragma once

#include <QCoreApplication>

#include "export/CPacsPeer.h"

#include <QString>

#include <memory>

class DcmSCU;
class DcmDataset;

// One association with a PACS: C-ECHO to test it, C-STORE of photo objects. Blocking calls with
// time limits, meant for a worker thread or the command line.
class CDicomSender
{
    Q_DECLARE_TR_FUNCTIONS(CDicomSender)

public:
    explicit CDicomSender(const CPacsPeer& peer);
    ~CDicomSender();
    CDicomSender(const CDicomSender&) = delete;
    CDicomSender& operator=(const CDicomSender&) = delete;

    // Seconds allowed to connect and for each answer.
    void SetTimeouts(int connectSeconds, int answerSeconds);

    // Connects and verifies the peer (C-ECHO) over an association of its own.
    bool Echo(QString& error);
    // Opens the association for storing photos (JPEG baseline and extended 8-bit).
    bool Open(QString& error);
    // C-STORE of one object in its own transfer syntax; warnings count as stored.
    bool Store(DcmDataset& dataset, QString& error);
    // Releases the association (nothing when none is open).
    void Close();

private:
    bool Connect(bool storage, QString& error);

    CPacsPeer m_peer;
    int m_nConnectSeconds = 10;
    int m_nAnswerSeconds = 60;
    std::unique_ptr<DcmSCU> m_scu;
};
