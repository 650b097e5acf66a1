/*
 * Builds the lines shown with a photo from three sources: the context's patientOf callback, the
 * taken time from CImageStore and the context's tag store. Text stacks whichever are not empty,
 * and DateText and TagsText are also used on their own for the viewer's status.
 */
#include "CPhotoCaption.h"

#include "images/CImageStore.h"

#include "teeth/CToothFindings.h"
#include "teeth/IToothTagStore.h"

#include <QFileInfo>
#include <QStringList>

QDateTime CPhotoCaption::TakenAt(const QString& path)
{
    return CImageStore::TakenAt(path);
}

QString CPhotoCaption::DateText(const QString& path)
{
    const QDateTime taken = TakenAt(path);
    // An invalid time gives an empty string, which Text and the status then leave out.
    return taken.isValid() ? taken.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QString CPhotoCaption::TagsText(const SPhotoContext& context, const QString& path)
{
    if (!context.tags)
        return {};
    const SToothTags tags = context.tags->Tags(path);
    QStringList parts;
    if (!tags.teeth.isEmpty())
        parts.append(tr("Teeth: %1").arg(CToothNotation::Join(tags.teeth, context.notation)));
    if (!tags.findings.isEmpty())
        parts.append(CToothFindings::Names(tags.findings));
    // With only one part there is no separator.
    return parts.join(QStringLiteral(" · "));
}

QString CPhotoCaption::Text(const SPhotoContext& context, const QString& path)
{
    QStringList lines;
    if (context.patientOf) {
        const QString patient = context.patientOf(path);
        if (!patient.isEmpty())
            lines.append(patient);
    }
    const QString date = DateText(path);
    if (!date.isEmpty())
        lines.append(date);
    const QString tags = TagsText(context, path);
    if (!tags.isEmpty())
        lines.append(tags);
    return lines.join(QLatin1Char('\n'));
}
