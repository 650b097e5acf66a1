/*
 * Exports or sends one patient's photos from the command line and returns an exit code. The peer
 * address and the format are checked first, and either failing gives code 2. The data folder must
 * already hold its database file; it is then opened, its language applied, and the patient's
 * photos loaded into one export group. With --dicom-send the group goes to the PACS peer;
 * otherwise it is written as files into the --export folder.
 */
#include "CExportCommand.h"

#include "app/CCommandLine.h"
#include "app/CHeadlessRunner.h"
#include "app/CMainData.h"
#include "export/CExport.h"
#include "export/CExportSettings.h"
#include "export/CPatientPhotos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {
int Fail(const QString& reason, int code = 1)
{
    // One line: the reason's own line breaks would make it several.
    QString line = reason.simplified();
    // Because of simplified, a reason such as "a\nb" prints as "a b".
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    return code;
}
} // namespace

int CExportCommand::Run(const CCommandLine& options)
{
    CPacsPeer peer;
    QString error;
    // The peer is parsed before anything is opened, so a bad address exits with 2 without touching
    // the data folder.
    if (!options.m_strDicomSend.isEmpty() && !CPacsPeer::Parse(options.m_strDicomSend, peer, error))
        return Fail(error, 2);
    CExport::EFormat format = CExport::EFormat::Dicom;
    // The format is checked even for a send, which does not use it.
    if (!CExport::ParseFormat(options.m_strFormat, format))
        return Fail(CExportCommand::tr("Unknown format '%1': use dicom, pdf or zip.").arg(options.m_strFormat), 2);

    const QString folder = CDataFolder::Resolve(options.m_strHome);
    // An export reads an existing data folder; it never makes an empty one where there was none.
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("appinfo.adb"))))
        return Fail(CExportCommand::tr("There is no Quillmark database in %1.").arg(QDir::toNativeSeparators(folder)));
    CMainData data(folder);
    if (!data.OpenDatabase())
        return Fail(CExportCommand::tr("The database in %1 cannot be opened: %2")
                        .arg(QDir::toNativeSeparators(folder), data.GetOpenError()));
    // An explicit --lang wins; otherwise the folder's Language setting is used, with -1 when
    // unset.
    data.Language().Apply(CUiLanguage::FromValue(
        options.m_nLanguage >= 0 ? options.m_nLanguage : data.Settings().GetInt(EParam::Language, -1)));

    // Photos are read from the configured HTTP path, or from the images folder when none is set.
    const QString photoRoot =
        QDir::cleanPath(QDir::fromNativeSeparators(data.Settings().Get(EParam::HttpPath, data.Folders().Images())));
    SExportGroup group;
    if (!CPatientPhotos::Load(data.Database(), data.Folders().Patient(), photoRoot, options.m_strPatient, group, error))
        return Fail(error);
    CExportSettings settings(data.Settings());
    CExport::SOptions exportOptions;
    exportOptions.strPractice = settings.Practice();
    exportOptions.uidSalt = settings.UidSalt();
    CExport job({group}, exportOptions);

    if (!options.m_strDicomSend.isEmpty()) {
        // The AE title the peer sees is our own, taken from the export settings rather than from
        // the argument.
        peer.strOurAeTitle = settings.Pacs().strOurAeTitle;
        if (!job.SendTo(peer))
            return Fail(CExportCommand::tr("Sending to %1 failed: %2").arg(peer.Describe(), job.Error()));
        CHeadlessRunner::Line(CExportCommand::tr("%n photo(s) of patient %1 sent to %2.", nullptr, job.PhotoCount())
                                  .arg(group.patient.strId, peer.Describe()));
        return 0;
    }
    const QString target = QDir(options.m_strExport).absolutePath();
    // A relative path resolves against the current directory. mkpath also succeeds when the folder
    // already exists.
    if (!QDir().mkpath(target))
        return Fail(CExportCommand::tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(target)));
    if (!job.ExportTo(format, target))
        return Fail(CExportCommand::tr("Export failed: %1").arg(job.Error()));
    CHeadlessRunner::Line(CExportCommand::tr("%n photo(s) of patient %1 exported to %2.", nullptr, job.PhotoCount())
                              .arg(group.patient.strId, QDir::toNativeSeparators(job.Written().value(0))));
    return 0;
}
