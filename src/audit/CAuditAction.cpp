/*
 * Maps audit actions and results to the stable keys stored in rows and to translated names for
 * display. Two constant tables hold a key and an untranslated name for each entry, indexed by the
 * enums. QT_TRANSLATE_NOOP marks each name for translation without translating it. Lookup by key
 * scans a table and falls back to the key itself.
 */
#include "CAuditAction.h"

#include <QCoreApplication>

namespace {
// One table entry: the stored key and the source text that translate turns into the shown name.
struct SEntry
{
    const char* key;
    const char* name;
};
// In the order of EAction.
constexpr SEntry kActions[CAuditAction::ActionCount] = {
    {"login", QT_TRANSLATE_NOOP("CAuditAction", "Login")},
    {"login.failed", QT_TRANSLATE_NOOP("CAuditAction", "Failed login")},
    {"logout", QT_TRANSLATE_NOOP("CAuditAction", "Logout")},
    {"logoff.auto", QT_TRANSLATE_NOOP("CAuditAction", "Automatic logoff")},
    {"patient.opened", QT_TRANSLATE_NOOP("CAuditAction", "Patient record opened")},
    {"photos.opened", QT_TRANSLATE_NOOP("CAuditAction", "Photos opened")},
    {"photo.stored", QT_TRANSLATE_NOOP("CAuditAction", "Photo stored")},
    {"photo.filed", QT_TRANSLATE_NOOP("CAuditAction", "Photo filed for patient")},
    {"photo.deleted", QT_TRANSLATE_NOOP("CAuditAction", "Photo deleted")},
    {"photo.moved", QT_TRANSLATE_NOOP("CAuditAction", "Photo moved")},
    {"photo.exported", QT_TRANSLATE_NOOP("CAuditAction", "Photo exported")},
    {"photo.printed", QT_TRANSLATE_NOOP("CAuditAction", "Photo printed")},
    {"photo.pushed", QT_TRANSLATE_NOOP("CAuditAction", "Photo pushed to a camera")},
    {"patient.added", QT_TRANSLATE_NOOP("CAuditAction", "Patient added")},
    {"patient.changed", QT_TRANSLATE_NOOP("CAuditAction", "Patient changed")},
    {"patient.deleted", QT_TRANSLATE_NOOP("CAuditAction", "Patient deleted")},
    {"binding.made", QT_TRANSLATE_NOOP("CAuditAction", "Camera bound")},
    {"binding.cleared", QT_TRANSLATE_NOOP("CAuditAction", "Camera binding cleared")},
    {"account.added", QT_TRANSLATE_NOOP("CAuditAction", "Account added")},
    {"account.changed", QT_TRANSLATE_NOOP("CAuditAction", "Account changed")},
    {"account.deleted", QT_TRANSLATE_NOOP("CAuditAction", "Account deleted")},
    {"settings.changed", QT_TRANSLATE_NOOP("CAuditAction", "Settings changed")},
    {"backup.made", QT_TRANSLATE_NOOP("CAuditAction", "Backup made")},
    {"backup.verified", QT_TRANSLATE_NOOP("CAuditAction", "Backup verified")},
    {"backup.restored", QT_TRANSLATE_NOOP("CAuditAction", "Backup restored")},
    {"audit.viewed", QT_TRANSLATE_NOOP("CAuditAction", "Audit trail viewed")},
    {"audit.exported", QT_TRANSLATE_NOOP("CAuditAction", "Audit trail exported")},
};
// Indexed by EResult: Done, Refused, Failed.
constexpr SEntry kResults[] = {
    {"done", QT_TRANSLATE_NOOP("CAuditAction", "done")},
    {"refused", QT_TRANSLATE_NOOP("CAuditAction", "refused")},
    {"failed", QT_TRANSLATE_NOOP("CAuditAction", "failed")},
};
} // namespace

QString CAuditAction::Key(EAction action)
{
    // An action outside the table, ActionCount included, gives an empty key instead of reading
    // past the end.
    return action >= 0 && action < ActionCount ? QString::fromLatin1(kActions[action].key) : QString();
}

QString CAuditAction::Key(EResult result)
{
    return QString::fromLatin1(kResults[result].key);
}

QString CAuditAction::Name(const QString& key)
{
    for (const SEntry& entry : kActions) {
        // Translation happens at each call, so the name follows the language applied at that
        // moment.
        if (key == QLatin1String(entry.key))
            return QCoreApplication::translate("CAuditAction", entry.name);
    }
    return key;
}

QString CAuditAction::ResultName(const QString& key)
{
    // The same scan over the result keys, for the row's result column.
    for (const SEntry& entry : kResults) {
        if (key == QLatin1String(entry.key))
            return QCoreApplication::translate("CAuditAction", entry.name);
    }
    return key;
}

QStringList CAuditAction::AllKeys()
{
    // Action keys in enum order; result keys are not part of the list.
    QStringList keys;
    for (const SEntry& entry : kActions)
        keys.append(QString::fromLatin1(entry.key));
    return keys;
}
