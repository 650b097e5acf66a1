#pragma once

#include <QWidget>

#include <array>

class CMainData;
class CPhotoWindows;
class CToolBarTableView;
class IDeviceActions;
class CDeviceListView;
class CDeviceDirView;
class CPatientListView;
class CAccountListView;
class QStackedWidget;

// The workspace: the four list pages, one visible at a time, switched by the main frame.
class CMainView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainView)

public:
    enum EPage
    {
        PageDevice = 0,
        PageDevicePath = 1,
        PagePatient = 2,
        PageAccount = 3,
        PageCount = 4
    };

    // The camera pages send what leaves them to `actions`; the patient records open photos through `photos`.
    CMainView(CMainData& data, IDeviceActions& actions, CPhotoWindows& photos, QWidget* parent = nullptr);
    ~CMainView() override;

    // Shows a page; the page hears OnViewActivated each time it becomes the visible one.
    void SelectPage(int index);
    int CurrentPage() const;
    CToolBarTableView* Page(int index) const;

    CDeviceListView* GetDeviceList() const { return m_pDeviceList; }
    CDeviceDirView* GetDeviceDir() const { return m_pDeviceDir; }
    CPatientListView* GetPatientList() const { return m_pPatientList; }
    CAccountListView* GetAccountList() const { return m_pAccountList; }

private:
    CDeviceListView* m_pDeviceList = nullptr;
    CDeviceDirView* m_pDeviceDir = nullptr;
    CPatientListView* m_pPatientList = nullptr;
    CAccountListView* m_pAccountList = nullptr;
    QStackedWidget* m_pTabs = nullptr;
    std::array<CToolBarTableView*, PageCount> m_pages{};
};
