/*
 * Turns export groups into output: DICOM files in a folder per patient, a PDF report, a ZIP
 * archive, or DICOM objects stored on a PACS. ExportTo and SendTo each clear the error and the
 * written list first, then either hand the groups to the report or archive writer or walk the plan
 * from PlanDicom, which fixes every photo's identifiers and file name before any object is built.
 * Each DICOM file is saved under a hidden ".part" name and then renamed over its final name. After
 * each item Step reports progress and checks the cancel flag, and every failure goes through Fail,
 * which keeps the message for Error and returns false.
 */
#include "CExport.h"

#include "base/CFolderName.h"
#include "export/CDicomSender.h"
#include "export/CDicomUid.h"
#include "export/CPdfReport.h"
#include "export/CReportPainter.h"
#include "export/CZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <dcmtk/dcmdata/dcfilefo.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>

namespace {
// The time a photo counts as taken: its recorded time when valid, else the file's last change
// time, so photos without a recorded time still sort and still fall into a day.
QDateTime TakenOf(const SExportPhoto& photo)
{
    return photo.dtTaken.isValid() ? photo.dtTaken : QFileInfo(photo.strPath).lastModified();
}

// Moves a finished file over its final name in one step.
bool Replace(const QString& from, const QString& to, QString& error)
{
    // The error_code overload reports failure instead of throwing, and both names go through
    // QFile::encodeName to match the local file system's encoding.
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), code);
    if (code) {
        error = CExport::tr("%1 cannot be written: %2").arg(to, QString::fromLocal8Bit(code.message().c_str()));
        // The partial file is removed on failure, so no ".part" file stays behind and the target
        // is left as the failed rename found it.
        QFile::remove(from);
        return false;
    }
    return true;
}

// Each character in the set, and each control character, becomes "_", then outer spaces and
// leading dots go, so the result is no hidden or dot name. Example: " ../A:B " gives " .._A_B ",
// trimmed ".._A_B", then "_A_B".
QString Sanitized(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    out = out.trimmed();
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out;
}
} // namespace

// A missing salt gets a fresh random one, so identifiers stay unique but differ from one CExport
// to the next; a missing report date becomes now.
CExport::CExport(const QList<SExportGroup>& groups, const SOptions& options) : m_groups(groups), m_options(options)
{
    if (m_options.uidSalt.isEmpty())
        m_options.uidSalt = CDicomUid::NewSalt();
    if (!m_options.dtReport.isValid())
        m_options.dtReport = QDateTime::currentDateTime();
}

int CExport::PhotoCount() const
{
    int count = 0;
    for (const SExportGroup& group : m_groups)
        count += int(group.photos.size());
    return count;
}

// Case-insensitive, so "DICOM", "Pdf" and "zip" all parse; any other text leaves `format`
// untouched and returns false.
bool CExport::ParseFormat(const QString& text, EFormat& format)
{
    const QString value = text.toLower();
    if (value == QLatin1String("dicom"))
        format = EFormat::Dicom;
    else if (value == QLatin1String("pdf"))
        format = EFormat::Pdf;
    else if (value == QLatin1String("zip"))
        format = EFormat::Zip;
    else
        return false;
    return true;
}

QString CExport::Extension(EFormat format)
{
    switch (format) {
    case EFormat::Pdf:
        return QStringLiteral("pdf");
    case EFormat::Zip:
        return QStringLiteral("zip");
    // Dicom, and any value not listed, gives "dcm".
    default:
        return QStringLiteral("dcm");
    }
}

QString CExport::FolderName(const SExportPatient& patient)
{
    // An ID that sanitizes to nothing, such as "..", counts as no patient and gives "photos". With
    // ID "123" and name "Jane Doe" the result is "123_Jane Doe" when CFolderName::IsSafe accepts
    // the simplified name, else "123"; the name itself is only checked, never sanitized.
    const QString id = Sanitized(patient.strId);
    if (id.isEmpty())
        return QStringLiteral("photos");
    const QString name = patient.strName.simplified();
    return CFolderName::IsSafe(name, 100) ? id + u'_' + name : id;
}

bool CExport::Fail(const QString& error)
{
    m_strError = error;
    return false;
}

// Reports progress only when a callback is set, and returns false once the cancel flag is raised,
// so callers stop after the step they just finished.
bool CExport::Step(int done, int total)
{
    if (m_progress)
        m_progress({done, total});
    return !Cancelled();
}

QList<CExport::SPlanned> CExport::PlanDicom() const
{
    QList<SPlanned> plan;
    for (int g = 0; g < m_groups.size(); ++g) {
        const SExportGroup& group = m_groups[g];
        // In time order, so instance numbers follow the day.
        QList<int> order(group.photos.size());
        std::iota(order.begin(), order.end(), 0);
        // stable_sort keeps photos with equal times in their given order, so the plan is the same
        // on every run.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return TakenOf(group.photos[a]) < TakenOf(group.photos[b]); });
        // Per group: the first time seen on each day (the study time), the running instance number
        // of each day, and the lowercase file names already used, since all of a group's files
        // share one folder.
        QHash<QString, QDateTime> dayStart;
        QHash<QString, int> dayCount;
        QSet<QString> names;
        for (int index : order) {
            const SExportPhoto& photo = group.photos[index];
            const QDateTime taken = TakenOf(photo);
            const QString day = taken.date().toString(QStringLiteral("yyyyMMdd"));
            // Photos without a patient form studies per folder (camera) and day.
            const QString owner = group.patient.IsKnown()
                                      ? QStringLiteral("patient:") + group.patient.strId
                                      : QStringLiteral("folder:") + QFileInfo(photo.strPath).absolutePath();
            if (!dayStart.contains(day))
                dayStart.insert(day, taken);
            const QFileInfo file(photo.strPath);
            SPlanned planned;
            planned.nGroup = g;
            planned.nPhoto = index;
            // Study and series UIDs depend only on salt, owner and day, so all photos of one
            // owner's day share the same two; the leading "study" or "series" part keeps the two
            // apart.
            planned.ids.strStudyUid = CDicomUid::Make(m_options.uidSalt, {QStringLiteral("study"), owner, day});
            planned.ids.strSeriesUid = CDicomUid::Make(m_options.uidSalt, {QStringLiteral("series"), owner, day});
            // The instance UID uses file name, size and change time, so exporting the same
            // unchanged file again yields the same UID, while a changed file gets a new one.
            planned.ids.strInstanceUid = CDicomUid::Make(
                m_options.uidSalt, {QStringLiteral("image"), owner, file.fileName(), QString::number(file.size()),
                                    QString::number(file.lastModified().toMSecsSinceEpoch())});
            planned.ids.dtStudy = dayStart.value(day);
            planned.ids.strStudyId = day;
            planned.ids.nSeriesNumber = 1;
            // Instance numbers restart at 1 each day: photos at 9:00 and 9:30 and one at 8:00 the
            // next day get 1, 2 and 1.
            planned.ids.nInstanceNumber = ++dayCount[day];
            QString base = file.completeBaseName();
            // Names compare case-insensitively: a second "IMG" becomes "IMG_2", a third "IMG_3",
            // since "img" and then "img_2" are already taken.
            for (int n = 2; names.contains(base.toLower()); ++n)
                base = file.completeBaseName() + QStringLiteral("_%1").arg(n);
            names.insert(base.toLower());
            planned.strFileName = base + QStringLiteral(".dcm");
            plan.append(planned);
        }
    }
    return plan;
}

bool CExport::WriteDicom(const QString& folder)
{
    const QList<SPlanned> plan = PlanDicom();
    QSet<int> madeFolders;
    for (int i = 0; i < plan.size(); ++i) {
        const SPlanned& item = plan[i];
        const SExportGroup& group = m_groups[item.nGroup];
        const QString patientFolder = QDir(folder).filePath(FolderName(group.patient));
        // Each patient folder is made once, on the group's first item, and listed in Written only
        // once.
        if (!madeFolders.contains(item.nGroup)) {
            if (!QDir().mkpath(patientFolder))
                return Fail(CExport::tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(patientFolder)));
            madeFolders.insert(item.nGroup);
            if (!m_written.contains(patientFolder))
                m_written << patientFolder;
        }
        QString error;
        std::unique_ptr<DcmFileFormat> object =
            CDicomPhotoWriter::Build(group.patient, group.photos[item.nPhoto], item.ids, error);
        if (!object)
            return Fail(error);
        const QString target = QDir(patientFolder).filePath(item.strFileName);
        // The partial name starts with a dot and ends in ".part", so an interrupted run leaves
        // nothing under the final ".dcm" name.
        const QString partial = QDir(patientFolder).filePath(u'.' + item.strFileName + QStringLiteral(".part"));
        if (!CDicomPhotoWriter::Save(*object, partial, error)) {
            QFile::remove(partial);
            return Fail(error);
        }
        if (!Replace(partial, target, error))
            return Fail(error);
        // Cancellation is checked only after a file is in place, so every file already written is
        // complete.
        if (!Step(i + 1, int(plan.size())))
            return Fail(CExport::tr("Cancelled."));
    }
    return true;
}

bool CExport::ExportTo(EFormat format, const QString& folder, const QString& name)
{
    m_strError.clear();
    m_written.clear();
    if (PhotoCount() == 0)
        return Fail(CExport::tr("There are no photos to export."));
    if (!QFileInfo(folder).isDir())
        return Fail(CExport::tr("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
    // Used for the PDF or ZIP file name, for example "123_Jane Doe.pdf" from the first group's
    // patient.
    const QString base = name.isEmpty() ? FolderName(m_groups.constFirst().patient) : name;
    if (format == EFormat::Dicom)
        return WriteDicom(folder);
    const QString target = QDir(folder).filePath(base + u'.' + Extension(format));
    // The writers get Step, so their progress and cancellation go through the same callback and
    // flag as the DICOM path.
    const auto step = [this](int done, int total) { return Step(done, total); };
    QString error;
    bool ok = false;
    if (format == EFormat::Pdf) {
        CReportPainter report(m_groups, {m_options.strPractice, m_options.dtReport, m_options.nPerPage});
        ok = CPdfReport::Write(report, target, step, error);
    } else {
        ok = CZipArchive::Write(m_groups, target, step, error);
    }
    if (!ok)
        return Fail(Cancelled() ? CExport::tr("Cancelled.") : error);
    m_written << target;
    return true;
}

bool CExport::SendTo(const CPacsPeer& peer)
{
    m_strError.clear();
    m_written.clear();
    if (PhotoCount() == 0)
        return Fail(CExport::tr("There are no photos to send."));
    CDicomSender sender(peer);
    QString error;
    if (!sender.Open(error))
        return Fail(error);
    // Planned exactly as for files, so a photo sent to the PACS carries the same UIDs as its
    // exported file; Written collects each instance UID that Store reported as stored.
    const QList<SPlanned> plan = PlanDicom();
    for (int i = 0; i < plan.size(); ++i) {
        const SPlanned& item = plan[i];
        const SExportGroup& group = m_groups[item.nGroup];
        std::unique_ptr<DcmFileFormat> object =
            CDicomPhotoWriter::Build(group.patient, group.photos[item.nPhoto], item.ids, error);
        if (!object || !sender.Store(*object->getDataset(), error))
            return Fail(error);
        m_written << item.ids.strInstanceUid;
        if (!Step(i + 1, int(plan.size())))
            return Fail(CExport::tr("Cancelled."));
    }
    sender.Close();
    return true;
}
