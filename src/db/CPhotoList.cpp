/*
 * Holds a patient's photo names as a list read from and written back to the comma-terminated
 * stored form, with lookups that ignore letter case.
 */
#include "CPhotoList.h"

CPhotoList::CPhotoList(const QString& stored)
{
    for (const QStringView name : QStringView(stored).split(QLatin1Char(','))) {
        // The closing comma leaves an empty last element: "a.jpg,b.jpg," gives two names, while
        // "a.jpg,,c.jpg" stops after a.jpg.
        if (name.isEmpty())
            break;
        m_names.append(name.toString());
    }
}

QString CPhotoList::ToString() const
{
    QString text;
    for (const QString& name : m_names)
        text += name + QLatin1Char(',');
    return text;
}

bool CPhotoList::Contains(const QString& name) const
{
    return m_names.contains(name, Qt::CaseInsensitive);
}

bool CPhotoList::Add(const QString& name)
{
    // A comma inside a name would split it in two when read back.
    if (name.isEmpty() || name.contains(QLatin1Char(',')) || Contains(name))
        return false;
    m_names.append(name);
    return true;
}

bool CPhotoList::Remove(const QString& name)
{
    // removeIf returns how many entries went, so "A.JPG" removes "a.jpg".
    return m_names.removeIf([&](const QString& listed) { return listed.compare(name, Qt::CaseInsensitive) == 0; }) > 0;
}
