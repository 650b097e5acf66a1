#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// The photos cameras took in the last days that no patient lists: every camera folder under the
// photo root, photos named by their day as the store names them, newest first.
class CUnfiledPhotos
{
public:
    struct SPhoto
    {
        QString path;
        QString camera;
        QString name;
    };

    // `listed` holds the names patients list, lower-cased; `days` counts today.
    static QList<SPhoto> Find(const QString& photoRoot, const QSet<QString>& listed, const QDate& today, int days);
};
