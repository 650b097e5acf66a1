#pragma once

#include <QCoreApplication>

#include "export/SExportGroup.h"

#include <QList>
#include <QString>

#include <functional>

// A ZIP of the photos in their original bytes (stored, not compressed: JPEG does not shrink) and a
// manifest.csv: file, patient, date, camera, teeth, SHA-256. The archive is written beside the
// target and renamed over it when complete (libzip's own commit).
class CZipArchive
{
    Q_DECLARE_TR_FUNCTIONS(CZipArchive)

public:
    // Called as the work advances (0..total); false from it cancels.
    using StepFn = std::function<bool(int done, int total)>;

    static bool Write(const QList<SExportGroup>& groups, const QString& path, const StepFn& step, QString& error);
    // One CSV field: quoted when it holds a comma, quote or line break; text a spreadsheet would
    // run as a formula (=, +, -, @ first) gets a leading apostrophe.
    static QString CsvField(const QString& text);
    static QString ManifestHeader();
};
