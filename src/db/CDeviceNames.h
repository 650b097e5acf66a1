#pragma once

#include <QString>

#include <optional>

class CADODatabase;

// The cameras' display names and auto-connect flags (the DeviceInfo table), keyed by the camera's
// code without regard to letter case.
class CDeviceNames
{
public:
    explicit CDeviceNames(CADODatabase& db) : m_db(&db) {}

    // False when the camera has no row (or it cannot be read); the outputs stay as they were.
    bool Get(const QString& code, QString& name, bool& autoConnect) const;
    // The stored name, or "" when there is none.
    QString Name(const QString& code) const;
    // Writes the flag, and the name when one is given; makes the row when it is missing.
    bool Set(const QString& code, const std::optional<QString>& name, bool autoConnect);

    // The table's name, created on first use; empty when it cannot be made.
    QString Table() const;

private:
    static QString Key(const QString& code) { return code.trimmed().toLower(); }

    CADODatabase* m_db;
};
