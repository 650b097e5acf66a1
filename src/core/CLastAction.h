#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The last move or delete made in the windows, which Ctrl+Z and the notices' Undo take back. There
// is one for the program, so the key takes back whatever was done last, wherever it was done.
class CLastAction final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLastAction)

public:
    explicit CLastAction(QObject* parent = nullptr) : QObject(parent) {}

    // Remembers what `undo` takes back, described by `text` ("3 photos moved to Wang Wei (...)"),
    // in place of the action before; returns its number.
    int Set(const QString& text, std::function<bool()> undo);
    bool CanUndo() const { return bool(m_undo); }
    QString Text() const { return m_text; }
    // The number of the action Undo would take back; 0 when none.
    int Current() const { return m_undo ? m_serial : 0; }
    // Takes back the last action and forgets it; false when there is none or not all came back.
    bool Undo();
    // Forgets action `serial` when it is still the last one (it was taken back another way).
    void Forget(int serial);

Q_SIGNALS:
    void changed();

private:
    QString m_text;
    std::function<bool()> m_undo;
    int m_serial = 0;
};
