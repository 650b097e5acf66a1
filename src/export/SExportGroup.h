#pragma once

#include "export/SExportPatient.h"
#include "export/SExportPhoto.h"

#include <QList>

// The photos of one patient in an export; a selection across patients is a list of groups.
struct SExportGroup
{
    SExportPatient patient;
    QList<SExportPhoto> photos;
};
