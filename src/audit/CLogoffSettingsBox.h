#pragma once

#include <QGroupBox>

class CSettings;
class QSpinBox;

// The idle minutes after which the window logs off by itself (0 never), on the settings' system page.
class CLogoffSettingsBox final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLogoffSettingsBox)

public:
    static constexpr int kDefaultMinutes = 15;

    explicit CLogoffSettingsBox(CSettings& settings, QWidget* parent = nullptr);

    // The stored minutes, the default when never set.
    static int Minutes(const CSettings& settings);
    // Stores the box's value; whether it changed.
    bool Save();

    QSpinBox* MinutesBox() const { return m_pMinutes; }

private:
    CSettings& m_settings;
    QSpinBox* m_pMinutes = nullptr;
};
