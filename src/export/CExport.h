#pragma once

#include <QCoreApplication>

#include "export/CDicomPhotoWriter.h"
#include "export/CPacsPeer.h"
#include "export/SExportGroup.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Photos out of the program, without any window: DICOM files (a folder per patient), a PDF report,
// a ZIP with its manifest, or DICOM objects sent to a PACS. Progress is reported through a
// callback and a flag cancels between steps; nothing half written is ever left under a final name.
class CExport
{
    Q_DECLARE_TR_FUNCTIONS(CExport)

public:
    enum class EFormat
    {
        Dicom,
        Pdf,
        Zip
    };
    struct SOptions
    {
        // The report's practice name, photos per page and date.
        QString strPractice;
        int nPerPage = 4;
        QDateTime dtReport;
        // The installation's secret behind its DICOM identifiers.
        QByteArray uidSalt;
    };
    struct SProgress
    {
        int nDone = 0;
        int nTotal = 0;
    };
    using ProgressFn = std::function<void(const SProgress&)>;

    CExport(const QList<SExportGroup>& groups, const SOptions& options);

    void SetProgress(ProgressFn progress) { m_progress = std::move(progress); }
    void SetCancel(const std::atomic_bool* cancel) { m_pCancel = cancel; }

    // Writes into the existing folder `folder`: DICOM into "<name>/" (one folder per patient), a
    // report "<name>.pdf" or an archive "<name>.zip", where <name> is FolderName of the first
    // patient, or `name` when given.
    bool ExportTo(EFormat format, const QString& folder, const QString& name = QString());
    // C-STORE of every photo as a DICOM object over one association.
    bool SendTo(const CPacsPeer& peer);

    QString Error() const { return m_strError; }
    // The files and folders made by the last ExportTo, or the objects sent by SendTo.
    QStringList Written() const { return m_written; }
    int PhotoCount() const;

    static bool ParseFormat(const QString& text, EFormat& format);
    static QString Extension(EFormat format);
    // A patient's name for files and folders: "<ID>_<Name>", "<ID>" when the name cannot be part
    // of a file name, "photos" without a patient. Characters no file name may hold become "_".
    static QString FolderName(const SExportPatient& patient);

    // The DICOM identifiers of every photo, in group order: a study and a series per patient and
    // day, instances numbered by time within the day.
    struct SPlanned
    {
        int nGroup = 0;
        int nPhoto = 0;
        CDicomPhotoWriter::SIds ids;
        QString strFileName;
    };
    QList<SPlanned> PlanDicom() const;

private:
    bool Fail(const QString& error);
    bool Cancelled() const { return m_pCancel && m_pCancel->load(); }
    bool Step(int done, int total);
    bool WriteDicom(const QString& folder);

    QList<SExportGroup> m_groups;
    SOptions m_options;
    ProgressFn m_progress;
    const std::atomic_bool* m_pCancel = nullptr;
    QString m_strError;
    QStringList m_written;
};
