// The export engine without windows or other programs: JPEG headers, identifiers, tooth codes,
// PACS addresses, the manifest's fields, the DICOM plan, and what a cancelled or failed export
// leaves behind.
#include "CMemoryToothTagStore.h"
#include "CTempDataFolder.h"
#include "ExportTestSupport.h"
#include "db/CADODatabase.h"
#include "export/CDecodedImages.h"
#include "export/CDicomPhotoWriter.h"
#include "export/CDicomUid.h"
#include "export/CExport.h"
#include "export/CJpegInfo.h"
#include "export/CPacsPeer.h"
#include "export/CPhotoSelection.h"
#include "export/CReportPainter.h"
#include "export/CToothCodes.h"
#include "export/CZipArchive.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <dcmtk/dcmdata/dcuid.h>

#include <gtest/gtest.h>

using namespace export_test;

namespace {
// Lists every file under folder and its subfolders as paths relative to folder, hidden files
// included so a hidden leftover still counts, sorted so results and failure messages do not depend
// on directory order.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Builds one patient's export group whose photos are real JPEG files written into folder as
// photo<seed+i>.jpg; a different seed keeps file names and picture contents apart when two groups
// share a folder.
SExportGroup Group(const QString& folder, int photos, int seed = 0)
{
    SExportGroup group;
    group.patient.strId = QStringLiteral("20240101001");
    group.patient.strName = QStringLiteral("张三");
    for (int i = 0; i < photos; ++i) {
        SExportPhoto photo;
        photo.strPath = QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(seed + i));
        // With photos = 5, i / 3 puts photos 0–2 on 10 January and 3–4 on the 11th, and 9:00 plus
        // 60·(5 − i) seconds gives photo 0 at 9:05 and photo 2 at 9:03, so later indices are taken
        // earlier in the day.
        photo.dtTaken = QDateTime(QDate(2024, 1, 10 + i / 3), QTime(9, 0).addSecs(60 * (photos - i)));
        photo.strCamera = QStringLiteral("CAM1");
        WriteFile(photo.strPath, Jpeg(seed + i, 320, 240));
        group.photos.append(photo);
    }
    return group;
}
} // namespace

// Every case runs through Parse, Process and Components, so a failed parse must leave Process at
// None and Components at 0 rather than values from a partly read header; width, height and
// precision are checked only for the good cases.
TEST(JpegInfo, ReadsTheFrameHeaderOfEveryKind)
{
    struct SCase
    {
        const char* name;
        QByteArray bytes;
        bool ok;
        CJpegInfo::EProcess process;
        int components;
    };
    // Kept in a variable so the cut case is a prefix of a valid file and the chroma check at the
    // end reuses the same picture.
    const QByteArray colour = Jpeg(1, 64, 48);
    // Three good headers (colour, progressive, one-component grey) and four that must fail: the
    // first 20 bytes of a valid file, another format's signature, no bytes, and a segment whose
    // length field runs past the six bytes given; byte literals carry explicit lengths so every
    // byte is kept.
    const SCase cases[] = {
        {"baseline colour", colour, true, CJpegInfo::EProcess::Baseline, 3},
        {"progressive", Jpeg(2, 64, 48, true), true, CJpegInfo::EProcess::Progressive, 3},
        {"grey", Jpeg(3, 64, 48, false, true), true, CJpegInfo::EProcess::Baseline, 1},
        {"cut before the frame", colour.left(20), false, CJpegInfo::EProcess::None, 0},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n0000000000", 18), false, CJpegInfo::EProcess::None, 0},
        {"empty", QByteArray(), false, CJpegInfo::EProcess::None, 0},
        {"a segment longer than the data", QByteArray("\xFF\xD8\xFF\xE0\xFF\xFF", 6), false, CJpegInfo::EProcess::None,
         0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CJpegInfo info;
        EXPECT_EQ(info.Parse(c.bytes), c.ok);
        EXPECT_EQ(info.Process(), c.process);
        EXPECT_EQ(info.Components(), c.components);
        if (c.ok) {
            EXPECT_EQ(info.Width(), 64);
            EXPECT_EQ(info.Height(), 48);
            EXPECT_EQ(info.Precision(), 8);
        }
    }
    // Qt writes colour with subsampled chroma: DICOM calls that YBR_FULL_422.
    CJpegInfo info;
    // ASSERT rather than EXPECT, since FullChroma means nothing without a parsed frame header.
    ASSERT_TRUE(info.Parse(colour));
    EXPECT_FALSE(info.FullChroma());
}

TEST(DicomUid, IsADecimalUuidUnderTwoTwentyFiveThatFollowsItsParts)
{
    // Decimal reads 16 bytes as one unsigned big-endian number: all zero bytes give "0" with no
    // padding, all 0xFF give 2^128 − 1 (39 digits), and a 1 in the second-to-last byte gives 256,
    // showing the first byte is the most significant.
    EXPECT_EQ(CDicomUid::Decimal(QByteArray(16, '\0')), QStringLiteral("0"));
    EXPECT_EQ(CDicomUid::Decimal(QByteArray(16, '\xFF')), QStringLiteral("340282366920938463463374607431768211455"));
    EXPECT_EQ(CDicomUid::Decimal(QByteArray::fromHex("00000000000000000000000000000100")), QStringLiteral("256"));

    const QByteArray salt = "0123456789abcdef0123456789abcdef";
    const QString uid = CDicomUid::Make(salt, {QStringLiteral("image"), QStringLiteral("a.jpg")});
    // The "2.25." prefix plus at most 39 digits is 44 characters, well inside the 64-character
    // limit checked next.
    EXPECT_TRUE(uid.startsWith(QStringLiteral("2.25.")));
    EXPECT_LE(uid.size(), 64);
    // The number after the prefix must not begin with a zero digit.
    EXPECT_FALSE(uid.mid(5).startsWith(u'0'));
    // The UID is fixed by the salt and the parts: the same inputs give the same UID, and changing
    // one part or the salt gives another.
    EXPECT_EQ(uid, CDicomUid::Make(salt, {QStringLiteral("image"), QStringLiteral("a.jpg")}));
    EXPECT_NE(uid, CDicomUid::Make(salt, {QStringLiteral("image"), QStringLiteral("b.jpg")}));
    EXPECT_NE(uid, CDicomUid::Make("another installation", {QStringLiteral("image"), QStringLiteral("a.jpg")}));
    // Parts are kept apart: ("ab", "c") is not ("a", "bc").
    EXPECT_NE(CDicomUid::Make(salt, {QStringLiteral("ab"), QStringLiteral("c")}),
              CDicomUid::Make(salt, {QStringLiteral("a"), QStringLiteral("bc")}));
    // Two fresh salts must differ, and each has the same 32-character length as the salt used
    // above.
    EXPECT_NE(CDicomUid::NewSalt(), CDicomUid::NewSalt());
    EXPECT_EQ(CDicomUid::NewSalt().size(), 32);
}

// Find fills an SCode with value, scheme "SRT" and meaning for permanent teeth in all four
// quadrants (11–48) and deciduous teeth (51–85), and returns false otherwise.
TEST(ToothCodes, NameEveryToothOfTheFdiChart)
{
    struct SCase
    {
        int fdi;
        const char* value;
        const char* meaning;
    };
    const SCase cases[] = {
        {18, "T-54210", "Maxillary right third molar tooth"},
        {13, "T-54260", "Maxillary right canine tooth"},
        {11, "T-54280", "Maxillary right central incisor tooth"},
        {21, "T-54290", "Maxillary left central incisor tooth"},
        {28, "T-54360", "Maxillary left third molar tooth"},
        {38, "T-54370", "Mandibular left third molar tooth"},
        {33, "T-54420", "Mandibular left canine tooth"},
        {31, "T-54440", "Mandibular left central incisor tooth"},
        {41, "T-54450", "Mandibular right central incisor tooth"},
        {43, "T-54470", "Mandibular right canine tooth"},
        {48, "T-54520", "Mandibular right third molar tooth"},
        {51, "T-54610", "Deciduous maxillary right central incisor tooth"},
        {65, "T-54700", "Deciduous maxillary left second molar tooth"},
        {71, "T-54760", "Deciduous mandibular left central incisor tooth"},
        {85, "T-54750", "Deciduous mandibular right second molar tooth"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fdi);
        CToothCodes::SCode code;
        ASSERT_TRUE(CToothCodes::Find(c.fdi, code));
        EXPECT_EQ(code.strValue, QLatin1String(c.value));
        EXPECT_EQ(code.strScheme, QStringLiteral("SRT"));
        EXPECT_EQ(code.strMeaning, QLatin1String(c.meaning));
    }
    // Rejected numbers: 0 and 10 (no tooth 0), 19 and 49 (no ninth permanent tooth), 56 and 86 (no
    // sixth deciduous tooth), 91 (no quadrant 9) and a negative number.
    for (int bad : {0, 10, 19, 49, 56, 86, 91, -11}) {
        CToothCodes::SCode code;
        EXPECT_FALSE(CToothCodes::Find(bad, code)) << bad;
    }
}

// Parse splits "AET@host:port": the AE title may hold spaces and a bracketed IPv6 host comes back
// without its brackets.
TEST(PacsPeer, ParsesAetAtHostColonPort)
{
    struct SCase
    {
        const char* text;
        bool ok;
        const char* aet;
        const char* host;
        int port;
    };
    // Failures cover a missing port, an empty or all-blank AE title, an empty host, a port of 0 or
    // above 65535, a port that is not a number, a 17-character AE title and a backslash in the
    // title.
    const SCase cases[] = {
        {"PACS@127.0.0.1:11112", true, "PACS", "127.0.0.1", 11112},
        {"ORTHO PACS@pacs.local:104", true, "ORTHO PACS", "pacs.local", 104},
        {"PACS@[::1]:4242", true, "PACS", "::1", 4242},
        {"PACS@host", false, "", "", 0},
        {"@host:104", false, "", "", 0},
        {"PACS@:104", false, "", "", 0},
        {"PACS@host:0", false, "", "", 0},
        {"PACS@host:70000", false, "", "", 0},
        {"PACS@host:port", false, "", "", 0},
        {"SEVENTEEN_CHARS_X@host:104", false, "", "", 0},
        {"BACK\\SLASH@host:104", false, "", "", 0},
        {"   @host:104", false, "", "", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        CPacsPeer peer;
        QString error;
        EXPECT_EQ(CPacsPeer::Parse(QString::fromUtf8(c.text), peer, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(peer.strAeTitle, QLatin1String(c.aet));
            EXPECT_EQ(peer.strHost, QLatin1String(c.host));
            EXPECT_EQ(peer.nPort, c.port);
            // Every successful parse also fills in our own AE title with the same fixed value.
            EXPECT_EQ(peer.strOurAeTitle, QStringLiteral("QUILLMARK"));
        } else {
            // Every refused address must come with a message for the user.
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// CsvField leaves plain text, Chinese included, unchanged; a comma, quote or line break puts the
// field in quotes with inner quotes doubled ("say "hi"" becomes "\"say \"\"hi\"\"\""), and a
// leading = or @ gets an apostrophe so a spreadsheet shows the value instead of running it.
TEST(ZipManifest, FieldsStayFieldsAndNeverFormulas)
{
    EXPECT_EQ(CZipArchive::CsvField(QStringLiteral("张三 (20240101001)")), QStringLiteral("张三 (20240101001)"));
    EXPECT_EQ(CZipArchive::CsvField(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
    EXPECT_EQ(CZipArchive::CsvField(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(CZipArchive::CsvField(QStringLiteral("=HYPERLINK(1)")), QStringLiteral("'=HYPERLINK(1)"));
    EXPECT_EQ(CZipArchive::CsvField(QStringLiteral("@cmd")), QStringLiteral("'@cmd"));
    EXPECT_EQ(CZipArchive::CsvField(QStringLiteral("line\nbreak")), QStringLiteral("\"line\nbreak\""));
}

TEST(DicomPlan, OneStudyPerPatientAndDayWithInstancesInTimeOrder)
{
    QTemporaryDir dir;
    SExportGroup group = Group(dir.path(), 5); // days 10, 10, 10, 11, 11; later photos earlier in the day
    // A copy that differs only in patient ID, so the same files are planned twice; their instance
    // UIDs must still all differ, which the count of 10 checks.
    SExportGroup other = group;
    other.patient.strId = QStringLiteral("20240101002");
    // A fixed salt makes every UID reproducible, which the second plan at the end relies on.
    const CExport job({group, other}, {QString(), 4, QDateTime(), "salt-salt-salt-salt-salt-salt-00"});
    const QList<CExport::SPlanned> plan = job.PlanDicom();
    ASSERT_EQ(plan.size(), 10);
    QMap<QString, QString> studyOfDay;
    QSet<QString> instances;
    // Items with the same patient index and date must share one study UID, and the study ID is
    // that date written as yyyyMMdd.
    for (const CExport::SPlanned& item : plan) {
        const SExportPhoto& photo = (item.nGroup == 0 ? group : other).photos[item.nPhoto];
        const QString key = QString::number(item.nGroup) + photo.dtTaken.date().toString(Qt::ISODate);
        if (studyOfDay.contains(key)) {
            EXPECT_EQ(studyOfDay[key], item.ids.strStudyUid);
        }
        studyOfDay[key] = item.ids.strStudyUid;
        EXPECT_EQ(item.ids.strStudyId, photo.dtTaken.date().toString(QStringLiteral("yyyyMMdd")));
        instances.insert(item.ids.strInstanceUid);
    }
    // Four distinct study UIDs: two patients times the days 10 and 11.
    EXPECT_EQ(QSet<QString>(studyOfDay.cbegin(), studyOfDay.cend()).size(), 4); // 2 patients x 2 days
    EXPECT_EQ(instances.size(), 10);
    // Day 10 holds photos 0, 1, 2; photo 2 was taken first.
    EXPECT_EQ(plan[0].nPhoto, 2);
    EXPECT_EQ(plan[0].ids.nInstanceNumber, 1);
    EXPECT_EQ(plan[2].nPhoto, 0);
    EXPECT_EQ(plan[2].ids.nInstanceNumber, 3);
    // The study's date and time is that of its earliest photo, photo 2 at 9:03.
    EXPECT_EQ(plan[2].ids.dtStudy, group.photos[2].dtTaken);
    // The same export again names the same objects, so a PACS keeps one copy.
    const QList<CExport::SPlanned> again =
        CExport({group, other}, {QString(), 4, QDateTime(), "salt-salt-salt-salt-salt-salt-00"}).PlanDicom();
    // Compared by position, so the plan's order must also stay the same from run to run.
    for (int i = 0; i < plan.size(); ++i)
        EXPECT_EQ(plan[i].ids.strInstanceUid, again[i].ids.strInstanceUid);
}

TEST(DicomObject, CarriesTheJpegUnchangedAndConvertsOtherPictures)
{
    QTemporaryDir dir;
    struct SCase
    {
        const char* name;
        QByteArray bytes;
        const char* syntax;
        bool unchanged;
        const char* photometric;
    };
    // A PNG made by decoding a JPEG and saving it again, to give the writer a picture that is not
    // a JPEG at all.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage::fromData(Jpeg(9, 64, 48)).save(&buffer, "PNG");
    }
    // Baseline and grey JPEGs are embedded byte for byte and marked ORIGINAL; the progressive JPEG
    // and the PNG are re-encoded into the baseline JPEG transfer syntax and marked DERIVED. Colour
    // is stored as YBR_FULL_422, grey as MONOCHROME2.
    const SCase cases[] = {
        {"baseline", Jpeg(1, 64, 48), UID_JPEGProcess1TransferSyntax, true, "YBR_FULL_422"},
        {"grey", Jpeg(2, 64, 48, false, true), UID_JPEGProcess1TransferSyntax, true, "MONOCHROME2"},
        {"progressive", Jpeg(3, 64, 48, true), UID_JPEGProcess1TransferSyntax, false, "YBR_FULL_422"},
        {"png", png, UID_JPEGProcess1TransferSyntax, false, "YBR_FULL_422"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SExportPhoto photo;
        photo.strPath = dir.filePath(QLatin1String(c.name));
        // 11 and 85 are in the tooth table and 99 is not, so the anatomy sequence must hold
        // exactly two items.
        photo.teeth = {11, 85, 99};
        ASSERT_TRUE(WriteFile(photo.strPath, c.bytes));
        QString error;
        auto object = CDicomPhotoWriter::Build({}, photo, {}, error);
        ASSERT_TRUE(object) << error.toStdString();
        EXPECT_EQ(CDicomPhotoWriter::TransferSyntax(*object), QLatin1String(c.syntax));
        const QString path = dir.filePath(QLatin1String(c.name) + QStringLiteral(".dcm"));
        ASSERT_TRUE(CDicomPhotoWriter::Save(*object, path, error)) << error.toStdString();
        // The JPEG stream read back by Fragment from the saved file must match the input exactly
        // when the case is unchanged, and must differ when it was re-encoded.
        EXPECT_EQ(SameJpeg(Fragment(path), c.bytes), c.unchanged);
        DcmFileFormat file;
        // Reloaded with DCMTK so the checks below see the file as written, not the object in
        // memory.
        ASSERT_TRUE(file.loadFile(OFFilename(QFile::encodeName(path).constData())).good());
        OFString value;
        file.getDataset()->findAndGetOFString(DCM_PhotometricInterpretation, value);
        EXPECT_EQ(value, OFString(c.photometric));
        file.getDataset()->findAndGetOFString(DCM_ImageType, value);
        EXPECT_EQ(value, OFString(c.unchanged ? "ORIGINAL" : "DERIVED"));
        // Two known teeth, the unknown number left out.
        DcmSequenceOfItems* teeth = nullptr;
        ASSERT_TRUE(file.getDataset()->findAndGetSequence(DCM_PrimaryAnatomicStructureSequence, teeth).good());
        EXPECT_EQ(teeth->card(), 2u);
    }
}

TEST(DicomObject, CleansTextThatWouldBreakItsValues)
{
    // With the third argument true the result gets a trailing caret; backslash, caret, equals sign
    // and tab all become spaces, so "a\b^c=d\te" becomes "a b c d e^".
    EXPECT_EQ(CDicomPhotoWriter::CleanText(QStringLiteral("张三"), 64, true), QStringLiteral("张三^"));
    EXPECT_EQ(CDicomPhotoWriter::CleanText(QStringLiteral("a\\b^c=d\te"), 64, true), QStringLiteral("a b c d e^"));
    // Without that argument a backslash still becomes a space but the caret is kept, text is cut
    // to the given length (80 to 64), and empty text stays empty, with no lone caret even when the
    // flag is set.
    EXPECT_EQ(CDicomPhotoWriter::CleanText(QStringLiteral("ID\\2^x"), 64), QStringLiteral("ID 2^x"));
    EXPECT_EQ(CDicomPhotoWriter::CleanText(QString(80, u'x'), 64).size(), 64);
    EXPECT_EQ(CDicomPhotoWriter::CleanText(QString(), 64, true), QString());
}

// Cancelled after the first step, or failing on a photo that is gone: nothing under a final name.
TEST(Export, CancelledOrFailedLeavesNothingUnderTheFinalName)
{
    // Each output format runs twice: once cancelled from the progress callback, and once with a
    // photo that no longer exists.
    for (CExport::EFormat format : {CExport::EFormat::Dicom, CExport::EFormat::Pdf, CExport::EFormat::Zip}) {
        const QString ext = CExport::Extension(format);
        SCOPED_TRACE(ext.toStdString());
        QTemporaryDir photos;
        QTemporaryDir out;
        const SExportGroup group = Group(photos.path(), 6);
        {
            CExport job({group}, {});
            std::atomic_bool cancel = false;
            job.SetCancel(&cancel);
            // The first progress report sets the cancel flag, so the export stops after its first
            // step; every report must still have nDone no greater than nTotal.
            job.SetProgress([&](const CExport::SProgress& progress) {
                EXPECT_LE(progress.nDone, progress.nTotal);
                cancel = true;
            });
            EXPECT_FALSE(job.ExportTo(format, out.path()));
            EXPECT_EQ(job.Error(), QStringLiteral("Cancelled."));
            const QStringList left = FilesUnder(out.path());
            // A cancelled DICOM export may keep finished .dcm files, but none whose name contains
            // ".part"; PDF and ZIP must leave no files at all.
            for (const QString& file : left) {
                EXPECT_TRUE(file.endsWith(QStringLiteral(".dcm")) && !file.contains(QStringLiteral(".part")))
                    << file.toStdString();
            }
            if (format != CExport::EFormat::Dicom) {
                EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
            }
        }
        {
            SExportGroup broken = group;
            // Photo 3 of 6 points at a file that was never written, so the export fails partway
            // through.
            broken.photos[3].strPath = photos.filePath(QStringLiteral("gone.jpg"));
            CExport job({broken}, {});
            EXPECT_FALSE(job.ExportTo(format, out.path(), QStringLiteral("broken")));
            EXPECT_FALSE(job.Error().isEmpty());
            // The named output must not exist with the format's extension, and no ".part" file may
            // remain.
            EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("broken.") + ext)));
            for (const QString& file : FilesUnder(out.path())) {
                EXPECT_FALSE(file.contains(QStringLiteral(".part"))) << file.toStdString();
            }
        }
    }
}

TEST(Export, RefusesNothingToDoAndAMissingFolder)
{
    QTemporaryDir out;
    CExport empty({}, {});
    // An export with no groups is refused with this exact message.
    EXPECT_FALSE(empty.ExportTo(CExport::EFormat::Zip, out.path()));
    EXPECT_EQ(empty.Error(), QStringLiteral("There are no photos to export."));
    QTemporaryDir photos;
    CExport job({Group(photos.path(), 1)}, {});
    // A destination folder that does not exist is refused, with an error that says so.
    EXPECT_FALSE(job.ExportTo(CExport::EFormat::Pdf, out.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(job.Error().contains(QStringLiteral("does not exist")));
}

TEST(Export, NamesFilesAfterThePatient)
{
    SExportPatient patient;
    // With neither ID nor name the folder is "photos"; an ID alone gives the ID, and an ID and
    // name give ID_name.
    EXPECT_EQ(CExport::FolderName(patient), QStringLiteral("photos"));
    patient.strId = QStringLiteral("20240101001");
    EXPECT_EQ(CExport::FolderName(patient), QStringLiteral("20240101001"));
    patient.strName = QStringLiteral("张三");
    EXPECT_EQ(CExport::FolderName(patient), QStringLiteral("20240101001_张三"));
    // A name made of path parts is dropped, leaving just the ID, and the ID "../x" comes out as
    // "_x".
    patient.strName = QStringLiteral("../../etc");
    EXPECT_EQ(CExport::FolderName(patient), QStringLiteral("20240101001"));
    patient.strId = QStringLiteral("../x");
    EXPECT_EQ(CExport::FolderName(patient), QStringLiteral("_x"));
}

TEST(ReportPainter, PagesFollowPatientsAndPhotosPerPage)
{
    QTemporaryDir dir;
    const SExportGroup seven = Group(dir.path(), 7);
    // Seed 10 gives this single photo its own file name, so it does not overwrite one of the seven
    // photos in the same folder.
    const SExportGroup one = Group(dir.path(), 1, 10);
    struct SCase
    {
        int perPage;
        int pages;
    };
    // Each patient starts on a new page, so the page count is ceil(7 / n) + ceil(1 / n): 7 + 1 = 8
    // for one photo per page, 4 + 1 = 5 for two, and 2 + 1 = 3 for four, five or six.
    for (const SCase& c : {SCase{1, 8}, SCase{2, 5}, SCase{4, 3}, SCase{6, 3}, SCase{5, 3}}) {
        SCOPED_TRACE(c.perPage);
        const CReportPainter report({seven, one}, {QString(), QDateTime(), c.perPage});
        EXPECT_EQ(report.PageCount(), c.pages);
        EXPECT_EQ(report.PhotoCount(), 8);
    }
    // A report with no groups still has one page.
    EXPECT_EQ(CReportPainter({}, {}).PageCount(), 1);
    SExportPhoto photo;
    photo.dtTaken = QDateTime(QDate(2024, 1, 31), QTime(10, 20));
    photo.strCamera = QStringLiteral("CAM1");
    photo.teeth = {11, 21};
    EXPECT_EQ(CReportPainter::PhotoLabel(photo), QStringLiteral("2024-01-31 10:20   Camera: CAM1   Teeth: 11, 21"));
}

// A photo the camera took upright but stored on its side: laid out, previewed and printed upright.
TEST(ReportPainter, TurnsPhotosUprightAsTheirExifSays)
{
    QTemporaryDir dir;
    SExportPhoto photo;
    photo.strPath = dir.filePath(QStringLiteral("turned.jpg"));
    // A 64 × 32 JPEG carrying an EXIF orientation that turns it a quarter turn.
    ASSERT_TRUE(WriteFile(photo.strPath, WithOrientation(Jpeg(1, 64, 32), 6)));
    CJpegInfo info;
    ASSERT_TRUE(info.ParseFile(photo.strPath));
    // CJpegInfo reports the frame as stored, 64 wide, while CDecodedImages reports it upright as
    // 32 × 64.
    EXPECT_EQ(info.Width(), 64);
    CDecodedImages images({photo});
    EXPECT_EQ(images.Size(0), QSize(32, 64));
    // A requested size returns the upright picture at that size, and an empty QSize returns it at
    // full upright size.
    EXPECT_EQ(images.Image(0, QSize(16, 32)).image.size(), QSize(16, 32));
    EXPECT_EQ(images.Image(0, QSize()).image.size(), QSize(32, 64));
}

// A selection made anywhere becomes one group per patient whose folder holds the photos (a row from
// before the Folder column is found by its name), photos of no patient a group of their own, with
// the teeth of the tag store.
TEST(PhotoSelection, GroupsPhotosByThePatientWhoseFolderHoldsThem)
{
    CTempDataFolder home;
    CADODatabase& db = home.Data().Database();
    const QString root = home.Data().Folders().Patient();
    const QStringList ann = AddPatient(db, root, QStringLiteral("20240101001"), QStringLiteral("Ann"), 2);
    const QStringList bo = AddPatient(db, root, QStringLiteral("20240101002"), QStringLiteral("Bo"), 2, 5);
    // Stops early if the helper did not create the four photo files the checks below count on.
    ASSERT_EQ(ann.size() + bo.size(), 4);
    {
        // Bo's row as an old installation has it: no Folder, the folder is the name.
        ASSERT_TRUE(db.Execute(QStringLiteral("Update [Patient] Set [Folder] = Null Where [ID] = ?"),
                               {QStringLiteral("20240101002")}));
    }
    QTemporaryDir camera;
    // A file in the camera folder, under no patient's folder, so it belongs to no patient.
    const QString loose = camera.filePath(QStringLiteral("20240105_080000_000.jpg"));
    ASSERT_TRUE(WriteFile(loose, Jpeg(9)));
    CMemoryToothTagStore tags;
    SToothTags tagged;
    tagged.teeth = {11, 21};
    // Only Bo's first photo gets tooth tags, so his second photo must come back with none.
    ASSERT_TRUE(tags.SetTags(bo.first(), tagged));

    // Turns the tag store's answer into the path-to-teeth map that CPhotoSelection takes, keeping
    // only the teeth.
    const auto teethOf = [&tags](const QStringList& paths) {
        const QHash<QString, SToothTags> tagged = tags.TagsOf(paths);
        QHash<QString, QList<int>> teeth;
        for (auto it = tagged.cbegin(); it != tagged.cend(); ++it)
            teeth.insert(it.key(), it.value().teeth);
        return teeth;
    };
    const CPhotoSelection selection({db, root, camera.path(), teethOf});
    // Groups come in the order their first photo appears in the selection (Bo, the loose photo,
    // Ann), and the missing file joins no group.
    const QList<SExportGroup> groups =
        selection.Groups({bo.first(), loose, ann.last(), bo.last(), camera.filePath(QStringLiteral("gone.jpg"))});
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].patient.strName, QStringLiteral("Bo"));
    EXPECT_EQ(groups[0].photos.size(), 2);
    EXPECT_EQ(groups[0].photos[0].teeth, (QList<int>{11, 21}));
    EXPECT_TRUE(groups[0].photos[1].teeth.isEmpty());
    EXPECT_FALSE(groups[1].patient.IsKnown());
    EXPECT_EQ(groups[1].photos.size(), 1);
    EXPECT_EQ(groups[2].patient.strId, QStringLiteral("20240101001"));
    EXPECT_EQ(groups[2].patient.nAge, 42);
    EXPECT_EQ(groups[2].photos[0].dtTaken, QDateTime(QDate(2024, 1, 10), QTime(10, 30, 1)));

    // A record's photos not filed yet are the record's patient's all the same.
    const QList<SExportGroup> record = selection.Groups({loose, ann.first()}, QStringLiteral("20240101001"));
    ASSERT_EQ(record.size(), 1);
    EXPECT_EQ(record[0].patient.strName, QStringLiteral("Ann"));
    EXPECT_EQ(record[0].photos.size(), 2);

    QList<SExportGroup> patients;
    QString error;
    // Groups come back in the order the IDs were given, so Bo is first, with his tagged photo.
    ASSERT_TRUE(selection.Patients({QStringLiteral("20240101002"), QStringLiteral("20240101001")}, patients, error));
    ASSERT_EQ(patients.size(), 2);
    EXPECT_EQ(patients[0].photos.size(), 2);
    EXPECT_EQ(patients[0].photos[0].teeth, (QList<int>{11, 21}));
    // An unknown ID makes the whole call fail with a message naming that ID.
    EXPECT_FALSE(selection.Patients({QStringLiteral("nobody")}, patients, error));
    EXPECT_EQ(error, QStringLiteral("There is no patient with the ID nobody."));
}
