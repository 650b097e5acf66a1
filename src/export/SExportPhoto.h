#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One photo to export: its file and what the labels, the manifest and the DICOM object say of it.
struct SExportPhoto
{
    QString strPath;
    // When it was taken (local time); invalid when not known.
    QDateTime dtTaken;
    // The camera's shown name, or its code; empty when not known.
    QString strCamera;
    // FDI (ISO 3950) tooth numbers tagged on the photo, e.g. 11, 36, 85.
    QList<int> teeth;
};
