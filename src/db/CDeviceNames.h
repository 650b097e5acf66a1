#pragma once

#include <QString>

#include <optional>

class CADODatabase;

// The cameras' display names and auto-connect flags (the DeviceInfo table), keyed by the camera's
// code without regard to letter case (older installations wrote codes in capitals).
class CDeviceNames
{
public:
    explicit CDeviceNames(CADODatabase& db) : m_db(&db) {}

    // False when the camera has no row (or it cannot be read); the outputs stay as they were.
    bool Get(const QString& code, QString& name, bool& autoConnect) const;
    // The stored name, or "" when there is none.
    QString Name(const QString& code) const;
    // The key patients are bound to the camera by: its stored name, or its code without one.
    QString BindingKey(const QString& code) const;
    // Whether `name` already names another camera, or is another camera's code: bindings follow
    // the name, so two cameras of one name would file into one patient.
    bool IsNameTaken(const QString& code, const QString& name) const;
    // Writes the flag, and the name when one is given; makes the row when it is missing. A new
    // name carries the camera's patient bindings along in the same transaction; a taken name is
    // refused (false).
    bool Set(const QString& code, const std::optional<QString>& name, bool autoConnect);

    // The table's name, created on first use; empty when it cannot be made.
    QString Table() const;

private:
    static QString Key(const QString& code) { return code.trimmed().toLower(); }
    // The newest row of a code.
    QString RowOfCode(const QString& table) const;

    CADODatabase* m_db;
};
