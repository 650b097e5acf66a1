#pragma once

#include <QObject>

class CSettings;
class CTrash;
class QTimer;

// Deletions older than the kept days (TrashDays on the system page) go for good: once when Start
// is called, then every hour while the program runs, with a window or without one.
class CTrashExpiry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTrashExpiry)

public:
    static constexpr int kIntervalMs = 60 * 60 * 1000;

    CTrashExpiry(CTrash& trash, const CSettings& settings, QObject* parent = nullptr);

    // The days deletions are kept: the setting, or the default when it is unset or not above 0.
    static int KeptDays(const CSettings& settings);
    // Empties what is due now and starts the timer; later calls only empty.
    void Start();
    // How many deletions went.
    int ExpireNow();
    // Tests look again sooner than every hour.
    void SetInterval(int msecs);

Q_SIGNALS:
    // A look at the trash has been made (whether or not anything went).
    void checked(int removed);

private:
    CTrash& m_trash;
    const CSettings& m_settings;
    QTimer* m_timer = nullptr;
};
