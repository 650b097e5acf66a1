/*
 * Stacks the workspace pages in one QStackedWidget: the four list pages, held in m_pages, and the
 * audit page. Each list page is built from CMainData's pieces, created and added in EPage order,
 * so one index names both its stack slot and its m_pages slot. SelectPage switches the stack and
 * tells the page it is shown.
 */
#include "CMainView.h"

#include "app/CMainData.h"
#include "app/CPhotoWindows.h"
#include "audit/CAuditPage.h"
#include "device/CDeviceDirView.h"
#include "device/CDeviceListView.h"
#include "patients/CAccountListView.h"
#include "patients/CPatientListView.h"
#include "widgets/CToolBarTableView.h"

#include <QStackedWidget>
#include <QVBoxLayout>

CMainView::CMainView(CMainData& data, IDeviceActions& actions, CPhotoWindows& photos, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainView"));
    m_pTabs = new QStackedWidget(this);
    m_pTabs->setObjectName(QStringLiteral("workspace"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTabs);

    CSettings& settings = data.Settings();
    m_pDeviceList = new CDeviceListView(settings, data.DevicePieces(), actions, m_pTabs);
    m_pDeviceDir = new CDeviceDirView(settings, data.DeviceNames(), data.Http(), data.Folders(), actions, m_pTabs);
    const CDialogPatient::SPieces patients{data.Database(), data.Folders(),      data.Cameras(),    data.Photos(),
                                           data.Http(),     data.TrashRecords(), data.LastAction(), &data.Audit()};
    m_pPatientList = new CPatientListView(settings, patients, m_pTabs);
    // The lambda keeps `photos` by reference, so the CPhotoWindows must outlive the patient list.
    m_pPatientList->SetPhotoContextSource([&photos] { return photos.ListContext(); });
    m_pAccountList = new CAccountListView(settings, data.Database(), m_pTabs);
    m_pAccountList->SetAudit(&data.Audit());
    // This order must match EPage: the loop adds the pages to the stack in this order, making
    // PageDevice 0 through PageAccount 3.
    m_pages = {m_pDeviceList, m_pDeviceDir, m_pPatientList, m_pAccountList};
    for (CToolBarTableView* page : m_pages) {
        page->Create();
        m_pTabs->addWidget(page);
    }
    m_pAuditPage = new CAuditPage(data.Audit(), data.Database(), m_pTabs);
    m_pTabs->addWidget(m_pAuditPage);
    m_pTabs->setCurrentIndex(PageDevice);
}

CMainView::~CMainView()
{
    // While the pages are still whole: each saves its column widths and stops its timers.
    for (CToolBarTableView* page : m_pages)
        page->Destroy();
}

void CMainView::SelectPage(int index)
{
    // The audit page is added after the list pages and lies outside m_pages, so it is switched
    // here and hears OnActivated instead.
    if (index == PageAudit && index != m_pTabs->currentIndex()) {
        m_pTabs->setCurrentIndex(index);
        m_pAuditPage->OnActivated();
        return;
    }
    // Out-of-range and already-shown indexes do nothing, so OnViewActivated comes only on a real
    // switch.
    if (index < 0 || index >= PageCount || index == m_pTabs->currentIndex())
        return;
    m_pTabs->setCurrentIndex(index);
    m_pages.at(static_cast<size_t>(index))->OnViewActivated();
}

int CMainView::CurrentPage() const
{
    return m_pTabs->currentIndex();
}

CToolBarTableView* CMainView::Page(int index) const
{
    return index >= 0 && index < PageCount ? m_pages.at(static_cast<size_t>(index)) : nullptr;
}
