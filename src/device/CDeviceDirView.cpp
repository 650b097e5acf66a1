/*
 * Shows a toolbar table page with one row for each camera folder under the HTTP root. Refresh
 * scans those folders and names each row from CDeviceNames, falling back to the folder name. Cells
 * in the Browse and Directory columns act as buttons, and their clicks, like the tool commands, go
 * through IDeviceActions or ShowFolder. The list loads once, through a posted refresh, on the
 * first activation.
 */
#include "CDeviceDirView.h"

#include "core/CDataFolder.h"
#include "core/CHttpState.h"
#include "db/CDeviceNames.h"
#include "device/IDeviceActions.h"
#include "widgets/CMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

CDeviceDirView::CDeviceDirView(CSettings& settings, const CDeviceNames& names, const CHttpState& http,
                               const CDataFolder& folders, IDeviceActions& actions, QWidget* parent)
    : CToolBarTableView(settings, parent), m_names(names), m_http(http), m_folders(folders), m_actions(actions)
{
    setObjectName(QStringLiteral("CDeviceDirView"));
}

void CDeviceDirView::OnViewActivated()
{
    // The list fills itself the first time the page is shown.
    if (m_bLoaded)
        return;
    // The flag is set before posting, so activating the page again does not queue another load.
    m_bLoaded = true;
    PostCommand(CmdRefresh);
}

SListPage CDeviceDirView::Page() const
{
    SListPage page;
    page.viewName = QStringLiteral("CDevicePathView");
    page.tools = {
        {CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral("refresh")},
        SListPage::Separator(),
        {CmdExit, tr("Logout\nExit"), QStringLiteral("exit")},
        SListPage::Separator(),
        {CmdPatientPhoto, tr("Patient photo\nPatient photo"), QStringLiteral("patient-photos")},
        SListPage::Separator(),
        {CmdPatientCatalog, tr("Patient catalog\nPatient catalog"), QStringLiteral("patient-folder")},
    };
    page.rowHeight = 33;
    page.highDpiRowHeight = 45;
    page.autoColumnSizing = false;
    // The last two columns show fixed text and become buttons through GetItemKind.
    page.columns = {
        {tr("ID"), ItemFolder, 120, 180, 0, 0},
        {tr("Name"), ItemName, 120, 180, 0, 0},
        {tr("Browse photos"), ItemBrowse, 100, 120, 1, 0},
        {tr("Directory"), ItemDirectory, 100, 120, 1, 0},
    };
    page.closeCommand = CmdExit;
    return page;
}

bool CDeviceDirView::OnToolCommand(int id)
{
    switch (id) {
    case CmdRefresh:
        // The page rebuilds its own list first, then tells listeners. Ids not handled here,
        // CmdExit among them, go to the base class.
        Refresh();
        Q_EMIT refreshRequested();
        return true;
    case CmdPatientPhoto:
        m_actions.BrowsePatients(this);
        return true;
    case CmdPatientCatalog:
        ShowFolder(m_folders.Patient());
        return true;
    default:
        return CToolBarTableView::OnToolCommand(id);
    }
}

void CDeviceDirView::Refresh()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<SRow> rows;
    const QString root = m_http.Root();
    // With no HTTP root configured, the list ends up empty.
    if (!root.isEmpty()) {
        // Folders only, in the order the file system lists them; plain files are not cameras.
        const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& folder : folders) {
            QString name;
            bool autoConnect = false;
            // A folder with no stored name shows the folder name itself.
            if (!m_names.Get(folder, name, autoConnect))
                name = folder;
            rows.append({folder, name});
        }
    }
    // m_rows changes inside the remove and insert callbacks, so the model sees the rows change
    // while it is being notified. Before a model exists, a plain assignment is enough.
    if (GetModel()) {
        RemoveRows(0, GetRowCount(), [this] { m_rows.clear(); });
        InsertRows(0, static_cast<int>(rows.size()), [this, &rows] { m_rows = rows; });
    } else {
        m_rows = rows;
    }
    RedrawReport();
    // Nothing returns between setting and restoring the wait cursor, so the two calls always pair
    // up.
    QApplication::restoreOverrideCursor();
}

QString CDeviceDirView::GetItemText(int row, int item) const
{
    // Rows out of range give empty text instead of reading past m_rows.
    if (row < 0 || row >= m_rows.size())
        return QString();
    switch (item) {
    case ItemFolder:
        return m_rows.at(row).folder;
    case ItemName:
        return m_rows.at(row).name;
    case ItemBrowse:
        return tr("Browse photos");
    case ItemDirectory:
        return tr("Directory");
    default:
        return QString();
    }
}

CToolBarTableView::EItemKind CDeviceDirView::GetItemKind(int, int item) const
{
    return item == ItemBrowse || item == ItemDirectory ? ItemButton : ItemText;
}

void CDeviceDirView::ShowFolder(const QString& path)
{
    // When no file manager opens the folder, the user sees its path in the platform's own
    // separators.
    if (!m_actions.OpenFolder(path))
        CMessageBox::Information(
            this, tr("No file manager on this desktop can show the folder %1.").arg(QDir::toNativeSeparators(path)));
}

void CDeviceDirView::OnItemButtonClick(int row, int item)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The folder is copied by value, so the deferred lambda does not depend on m_rows, which a
    // refresh may replace before the timer fires.
    const QString folder = m_rows.at(row).folder;
    if (item == ItemDirectory) {
        ShowFolder(m_http.DeviceFolder(folder));
    } else if (item == ItemBrowse) {
        // After the list has finished handling the click.
        QTimer::singleShot(0, this, [this, folder] { m_actions.BrowseCamera(folder, this); });
    }
}
