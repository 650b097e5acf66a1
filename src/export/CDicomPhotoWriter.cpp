/*
 * Builds one DICOM photograph object from a photo file and the patient's details. ReadPixels loads
 * the file and keeps its JPEG bytes when CJpegInfo finds an 8-bit baseline or extended JPEG with
 * one or three components; otherwise it decodes and re-encodes the picture. Build then fills in
 * the patient, study, series, equipment and image attributes, adds tooth codes and stores the JPEG
 * as one encapsulated fragment. Last, it sets the dataset's transfer syntax from the pixel data,
 * so that Save and TransferSyntax can read it back from the object.
 */
#include "CDicomPhotoWriter.h"

#include "export/CDcmtk.h"
#include "export/CJpegInfo.h"
#include "export/CToothCodes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcxfer.h>

namespace {
OFString Ofs(const QString& text)
{
    // The text is turned into UTF-8 bytes, matching the ISO_IR 192 character set that Build
    // declares.
    const QByteArray utf8 = text.toUtf8();
    return OFString(utf8.constData(), size_t(utf8.size()));
}

bool Put(DcmItem& item, const DcmTagKey& tag, const QString& value)
{
    return item.putAndInsertOFStringArray(tag, Ofs(value)).good();
}

QString Date(const QDate& date)
{
    // An invalid date gives an empty value, and Put still writes the attribute, present but empty.
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString Time(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("HHmmss")) : QString();
}

// The bytes stored in the object and what they are.
struct SPixels
{
    // The bytes that go into the pixel data fragment: either the file as read or the re-encoded
    // picture.
    QByteArray jpeg;
    CJpegInfo info;
    E_TransferSyntax syntax = EXS_JPEGProcess1;
    // True only when the picture was re-encoded; Build then marks the image DERIVED.
    bool derived = false;
};

bool ReadPixels(const QString& path, SPixels& pixels, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = CDicomPhotoWriter::tr("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    pixels.jpeg = file.readAll();
    file.close();
    // Only these cases are carried byte for byte. For example, an 8-bit three-component
    // progressive file passes the first tests, matches neither process and falls through to
    // re-encoding.
    if (pixels.info.Parse(pixels.jpeg) && pixels.info.Precision() == 8 &&
        (pixels.info.Components() == 1 || pixels.info.Components() == 3)) {
        if (pixels.info.Process() == CJpegInfo::EProcess::Baseline) {
            pixels.syntax = EXS_JPEGProcess1;
            return true;
        }
        if (pixels.info.Process() == CJpegInfo::EProcess::Extended) {
            pixels.syntax = EXS_JPEGProcess2_4;
            return true;
        }
    }
    // Progressive, CMYK, 12-bit or not a JPEG at all: stored once as baseline JPEG.
    QBuffer source(&pixels.jpeg);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    // Auto-transform turns the picture upright, so the re-encoded bytes hold the upright picture.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        error = CDicomPhotoWriter::tr("%1 is not a picture: %2").arg(path, reader.errorString());
        return false;
    }
    QByteArray encoded;
    QBuffer target(&encoded);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "jpeg");
    // Quality 95 keeps the re-encoding loss small. The new bytes are parsed again so that width,
    // height and components describe what is actually stored.
    writer.setQuality(95);
    const bool gray = image.isGrayscale();
    if (!writer.write(image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888)) ||
        !pixels.info.Parse(encoded)) {
        error = CDicomPhotoWriter::tr("%1 could not be converted to JPEG: %2").arg(path, writer.errorString());
        return false;
    }
    pixels.jpeg = encoded;
    pixels.syntax = EXS_JPEGProcess1;
    pixels.derived = true;
    return true;
}

QString Photometric(const CJpegInfo& info)
{
    if (info.Components() == 1)
        return QStringLiteral("MONOCHROME2");
    if (info.AdobeRgb())
        return QStringLiteral("RGB");
    // Lossy JPEG colour is YCbCr; with subsampled chroma (4:2:2 or 4:2:0) the standard calls it 422.
    return info.FullChroma() ? QStringLiteral("YBR_FULL") : QStringLiteral("YBR_FULL_422");
}

bool PutPixelData(DcmDataset& dataset, const SPixels& pixels)
{
    auto* sequence = new DcmPixelSequence(DcmTag(DCM_PixelSequenceTag));
    sequence->insert(new DcmPixelItem(DcmTag(DCM_Item, EVR_OB))); // the empty basic offset table
    DcmOffsetList offsets;
    // One fragment: the JPEG as it is (an odd length gets the standard's padding byte).
    const OFCondition stored = sequence->storeCompressedFrame(
        offsets, reinterpret_cast<Uint8*>(const_cast<char*>(pixels.jpeg.constData())), Uint32(pixels.jpeg.size()), 0);
    // The sequence belongs to this function until putOriginalRepresentation hands it to the pixel
    // data element, so on failure it must be deleted here.
    if (stored.bad()) {
        delete sequence;
        return false;
    }
    auto* pixelData = new DcmPixelData(DCM_PixelData);
    pixelData->putOriginalRepresentation(pixels.syntax, nullptr, sequence);
    // Any pixel data already in the dataset is replaced, and the dataset takes over the element.
    return dataset.insert(pixelData, true).good();
}

void PutTeeth(DcmDataset& dataset, const QList<int>& teeth)
{
    for (int fdi : teeth) {
        CToothCodes::SCode code;
        // An FDI number without a code is skipped, so a photo with no known teeth gets no sequence
        // at all.
        if (!CToothCodes::Find(fdi, code))
            continue;
        DcmItem* item = nullptr;
        // One item per tooth: the anatomic region sequence holds a single item, this one several.
        if (dataset.findOrCreateSequenceItem(DCM_PrimaryAnatomicStructureSequence, item, -2).bad() || !item)
            continue;
        Put(*item, DCM_CodeValue, code.strValue);
        Put(*item, DCM_CodingSchemeDesignator, code.strScheme);
        Put(*item, DCM_CodeMeaning, code.strMeaning);
    }
}
} // namespace

const char* CDicomPhotoWriter::SopClassUid()
{
    return UID_VLPhotographicImageStorage;
}

QString CDicomPhotoWriter::CleanText(const QString& text, int maxChars, bool personName)
{
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        const bool separator = c == u'\\' || (personName && (c == u'^' || c == u'='));
        clean += (separator || c.category() == QChar::Other_Control) ? QChar(u' ') : c;
    }
    // Truncation comes after the whitespace is collapsed, so the limit counts visible characters.
    // The ^ is added afterwards and is not counted: for a person name, "Ann^Lee" with a limit of
    // 64 gives "Ann Lee^".
    clean = clean.simplified().left(maxChars);
    // The whole name is the family name component; the delimiter marks the structured form.
    if (personName && !clean.isEmpty())
        clean += u'^';
    return clean;
}

std::unique_ptr<DcmFileFormat> CDicomPhotoWriter::Build(const SExportPatient& patient, const SExportPhoto& photo,
                                                        const SIds& ids, QString& error)
{
    // The toolkit is set up first, before any DICOM object is made.
    CDcmtk::Init();
    SPixels pixels;
    if (!ReadPixels(photo.strPath, pixels, error))
        return nullptr;
    auto object = std::make_unique<DcmFileFormat>();
    DcmDataset& d = *object->getDataset();
    const QDateTime now = QDateTime::currentDateTime();
    // Without a capture time in the photo record, the file's last modification time stands for
    // when the photo was taken.
    const QDateTime taken = photo.dtTaken.isValid() ? photo.dtTaken : QFileInfo(photo.strPath).lastModified();

    // SOP Common
    Put(d, DCM_SpecificCharacterSet, QStringLiteral("ISO_IR 192"));
    Put(d, DCM_SOPClassUID, QLatin1String(SopClassUid()));
    Put(d, DCM_SOPInstanceUID, ids.strInstanceUid);
    Put(d, DCM_InstanceCreationDate, Date(now.date()));
    Put(d, DCM_InstanceCreationTime, Time(now.time()));
    // Patient, Patient Study
    Put(d, DCM_PatientName, CleanText(patient.strName, 64, true));
    Put(d, DCM_PatientID, CleanText(patient.strId, 64));
    // The birth date and the other empty type 2 values are written as present but empty.
    Put(d, DCM_PatientBirthDate, QString());
    Put(d, DCM_PatientSex,
        patient.sex == SExportPatient::ESex::Male     ? QStringLiteral("M")
        : patient.sex == SExportPatient::ESex::Female ? QStringLiteral("F")
                                                      : QString());
    // Age is a three-digit count with its unit: 7 gives 007Y and 45 gives 045Y. An age outside 1
    // to 999 leaves the attribute out.
    if (patient.nAge > 0 && patient.nAge < 1000)
        Put(d, DCM_PatientAge, QStringLiteral("%1Y").arg(patient.nAge, 3, 10, QLatin1Char('0')));
    // General Study
    Put(d, DCM_StudyInstanceUID, ids.strStudyUid);
    Put(d, DCM_StudyDate, Date(ids.dtStudy.date()));
    Put(d, DCM_StudyTime, Time(ids.dtStudy.time()));
    Put(d, DCM_ReferringPhysicianName, QString());
    // The study ID holds at most 16 characters, so a longer text is cut.
    Put(d, DCM_StudyID, ids.strStudyId.left(16));
    Put(d, DCM_AccessionNumber, QString());
    Put(d, DCM_StudyDescription, QStringLiteral("Intraoral photographs"));
    // General Series
    Put(d, DCM_Modality, QStringLiteral("XC"));
    Put(d, DCM_SeriesInstanceUID, ids.strSeriesUid);
    Put(d, DCM_SeriesNumber, QString::number(ids.nSeriesNumber));
    // The series takes the study's date and time.
    Put(d, DCM_SeriesDate, Date(ids.dtStudy.date()));
    Put(d, DCM_SeriesTime, Time(ids.dtStudy.time()));
    // The mouth is no paired body part: the series' laterality stays absent, the image says unpaired.
    Put(d, DCM_ImageLaterality, QStringLiteral("U"));
    if (!patient.strDoctor.isEmpty())
        Put(d, DCM_PerformingPhysicianName, CleanText(patient.strDoctor, 64, true));
    // General Equipment
    Put(d, DCM_Manufacturer, QString());
    if (!photo.strCamera.isEmpty())
        Put(d, DCM_ManufacturerModelName, CleanText(photo.strCamera, 64));
    Put(d, DCM_SoftwareVersions, QStringLiteral("Quillmark " QUILLMARK_VERSION));
    // General Image, VL Image
    Put(d, DCM_InstanceNumber, QString::number(ids.nInstanceNumber));
    Put(d, DCM_PatientOrientation, QString());
    Put(d, DCM_ContentDate, Date(taken.date()));
    Put(d, DCM_ContentTime, Time(taken.time()));
    Put(d, DCM_AcquisitionDateTime, taken.isValid() ? taken.toString(QStringLiteral("yyyyMMddHHmmss")) : QString());
    // The backslash separates the two values of this multi-valued attribute.
    Put(d, DCM_ImageType, pixels.derived ? QStringLiteral("DERIVED\\PRIMARY") : QStringLiteral("ORIGINAL\\PRIMARY"));
    if (pixels.derived)
        Put(d, DCM_DerivationDescription, QStringLiteral("Converted to JPEG baseline"));
    // Every stored image is lossy JPEG, so this value is always 01.
    Put(d, DCM_LossyImageCompression, QStringLiteral("01"));
    // Uncompressed bytes divided by stored bytes: 4000x3000 pixels with 3 components in 3,600,000
    // JPEG bytes gives 10.00.
    const double ratio =
        double(pixels.info.Width()) * pixels.info.Height() * pixels.info.Components() / double(pixels.jpeg.size());
    Put(d, DCM_LossyImageCompressionRatio, QString::number(ratio, 'f', 2));
    Put(d, DCM_LossyImageCompressionMethod, QStringLiteral("ISO_10918_1"));
    Put(d, DCM_BurnedInAnnotation, QStringLiteral("NO"));
    // Image Pixel
    d.putAndInsertUint16(DCM_SamplesPerPixel, Uint16(pixels.info.Components()));
    Put(d, DCM_PhotometricInterpretation, Photometric(pixels.info));
    d.putAndInsertUint16(DCM_Rows, Uint16(pixels.info.Height()));
    d.putAndInsertUint16(DCM_Columns, Uint16(pixels.info.Width()));
    d.putAndInsertUint16(DCM_BitsAllocated, 8);
    d.putAndInsertUint16(DCM_BitsStored, 8);
    d.putAndInsertUint16(DCM_HighBit, 7);
    d.putAndInsertUint16(DCM_PixelRepresentation, 0);
    // Written only for colour pictures, as interleaved samples.
    if (pixels.info.Components() > 1)
        d.putAndInsertUint16(DCM_PlanarConfiguration, 0);
    // Acquisition Context (type 2: present, empty)
    d.insertEmptyElement(DCM_AcquisitionContextSequence);
    PutTeeth(d, photo.teeth);
    // Pixel data goes in last. If it fails, the half-built object is dropped and null is returned.
    if (!PutPixelData(d, pixels)) {
        error = CDicomPhotoWriter::tr("%1 could not be stored in a DICOM object.").arg(photo.strPath);
        return nullptr;
    }
    // The dataset's transfer syntax follows the pixel data's: what Save and a C-STORE use.
    d.updateOriginalXfer();
    return object;
}

bool CDicomPhotoWriter::Save(DcmFileFormat& object, const QString& path, QString& error)
{
    // This is the syntax that updateOriginalXfer set in Build, so the file keeps the pixel data's
    // own JPEG syntax.
    const E_TransferSyntax syntax = object.getDataset()->getOriginalXfer();
    // encodeName gives the path in the file system's encoding.
    const OFCondition saved = object.saveFile(OFFilename(QFile::encodeName(path).constData()), syntax);
    if (saved.bad()) {
        error = CDicomPhotoWriter::tr("%1 cannot be written: %2").arg(path, QString::fromLocal8Bit(saved.text()));
        return false;
    }
    return true;
}

QString CDicomPhotoWriter::TransferSyntax(DcmFileFormat& object)
{
    // An unchanged baseline JPEG, like any re-encoded picture, gives the baseline syntax's UID.
    return QLatin1String(DcmXfer(object.getDataset()->getOriginalXfer()).getXferID());
}
