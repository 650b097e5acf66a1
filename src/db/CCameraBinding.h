#pragma once

#include <QString>

#include <optional>

class CADODatabase;

// Binds a camera to a patient from the camera page: the camera's binding key (its stored name, or
// its code) goes to this patient and leaves every other; unbinding clears it. Each change runs in
// one transaction that holds the key, so two PCs binding one camera at once take turns, and the
// second sees what the first did.
class CCameraBinding
{
public:
    enum class EResult
    {
        Bound,
        // Another patient than the one the caller saw holds the camera: nothing changed.
        Held,
        Failed
    };
    // The patient that held the camera when a binding was refused.
    struct SHolder
    {
        QString id;
        QString name;
    };

    explicit CCameraBinding(CADODatabase& db) : m_db(db) {}

    // Binds camera `code` to patient `patientId` unless, once the camera's key is held, a patient
    // other than `seen` (the holder the user was shown; empty when the camera was free) holds it:
    // then nothing changes and `holder` names that patient. Without `seen`, whoever holds the
    // camera lets go (a replacement the user asked for).
    EResult Bind(const QString& code, const QString& patientId, const std::optional<QString>& seen,
                 SHolder* holder = nullptr);
    bool Bind(const QString& code, const QString& patientId)
    {
        return Bind(code, patientId, std::nullopt) == EResult::Bound;
    }
    bool Unbind(const QString& code);
    // The name a change of binding key `key` holds while it runs (CADODatabase::BeginHolding).
    static QString HoldName(const QString& key);

private:
    bool ClearKey(const QString& key, const QString& keep);

    CADODatabase& m_db;
};
