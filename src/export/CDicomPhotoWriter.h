#pragma once

#include <QCoreApplication>

#include "export/SExportPatient.h"
#include "export/SExportPhoto.h"

#include <QDateTime>
#include <QString>

#include <memory>

class DcmFileFormat;

// One photo as a DICOM VL Photographic Image object (modality XC). A baseline or extended 8-bit
// JPEG is carried byte for byte in its own transfer syntax; any other picture is decoded and stored
// once as baseline JPEG. Text is UTF-8 (ISO_IR 192).
class CDicomPhotoWriter
{
    Q_DECLARE_TR_FUNCTIONS(CDicomPhotoWriter)

public:
    // The identifiers and numbers the caller chooses for the object.
    struct SIds
    {
        QString strStudyUid;
        QString strSeriesUid;
        QString strInstanceUid;
        // The study's date and time (the day's first photo) and its number (the day, yyyyMMdd).
        QDateTime dtStudy;
        QString strStudyId;
        int nSeriesNumber = 1;
        int nInstanceNumber = 1;
    };

    static const char* SopClassUid();
    // Null with `error` set when the photo cannot be read.
    static std::unique_ptr<DcmFileFormat> Build(const SExportPatient& patient, const SExportPhoto& photo,
                                                const SIds& ids, QString& error);
    // Writes the object as a DICOM file (preamble, meta header) in its own transfer syntax.
    static bool Save(DcmFileFormat& object, const QString& path, QString& error);
    // The transfer syntax UID the object's pixel data is in.
    static QString TransferSyntax(DcmFileFormat& object);

    // Text made safe for a DICOM value: no backslash (the value separator), no control characters,
    // and for person names no component separators; at most `maxChars` characters.
    static QString CleanText(const QString& text, int maxChars, bool personName = false);
};
