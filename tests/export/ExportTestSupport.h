#pragma once

#include "TestFiles.h"
#include "db/CTablePatient.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <ostream>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace export_test {

// A camera-like JPEG: a gradient with noise and the seed's number, so every photo differs.
inline QByteArray Jpeg(int seed, int width = 640, int height = 360, bool progressive = false, bool gray = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 x = 2463534242u ^ quint32(seed * 7919 + 1);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int c = 0; c < width; ++c) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            line[c] = qRgb((c * 255 / width + int(x % 40)) % 256, (y * 255 / height) % 256, (seed * 37) % 256);
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(seed));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    writer.write(gray ? image.convertToFormat(QImage::Format_Grayscale8) : image);
    return bytes;
}

// The same JPEG with an EXIF block saying how to turn it upright (6: a quarter turn clockwise).
inline QByteArray WithOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                                           // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);                         // Orientation, SHORT, 1
    tiff += char(orientation) + QByteArray("\0\0\0", 3) + QByteArray(4, '\0'); // value; no next IFD
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(body.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

using test_files::ReadFile;
using test_files::WriteFile;

// Adds a patient with `photos` photos (named after their time, a day apart from `firstDay` on
// every second photo) to the data folder's database; returns the photos' paths.
inline QStringList AddPatient(CADODatabase& db, const QString& patientRoot, const QString& id, const QString& name,
                              int photos, int seed = 0)
{
    CTablePatient patient(db);
    patient.m_strID = id;
    patient.m_strName = name;
    patient.m_strDoctor = QStringLiteral("李医生");
    patient.m_nSex = 1;
    patient.m_nAge = 42;
    patient.m_strFolder = patient.ChooseFolder(patientRoot);
    QStringList paths;
    for (int i = 0; i < photos; ++i) {
        const QString file = QStringLiteral("202401%1_1030%2_000.jpg")
                                 .arg(10 + i / 2, 2, 10, QLatin1Char('0'))
                                 .arg(i, 2, 10, QLatin1Char('0'));
        const QString path = QDir(patientRoot).filePath(patient.m_strFolder + u'/' + file);
        if (!WriteFile(path, Jpeg(seed + i)))
            return {};
        patient.m_strMedicalImage += file + u',';
        paths << path;
    }
    return patient.Add() ? paths : QStringList();
}

// The pixel data's single fragment of a DICOM file: the carried JPEG (with its padding byte when odd).
inline QByteArray Fragment(const QString& path)
{
    DcmFileFormat file;
    if (file.loadFile(OFFilename(QFile::encodeName(path).constData())).bad())
        return {};
    DcmElement* element = nullptr;
    if (file.getDataset()->findAndGetElement(DCM_PixelData, element).bad())
        return {};
    DcmPixelSequence* sequence = nullptr;
    E_TransferSyntax syntax = file.getDataset()->getOriginalXfer();
    if (static_cast<DcmPixelData*>(element)->getEncapsulatedRepresentation(syntax, nullptr, sequence).bad() ||
        !sequence || sequence->card() != 2)
        return {};
    DcmPixelItem* item = nullptr;
    Uint8* data = nullptr;
    if (sequence->getItem(item, 1).bad() || item->getUint8Array(data).bad())
        return {};
    return QByteArray(reinterpret_cast<const char*>(data), int(item->getLength()));
}

// Whether a carried fragment is the original: equal, or equal up to the one padding byte.
inline bool SameJpeg(const QByteArray& fragment, const QByteArray& original)
{
    return fragment == original || (original.size() % 2 == 1 && fragment == original + '\0');
}

// A storescp of our own on a free loopback port; stopped with the object.
class CStoreScp
{
public:
    bool Start(const QString& folder)
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return false;
        m_nPort = probe.serverPort();
        probe.close();
        m_process.start(QStringLiteral("storescp"),
                        {QStringLiteral("+xa"), QStringLiteral("-aet"), QStringLiteral("PACS"), QStringLiteral("-od"),
                         folder, QString::number(m_nPort)});
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(m_nPort));
            if (socket.waitForConnected(500))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    ~CStoreScp()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    int Port() const { return m_nPort; }

private:
    QProcess m_process;
    int m_nPort = 0;
};

} // namespace export_test
