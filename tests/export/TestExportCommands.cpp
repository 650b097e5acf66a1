// `quillmark --export` in all three formats and `--dicom-send` to a storescp started here, checked
// with the tools a practice's IT would use: dciodvfy and dcmdump, poppler's pdfinfo, pdfimages and
// pdftotext, unzip; the carried JPEG bytes against the originals.
#include "CTempDataFolder.h"
#include "ExportTestSupport.h"
#include "export/CPacsPeer.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace export_test;

namespace {
// QM_BINARY_DIR comes from the build, so each test runs the program built beside it.
const QString kQuillmark = QStringLiteral(QM_BINARY_DIR "/src/quillmark");
const QString kId = QStringLiteral("20240101001");
const QString kName = QStringLiteral("张三");
// The practice name mixes Chinese and Latin text, and the PDF test looks for all of it in the
// extracted text.
const QString kPractice = QStringLiteral("阳光牙科 Sunshine Dental");

// exitCode stays -1 when the program did not exit normally or did not finish in time.
struct SRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to two minutes. QProcess::waitForFinished also returns false for a program that never
// started, so a missing tool shows up as "timed out" with exitCode -1; both outputs are read only
// after the process has ended.
SRun RunProgram(const QString& program, const QStringList& arguments, const QString& workingDir = QString())
{
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    SRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        run.err = QStringLiteral("timed out");
        return run;
    }
    // A crash has no meaningful exit code, so it is reported as -1 like a timeout.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The lines of standard error that are ours (Qt may add a note about its runtime folder).
QStringList ReasonLines(const QString& err)
{
    QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
    // Only lines starting with "QStandardPaths:" are dropped, so a test can demand that the
    // program itself wrote exactly one line.
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("QStandardPaths:")); });
    return lines;
}

QStringList DicomFiles(const QString& folder)
{
    QStringList files;
    // Searches subfolders as well and sorts the result, so value(0) names the same file across
    // runs of the export.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// dciodvfy's findings that are errors.
QStringList ValidatorErrors(const QString& file)
{
    // The tool's findings are taken from both output streams; warnings and other lines are
    // ignored, and only lines starting with "Error" count.
    const SRun run = RunProgram(QStringLiteral("dciodvfy"), {file});
    QStringList errors;
    for (const QString& line : QString(run.out + run.err).split(u'\n'))
        if (line.startsWith(QStringLiteral("Error")))
            errors << line;
    return errors;
}

// Returns the first matching element's value, or an empty string when the keyword is absent. For
// "(0010,0020) LO [20240101001]  # 12, 1 PatientID" it gives "20240101001"; the \b before the
// keyword keeps "IssuerOfPatientID" from matching PatientID.
QString DumpValue(const QString& dump, const QString& keyword)
{
    // "(0010,0020) LO [value]  # ..., PatientID", or "UI =Name" for a UID dcmdump knows.
    const QRegularExpression line(QStringLiteral(R"(^\([0-9a-f,]+\) \w\w (?:\[(.*)\]|(=\w+))\s+#.*\b%1$)").arg(keyword),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(dump);
    // Exactly one of the two groups captures, the bracketed value or the "=Name" form, so joining
    // them yields whichever matched.
    return QString(match.captured(1) + match.captured(2)).trimmed();
}

class ExportCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_out.isValid());
        // The seven photos are named by AddPatient with days 10, 10, 11, 11, 12, 12 and 13 of
        // January 2024, all at 10:30; the later date, study-count and text checks rely on this.
        m_photos = AddPatient(m_home.Data().Database(), m_home.Data().Folders().Patient(), kId, kName, 7);
        ASSERT_EQ(m_photos.size(), 7);
        // The practice name is stored in the data folder's settings so the exported PDF can be
        // checked for it.
        ASSERT_TRUE(m_home.Data().Settings().Set(EParam::PracticeName, kPractice));
        for (const QString& photo : m_photos)
            m_originals.insert(QFileInfo(photo).fileName(), ReadFile(photo));
    }

    SRun Quillmark(const QStringList& arguments)
    {
        // Every run is pointed at this test's own data folder with --home.
        return RunProgram(kQuillmark, arguments + QStringList{QStringLiteral("--home"), m_home.Path()});
    }

    // Every DICOM file valid, with the patient's values, carrying one original photo unchanged.
    void CheckDicomFiles(const QStringList& files)
    {
        ASSERT_EQ(files.size(), m_photos.size());
        // Collects each carried fragment, so a size equal to the photo count shows no photo was
        // carried twice.
        QSet<QByteArray> carried;
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_EQ(ValidatorErrors(file), QStringList());
            const SRun dump = RunProgram(QStringLiteral("dcmdump"), {QStringLiteral("+U8"), file});
            ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("SOPClassUID")),
                      QStringLiteral("=VLPhotographicImageStorage"));
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("TransferSyntaxUID")), QStringLiteral("=JPEGBaseline"));
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("SpecificCharacterSet")), QStringLiteral("ISO_IR 192"));
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("Modality")), QStringLiteral("XC"));
            // The expected name is the stored name followed by a single '^'.
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("PatientName")), kName + u'^');
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("PatientID")), kId);
            // AddPatient stores sex 1 and age 42, expected here as "F" and "042Y".
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("PatientSex")), QStringLiteral("F"));
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("PatientAge")), QStringLiteral("042Y"));
            EXPECT_EQ(DumpValue(dump.out, QStringLiteral("LossyImageCompression")), QStringLiteral("01"));
            // Both UIDs must start with the 2.25. root.
            EXPECT_TRUE(DumpValue(dump.out, QStringLiteral("SOPInstanceUID")).startsWith(QStringLiteral("2.25.")));
            EXPECT_TRUE(DumpValue(dump.out, QStringLiteral("StudyInstanceUID")).startsWith(QStringLiteral("2.25.")));
            const QByteArray fragment = Fragment(file);
            bool found = false;
            // A fragment matches when it equals any original, allowing the single padding byte
            // SameJpeg accepts for odd lengths.
            for (const QByteArray& original : std::as_const(m_originals))
                found = found || SameJpeg(fragment, original);
            EXPECT_TRUE(found) << "the carried JPEG is none of the photos";
            carried.insert(fragment);
        }
        EXPECT_EQ(carried.size(), m_photos.size());
    }

    CTempDataFolder m_home;
    QTemporaryDir m_out;
    QStringList m_photos;
    QMap<QString, QByteArray> m_originals;
};
} // namespace

TEST_F(ExportCommands, DicomFilesInAFolderOfThePatient)
{
    const SRun run = Quillmark({QStringLiteral("--export"), m_out.path(), QStringLiteral("--patient"), kId,
                                QStringLiteral("--format"), QStringLiteral("dicom")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("7 photos"))) << run.out.toStdString();
    // The DICOM files go into a folder named ID, underscore, name, and that folder must be the
    // only entry in the output folder.
    const QString folder = m_out.filePath(kId + u'_' + kName);
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{kId + u'_' + kName});
    CheckDicomFiles(DicomFiles(folder));
    // Photos of one day share a study; seven photos on four days.
    QSet<QString> studies;
    // Seven photos over days 10, 10, 11, 11, 12, 12 and 13 give four distinct StudyInstanceUIDs
    // when photos of one day share a study.
    for (const QString& file : DicomFiles(folder))
        studies.insert(
            DumpValue(RunProgram(QStringLiteral("dcmdump"), {file}).out, QStringLiteral("StudyInstanceUID")));
    EXPECT_EQ(studies.size(), 4);
    // Exporting again replaces the files with the same objects.
    const QString first = DumpValue(RunProgram(QStringLiteral("dcmdump"), {DicomFiles(folder).value(0)}).out,
                                    QStringLiteral("SOPInstanceUID"));
    // Runs again without --format; the check below expects the same seven DICOM files, so this
    // relies on DICOM being what the program writes by default.
    ASSERT_EQ(Quillmark({QStringLiteral("--export"), m_out.path(), QStringLiteral("--patient"), kId}).exitCode, 0);
    EXPECT_EQ(DicomFiles(folder).size(), 7);
    // The re-export must give the first sorted file the same SOPInstanceUID as before, so
    // replacing files does not create new objects.
    EXPECT_EQ(DumpValue(RunProgram(QStringLiteral("dcmdump"), {DicomFiles(folder).value(0)}).out,
                        QStringLiteral("SOPInstanceUID")),
              first);
}

TEST_F(ExportCommands, PdfReportWithTheOriginalJpegsAndItsText)
{
    const SRun run = Quillmark({QStringLiteral("--export"), m_out.path(), QStringLiteral("--patient"), kId,
                                QStringLiteral("--format"), QStringLiteral("pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString pdf = m_out.filePath(kId + u'_' + kName + QStringLiteral(".pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const SRun info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // Seven photos must fit on exactly two A4 pages.
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+2\n)")))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("A4")));

    const SRun list = RunProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_EQ(list.exitCode, 0);
    // 640 by 360 is Jpeg's default size; all seven must be listed as embedded JPEG streams, not
    // re-encoded images.
    EXPECT_EQ(list.out.count(QRegularExpression(QStringLiteral(R"(\bimage\s+640\s+360\s+rgb\s+3\s+8\s+jpeg\b)"))), 7)
        << list.out.toStdString();

    QTemporaryDir images;
    // With -j, pdfimages writes JPEG streams out as files under the "img" prefix, numbered in
    // order, so sorting by name gives the report's order.
    ASSERT_EQ(
        RunProgram(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, images.filePath(QStringLiteral("img"))})
            .exitCode,
        0);
    const QStringList extracted = QDir(images.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(extracted.size(), 7);
    // In report order, which is the record's order.
    for (int i = 0; i < extracted.size(); ++i)
        EXPECT_EQ(ReadFile(images.filePath(extracted[i])), ReadFile(m_photos[i])) << extracted[i].toStdString();

    const SRun text = RunProgram(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    // Some CJK characters come back as their compatibility forms; compare as a reader would.
    const QString words = text.out.normalized(QString::NormalizationForm_KC);
    for (const QString& expected :
         {kName, kId, kPractice, QStringLiteral("李医生"), QStringLiteral("Page 1 of 2"), QStringLiteral("Page 2 of 2"),
          QStringLiteral("Photo report"), QStringLiteral("2024-01-10 10:30")})
        EXPECT_TRUE(words.contains(expected)) << expected.toStdString() << " not in\n" << words.toStdString();

    // Size: the photos plus little more.
    qint64 photoBytes = 0;
    for (const QString& photo : m_photos)
        photoBytes += QFileInfo(photo).size();
    // The PDF may be at most half again as large as the photos' bytes combined.
    EXPECT_LE(QFileInfo(pdf).size(), photoBytes * 3 / 2);
}

TEST_F(ExportCommands, ZipWithTheOriginalsAndAManifest)
{
    const SRun run = Quillmark({QStringLiteral("--export"), m_out.path(), QStringLiteral("--patient"), kId,
                                QStringLiteral("--format"), QStringLiteral("zip")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString zip = m_out.filePath(kId + u'_' + kName + QStringLiteral(".zip"));
    const SRun test = RunProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    ASSERT_EQ(test.exitCode, 0) << test.out.toStdString();
    // unzip -t tests every entry's CRC; both its exit code and its summary are required.
    EXPECT_TRUE(test.out.contains(QStringLiteral("No errors detected")));

    const QStringList manifest =
        RunProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("manifest.csv")})
            .out.split(u'\n', Qt::SkipEmptyParts);
    // A header and one row per photo: 1 + 7 = 8 non-empty lines.
    ASSERT_EQ(manifest.size(), 8);
    EXPECT_EQ(manifest[0], QStringLiteral("file,patient,date,camera,teeth,sha256"));
    for (int i = 1; i < manifest.size(); ++i) {
        // Splitting on each comma gives six fields only when no field holds a comma, which this
        // check requires of every row.
        const QStringList fields = manifest[i].split(u',');
        ASSERT_EQ(fields.size(), 6) << manifest[i].toStdString();
        ASSERT_TRUE(m_originals.contains(fields[0]));
        const QByteArray original = m_originals[fields[0]];
        // The patient field reads "张三 (20240101001)".
        EXPECT_EQ(fields[1], kName + QStringLiteral(" (") + kId + u')');
        EXPECT_TRUE(fields[2].startsWith(QStringLiteral("2024-01-1")));
        // toHex gives lowercase hexadecimal, so the manifest's hash must be lowercase too.
        EXPECT_EQ(fields[5],
                  QString::fromLatin1(QCryptographicHash::hash(original, QCryptographicHash::Sha256).toHex()));
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, fields[0]});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        // Each entry extracted with unzip -p must be byte-for-byte the original file.
        EXPECT_EQ(unzip.readAllStandardOutput(), original) << fields[0].toStdString();
    }
}

TEST_F(ExportCommands, DicomSendToAStorageScp)
{
    // A free port here, then storescp on it in this test's own namespace.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    // The port is free when probed and is closed again so storescp can listen on it.
    probe.close();
    QTemporaryDir received;
    QProcess scp;
    // +xa: it takes JPEG as a PACS does (by default storescp takes uncompressed objects only).
    scp.start(QStringLiteral("storescp"), {QStringLiteral("+xa"), QStringLiteral("-aet"), QStringLiteral("PACS"),
                                           QStringLiteral("-od"), received.path(), QString::number(port)});
    ASSERT_TRUE(scp.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    bool listening = false;
    // Polls for up to 20 seconds, each attempt waiting up to half a second, until storescp accepts
    // a connection.
    while (!listening && waited.elapsed() < 20000) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        listening = socket.waitForConnected(500);
        if (!listening)
            QThread::msleep(50);
    }
    ASSERT_TRUE(listening) << "storescp did not start listening";

    // The peer is given as AET@HOST:PORT, the form the program prints back on success.
    const QString peer = QStringLiteral("PACS@127.0.0.1:%1").arg(port);
    const SRun run = Quillmark({QStringLiteral("--dicom-send"), peer, QStringLiteral("--patient"), kId});
    // storescp is stopped only after the program has returned, so all received objects are written
    // before the files are checked.
    scp.terminate();
    scp.waitForFinished(10000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("sent to ") + peer)) << run.out.toStdString();
    // Received objects get the same checks as exported files: one valid object per photo, each
    // carrying a different original.
    CheckDicomFiles(DicomFiles(received.path()));
}

TEST_F(ExportCommands, FailuresExitWithOneLineOfReason)
{
    // A port where nothing listens.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The probed port is closed again, so sending to it finds nothing listening.
    const QString closed = QStringLiteral("PACS@127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    QTemporaryDir empty;
    struct SCase
    {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString reason;
    };
    // Exit code 2 marks argument errors and 1 marks failures while working; each case gives the
    // text that its first reason line must contain.
    const SCase cases[] = {
        {"unknown patient",
         {QStringLiteral("--export"), m_out.path(), QStringLiteral("--patient"), QStringLiteral("nobody")},
         1,
         QStringLiteral("There is no patient with the ID nobody.")},
        {"unknown format",
         {QStringLiteral("--export"), m_out.path(), QStringLiteral("--patient"), kId, QStringLiteral("--format"),
          QStringLiteral("tiff")},
         2,
         QStringLiteral("Unknown format 'tiff'")},
        {"no patient", {QStringLiteral("--export"), m_out.path()}, 2, QStringLiteral("need --patient ID")},
        {"bad PACS address",
         {QStringLiteral("--dicom-send"), QStringLiteral("PACS@host"), QStringLiteral("--patient"), kId},
         2,
         QStringLiteral("is not AET@HOST:PORT")},
        {"PACS not listening",
         {QStringLiteral("--dicom-send"), closed, QStringLiteral("--patient"), kId},
         1,
         QStringLiteral("Sending to ") + closed + QStringLiteral(" failed")},
        {"export folder is a file",
         {QStringLiteral("--export"), m_photos.value(0), QStringLiteral("--patient"), kId},
         1,
         QStringLiteral("cannot be made")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SRun run = Quillmark(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const QStringList lines = ReasonLines(run.err);
        // Standard error must hold at least one line of reason besides Qt's own note.
        ASSERT_GE(lines.size(), 1) << run.err.toStdString();
        EXPECT_TRUE(lines[0].contains(c.reason)) << lines[0].toStdString();
        // Argument errors come with the help text after the reason; all others are one line.
        if (c.exitCode == 1) {
            EXPECT_EQ(lines.size(), 1) << run.err.toStdString();
        }
    }
    // A folder that holds no data folder is never made into one.
    const SRun run = RunProgram(kQuillmark, {QStringLiteral("--export"), m_out.path(), QStringLiteral("--patient"), kId,
                                             QStringLiteral("--home"), empty.path()});
    EXPECT_EQ(run.exitCode, 1);
    // appinfo.adb must not appear in the empty folder after the failed run.
    EXPECT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("appinfo.adb"))));
}
