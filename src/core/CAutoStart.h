#pragma once

#include <QString>

// Whether the desktop session starts the program: an XDG autostart entry on Linux, the Run key on
// Windows. The entry this copy writes starts it on its own data folder.
class CAutoStart
{
public:
    enum class EState
    {
        Off,
        // The entry starts this program on this data folder.
        ThisCopy,
        // An entry is there, written by a copy elsewhere or for another data folder.
        OtherCopy
    };

    // `dataFolder` is the folder the entry's command passes with --home.
    explicit CAutoStart(const QString& dataFolder);

    static QString EntryPath();
    EState State() const;
    bool IsOn() const { return State() != EState::Off; }
    // On writes this copy's entry over any other; off removes the entry, whoever wrote it.
    bool Set(bool on);

private:
    QString Command() const;

    QString m_home;
};
