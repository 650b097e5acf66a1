#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Notices when nobody has used the keyboard or mouse of any of the program's windows for a while.
// The limit is asked again at every check, so a changed setting applies without a restart.
class CIdleWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CIdleWatch)

public:
    // `limitMs` 0 or less: never idle.
    explicit CIdleWatch(std::function<qint64()> limitMs, QObject* parent = nullptr);
    ~CIdleWatch() override;

    // Starts watching the application's input; Stop() until the next Start().
    void Start(int checkMs = 5000);
    void Stop();
    // Counts as input (the window came back after a logoff).
    void Touch() { m_sinceInput.restart(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // Once per idle stretch; watching stops until Start() again.
    void idle();

private:
    void Check();

    std::function<qint64()> m_limitMs;
    QElapsedTimer m_sinceInput;
    QTimer m_check;
    bool m_bFiltering = false;
};
