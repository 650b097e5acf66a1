#pragma once

#include "settings/CSettingsPage.h"

class CSettings;
class QButtonGroup;

// The screen-push page: the picture ratio of a pushed screen, stored at each click (Cancel keeps it).
class CTabPageScreenPush final : public CSettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTabPageScreenPush)

public:
    enum ERatio
    {
        Ratio16x9 = 0,
        Ratio5x4 = 1
    };

    // `ratio` is shown when no ratio has been stored yet.
    CTabPageScreenPush(CSettings& settings, int ratio, QWidget* parent = nullptr);
    ~CTabPageScreenPush() override;

    static QString Title();
    int GetRatio() const { return m_nRatio; }

protected:
    void OnInitPage() override;

private:
    void OnRatioClicked(int ratio);

    CSettings& m_settings;
    int m_nRatio;
    QButtonGroup* m_pRatios = nullptr;
};
