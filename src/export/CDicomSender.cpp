/*
 * Talks to one PACS peer over a DICOM association. Connect builds a fresh association from the
 * peer's settings; it always offers verification and, when storing, offers the photo class in each
 * JPEG syntax. Echo opens, verifies and closes in one call. To send photos, Open is called once,
 * then Store for each photo, then Close, all over one association. Each Connect first closes
 * whatever association was open before.
 */
#include "CDicomSender.h"

#include "export/CDcmtk.h"
#include "export/CDicomPhotoWriter.h"

#include <QCoreApplication>

#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmnet/scu.h>

namespace {
OFString Ofs(const QString& text)
{
    // The AE titles are passed as Latin-1 bytes.
    const QByteArray bytes = text.toLatin1();
    return OFString(bytes.constData(), size_t(bytes.size()));
}

QString Why(const OFCondition& condition)
{
    return QString::fromLocal8Bit(condition.text());
}
} // namespace

CDicomSender::CDicomSender(const CPacsPeer& peer) : m_peer(peer)
{
    CDcmtk::Init();
}

CDicomSender::~CDicomSender()
{
    Close();
}

void CDicomSender::SetTimeouts(int connectSeconds, int answerSeconds)
{
    // The new timeouts take effect at the next Connect; an open association keeps its old ones.
    m_nConnectSeconds = connectSeconds;
    m_nAnswerSeconds = answerSeconds;
}

bool CDicomSender::Connect(bool storage, QString& error)
{
    Close();
    if (!m_peer.Check(error))
        return false;
    m_scu = std::make_unique<DcmSCU>();
    m_scu->setAETitle(Ofs(m_peer.strOurAeTitle));
    m_scu->setPeerAETitle(Ofs(m_peer.strAeTitle));
    m_scu->setPeerHostName(OFString(m_peer.strHost.toUtf8().constData()));
    m_scu->setPeerPort(Uint16(m_peer.nPort));
    m_scu->setConnectionTimeout(m_nConnectSeconds);
    m_scu->setACSETimeout(Uint32(m_nAnswerSeconds));
    // Non-blocking DIMSE with a timeout ends a wait on a silent peer after answerSeconds instead
    // of hanging.
    m_scu->setDIMSEBlockingMode(DIMSE_NONBLOCKING);
    m_scu->setDIMSETimeout(Uint32(m_nAnswerSeconds));
    OFList<OFString> implicit;
    // Verification in implicit little endian is offered in every association, storage ones
    // included.
    implicit.push_back(UID_LittleEndianImplicitTransferSyntax);
    m_scu->addPresentationContext(UID_VerificationSOPClass, implicit);
    if (storage) {
        // One context per syntax, so a PACS that takes only one of them still gets its photos.
        for (const char* syntax : {UID_JPEGProcess1TransferSyntax, UID_JPEGProcess2_4TransferSyntax}) {
            OFList<OFString> one;
            one.push_back(syntax);
            m_scu->addPresentationContext(CDicomPhotoWriter::SopClassUid(), one);
        }
    }
    OFCondition result = m_scu->initNetwork();
    if (result.good())
        result = m_scu->negotiateAssociation();
    if (result.bad()) {
        error = CDicomSender::tr("No association with %1: %2").arg(m_peer.Describe(), Why(result));
        // On failure no DcmSCU is kept, so a later Store reports the association as closed.
        m_scu.reset();
        return false;
    }
    return true;
}

bool CDicomSender::Echo(QString& error)
{
    if (!Connect(false, error))
        return false;
    const T_ASC_PresentationContextID context =
        m_scu->findPresentationContextID(UID_VerificationSOPClass, UID_LittleEndianImplicitTransferSyntax);
    const OFCondition result = context ? m_scu->sendECHORequest(context) : OFCondition(EC_IllegalCall);
    // The association is closed before the checks, so every outcome ends it.
    Close();
    if (context == 0) {
        error = CDicomSender::tr("%1 does not accept verification (C-ECHO).").arg(m_peer.Describe());
        return false;
    }
    if (result.bad()) {
        error = CDicomSender::tr("C-ECHO to %1 failed: %2").arg(m_peer.Describe(), Why(result));
        return false;
    }
    return true;
}

bool CDicomSender::Open(QString& error)
{
    return Connect(true, error);
}

bool CDicomSender::Store(DcmDataset& dataset, QString& error)
{
    if (!m_scu || !m_scu->isConnected()) {
        error = CDicomSender::tr("The association with %1 is closed.").arg(m_peer.Describe());
        return false;
    }
    // The dataset's syntax, set by CDicomPhotoWriter::Build, picks the context. A photo can go
    // only where the peer accepted that exact syntax.
    const OFString syntax = DcmXfer(dataset.getOriginalXfer()).getXferID();
    const T_ASC_PresentationContextID context =
        m_scu->findPresentationContextID(CDicomPhotoWriter::SopClassUid(), syntax);
    if (context == 0) {
        error = CDicomSender::tr("%1 does not accept photographs in %2.")
                    .arg(m_peer.Describe(), QString::fromLatin1(DcmXfer(dataset.getOriginalXfer()).getXferName()));
        return false;
    }
    Uint16 status = 0;
    const OFCondition result = m_scu->sendSTORERequest(context, OFFilename(), &dataset, status);
    if (result.bad()) {
        error = CDicomSender::tr("C-STORE to %1 failed: %2").arg(m_peer.Describe(), Why(result));
        // A failed exchange ends the association, while a refusal below keeps it open for the next
        // photo.
        Close();
        return false;
    }
    // 0x0000 success; 0xB000, 0xB006, 0xB007 stored with a warning.
    if (status != 0 && (status & 0xF000) != 0xB000) {
        error = CDicomSender::tr("%1 refused the photo (status 0x%2).")
                    .arg(m_peer.Describe())
                    .arg(status, 4, 16, QLatin1Char('0'));
        return false;
    }
    return true;
}

void CDicomSender::Close()
{
    // Release is asked only of a live association, and the object is dropped either way.
    if (m_scu && m_scu->isConnected())
        m_scu->releaseAssociation();
    m_scu.reset();
}
