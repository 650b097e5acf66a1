#pragma once

#include <QWidget>

class CSettings;
class CTrash;
class QPushButton;
class QSpinBox;

// The trash on the system page, in one line (the page holds many sections and must fit a laptop's
// screen): how many days a deletion is kept, what it holds now, and "Empty now", which asks once.
class CTrashSettingsBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTrashSettingsBox)

public:
    CTrashSettingsBox(CSettings& settings, CTrash& trash, QWidget* parent = nullptr);

    // The stored days, the default when never set or not a positive number.
    static int Days(const CSettings& settings);
    // Stores the box's value; whether it changed.
    bool Save();
    void EmptyNow();

    QSpinBox* DaysBox() const { return m_pDays; }

private:
    void ShowContents();

    CSettings& m_settings;
    CTrash& m_trash;
    QSpinBox* m_pDays = nullptr;
    QPushButton* m_pEmpty = nullptr;
};
