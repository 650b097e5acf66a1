#pragma once

#include <QString>

class CADODatabase;

// Binds a camera to a patient from the camera page: the camera's binding key (its stored name, or
// its code) goes to this patient and leaves every other; unbinding clears it.
class CCameraBinding
{
public:
    explicit CCameraBinding(CADODatabase& db) : m_db(db) {}

    bool Bind(const QString& code, const QString& patientId);
    bool Unbind(const QString& code);

private:
    bool ClearKey(const QString& key, const QString& keep);

    CADODatabase& m_db;
};
