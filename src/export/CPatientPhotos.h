#pragma once

#include <QCoreApplication>

#include "export/SExportGroup.h"

#include <QDateTime>
#include <QString>

class CADODatabase;
class CTablePatient;

// A patient and the photos of the patient's record, as the export takes them.
class CPatientPhotos
{
    Q_DECLARE_TR_FUNCTIONS(CPatientPhotos)

public:
    // `patientRoot` is the data folder's Patient folder, `photoRoot` the cameras' photo root (for
    // the camera a photo came from). False with `error` set when there is no such patient.
    static bool Load(CADODatabase& db, const QString& patientRoot, const QString& photoRoot, const QString& id,
                     SExportGroup& group, QString& error);
    static SExportPatient Patient(const CTablePatient& record);
    // The photo at `path` with its time (from a name that starts yyyyMMdd_HHmmss, else the file's
    // last change) and camera (the name of the camera folder under `photoRoot` that holds a file
    // of that name, or its code).
    static SExportPhoto Photo(CADODatabase& db, const QString& path, const QString& photoRoot);
    static QDateTime TakenFromName(const QString& fileName);
};
