#pragma once

#include "teeth/SToothTags.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Where the tooth tags of photos are kept, by photo path. Windows and lists get one of these and
// know nothing of how it stores them.
class IToothTagStore
{
public:
    virtual ~IToothTagStore() = default;

    // The tags of one photo; empty tags when it has none.
    virtual SToothTags Tags(const QString& path) const = 0;
    // The tags of many photos at once, for lists; photos without tags are left out.
    virtual QHash<QString, SToothTags> TagsOf(const QStringList& paths) const = 0;
    // Replaces a photo's tags (empty tags remove them); false when they could not be stored.
    virtual bool SetTags(const QString& path, const SToothTags& tags) = 0;
    // The program moved or renamed a photo: its tags go with it (replacing any at `to`).
    virtual bool PhotoPathChanged(const QString& from, const QString& to) = 0;
    // The program moved a whole folder of photos (a patient renamed): their tags go with them.
    virtual bool FolderMoved(const QString& from, const QString& to) = 0;
    // The program deleted a photo: its tags go too.
    virtual bool PhotoRemoved(const QString& path) = 0;
    // The photos tagged with tooth `fdi` (any tooth when 0) and `finding` (any when none).
    virtual QStringList PhotosWith(int fdi, std::optional<EFinding> finding) const = 0;
};
