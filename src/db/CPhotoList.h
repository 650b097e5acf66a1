#pragma once

#include <QString>
#include <QStringList>

// A patient's photo list as the MedicalImage column keeps it: file names, each followed by a
// comma. The list ends at its first empty element (nothing ever read what follows one). Names
// compare without regard to letter case: the patient's folder may lie on a case-blind file system,
// where two such names are one file.
class CPhotoList
{
public:
    CPhotoList() = default;
    explicit CPhotoList(const QString& stored);

    // The stored form: every name followed by a comma; empty for no photo.
    QString ToString() const;
    const QStringList& Names() const { return m_names; }
    bool IsEmpty() const { return m_names.isEmpty(); }
    qsizetype Size() const { return m_names.size(); }
    QStringList::const_iterator begin() const { return m_names.cbegin(); }
    QStringList::const_iterator end() const { return m_names.cend(); }

    bool Contains(const QString& name) const;
    // Adds `name` at the end; false (and nothing added) when it is empty or listed already.
    bool Add(const QString& name);
    // Removes every entry naming `name`; false when there was none.
    bool Remove(const QString& name);

private:
    QStringList m_names;
};
