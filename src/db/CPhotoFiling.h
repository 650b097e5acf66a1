#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class CADODatabase;

// Which patients list a photo: the patients whose photo list names a file, and every name any
// patient lists (for the photos a camera took that were filed to nobody).
class CPhotoFiling
{
public:
    explicit CPhotoFiling(CADODatabase& db) : m_db(db) {}

    // The IDs of the patients whose list names `fileName` (compared without regard to case).
    QStringList PatientsListing(const QString& fileName) const;
    // Every name listed by any patient, lower-cased.
    QSet<QString> AllListedNames() const;

private:
    CADODatabase& m_db;
};
