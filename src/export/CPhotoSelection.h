#pragma once

#include <QCoreApplication>

#include "export/SExportGroup.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CADODatabase;

// Photos chosen anywhere in the window (a browser, a record's strip, the viewer, compare) as the
// export takes them: grouped by the patient whose folder holds them, with time, camera and teeth.
class CPhotoSelection
{
    Q_DECLARE_TR_FUNCTIONS(CPhotoSelection)

public:
    // The FDI teeth tagged on each of these photos; photos without teeth may be left out.
    using TeethFn = std::function<QHash<QString, QList<int>>(const QStringList& paths)>;
    struct SPieces
    {
        CADODatabase& db;
        // The data folder's Patient folder and the cameras' photo root.
        QString patientRoot;
        QString photoRoot;
        // Where tooth tags are read; none leaves the photos without teeth.
        TeethFn teethOf;
    };

    explicit CPhotoSelection(const SPieces& pieces) : m_pieces(pieces) {}

    // One group per patient in the order the photos come; photos outside any patient's folder
    // form a group without a patient. With `patientId`, every photo is that patient's (a record
    // whose new photos are not filed yet).
    QList<SExportGroup> Groups(const QStringList& paths, const QString& patientId = QString()) const;
    // Every photo of each patient; false with `error` at the first ID that is not a patient.
    bool Patients(const QStringList& ids, QList<SExportGroup>& groups, QString& error) const;

private:
    void AddTeeth(SExportGroup& group) const;

    SPieces m_pieces;
};
