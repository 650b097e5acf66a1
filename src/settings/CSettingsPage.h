#pragma once

#include <QWidget>

// A page of the settings sheet. Like a property page it sets itself up when it is first shown, and
// only a page that has been shown takes part in the sheet's OK.
class CSettingsPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSettingsPage)

public:
    explicit CSettingsPage(QWidget* parent = nullptr);
    ~CSettingsPage() override;

    bool WasShown() const { return m_bShown; }
    // The sheet's OK for this page; returns whether the user asked for a restart.
    virtual bool OnOK() { return false; }

protected:
    // Reads the page's values into its controls, once, before it first appears.
    virtual void OnInitPage() {}
    void showEvent(QShowEvent* event) override;

private:
    bool m_bShown = false;
};
