#pragma once

#include "viewer/SPhotoContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// The lines written over a photo in the compare window and the viewer's status: the patient, when
// the photo was taken, its teeth and findings.
class CPhotoCaption
{
    Q_DECLARE_TR_FUNCTIONS(CPhotoCaption)

public:
    // When the photo was taken: from its name when it starts with "yyyyMMddhhmmss" (or "yyyyMMdd"),
    // as the cameras name their photos, otherwise the file's last write.
    static QDateTime TakenAt(const QString& path);
    // "2024-01-31 10:15".
    static QString DateText(const QString& path);
    // "Teeth: 16, 17 · Caries"; empty when the photo has no tags (or there is no tag store).
    static QString TagsText(const SPhotoContext& context, const QString& path);
    // Patient, date and tags, one per line, leaving out the empty ones.
    static QString Text(const SPhotoContext& context, const QString& path);
};
