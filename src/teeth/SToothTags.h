#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The coded findings staff can record on a photo.
enum class EFinding
{
    Caries,
    Fracture,
    Restoration,
    Gingiva,
    Plaque,
    Other,
};

// What a photo shows: the teeth (FDI numbers) and findings ticked for it, and a free note.
// Lists are kept sorted and without repeats, so two equal sets of tags compare equal.
struct SToothTags
{
    QList<int> teeth;
    QList<EFinding> findings;
    QString note;

    bool IsEmpty() const { return teeth.isEmpty() && findings.isEmpty() && note.trimmed().isEmpty(); }
    bool HasTooth(int fdi) const { return teeth.contains(fdi); }
    bool HasFinding(EFinding finding) const { return findings.contains(finding); }
    // Sorts, drops repeats and anything that is no tooth; trims the note.
    void Normalize();

    friend bool operator==(const SToothTags&, const SToothTags&) = default;
};

Q_DECLARE_METATYPE(SToothTags)
