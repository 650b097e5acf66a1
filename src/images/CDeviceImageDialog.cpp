#include "CDeviceImageDialog.h"

#include "CDateImageView.h"
#include "CDateTreeModel.h"
#include "CDateTreeView.h"
#include "base/CClock.h"
#include "base/CFolders.h"
#include "db/CDeviceNames.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

CDeviceImageDialog::CDeviceImageDialog(const SPieces& pieces, const CDeviceNames& names, const QString& code,
                                       const QString& photoRoot, QWidget* parent)
    : CImageBrowserDialog(pieces, parent), m_strCode(code.trimmed()), m_strRoot(photoRoot)
{
    setObjectName(QStringLiteral("CDeviceImageDialog"));
    m_strName = names.Name(m_strCode);
    setWindowTitle(DeviceTitle(m_strName, m_strCode));
    m_tree->SetPatientMode(0);

    AddCommand(CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral(":/icons/refresh.svg"));
    AddSeparator();
    AddCommand(CmdOpen, tr("Open\nOpen"), QStringLiteral(":/images/open.svg"));
    AddCommand(CmdScreenPush, tr("Screen push\nScreen push"), QStringLiteral(":/images/screen-push.svg"));
    AddCommand(CmdDelete, tr("Delete\nDelete"), QStringLiteral(":/images/delete.svg"));
    AddPhotoCommands(false);
    AddSeparator();
    AddCommand(CmdClose, tr("Close\nClose"), QStringLiteral(":/icons/close.svg"));
    UpdateCommandUi();

    // The photo service's notices, with the real path; the connection ends with the window.
    connect(&m_pieces.photos, &CPhotoNotifier::cameraPhotoChanged, this, &CDeviceImageDialog::OnImageChanged);
}

CDeviceImageDialog::~CDeviceImageDialog() = default;

QString CDeviceImageDialog::DeviceTitle(const QString& name, const QString& code)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == code)
        return code;
    return trimmed + QLatin1Char('(') + code + QLatin1Char(')');
}

void CDeviceImageDialog::SetScreenPushHandler(ScreenPushHandler handler)
{
    m_screenPush = std::move(handler);
    UpdateCommandUi();
}

bool CDeviceImageDialog::IsCommandAvailable(int id) const
{
    return id != CmdScreenPush || bool(m_screenPush);
}

void CDeviceImageDialog::OnCommand(int id)
{
    if (id == CmdScreenPush) {
        PushSelected();
        return;
    }
    CImageBrowserDialog::OnCommand(id);
}

// The one place that hands a photo to the camera's screen push.
void CDeviceImageDialog::PushSelected()
{
    const QString path = m_list->GetSelectedPath();
    if (path.isEmpty() || !m_screenPush)
        return;
    m_screenPush(this, m_strCode, path);
    Refresh();
}

void CDeviceImageDialog::Refresh()
{
    CDateTreeModel* tree = TreeModel();
    m_list->FillFromVector({});
    tree->Clear();
    m_index.clear();

    // Today always has a node, so today's uploads always have a day to land in.
    const QString today = CClock::Now().date().toString(QStringLiteral("yyyyMMdd"));
    m_index.insert(today, {});
    // Looked up at every refresh: the camera's folder may have been made again, in other capitals.
    m_list->SetFolder(CFolders::FindFolder(m_strRoot, m_strCode) + QLatin1Char('/'));
    QStringList dayKeys{today};
    const int count = CImageStore::ScanImageFolder(m_list->Folder(), m_index, QString(), dayKeys);
    CImageStore::SortDayKeys(dayKeys);

    const int top = tree->AddTop(windowTitle());
    for (const QString& day : dayKeys) {
        tree->AppendDay(top, day, day);
        auto found = m_index.find(day);
        if (found != m_index.end())
            CImageStore::SortDay(found.value());
    }
    const QModelIndex topIndex = tree->TopIndex(top);
    m_tree->expand(topIndex);
    SetTotal(count);
    // Selecting a node fills the list; thousands of thumbnails at once would only wait, so a big
    // folder opens on its newest day that has photos (today may have none yet).
    if (count < kAllDaysLimit) {
        m_tree->SelectNode(topIndex);
    } else {
        int newest = 0;
        while (newest + 1 < dayKeys.size() && m_index.value(dayKeys[newest]).isEmpty())
            ++newest;
        m_tree->SelectNode(tree->index(newest, 0, topIndex));
    }
    MarkRefreshed();
}

bool CDeviceImageDialog::AcceptsNotice(const QString& path) const
{
    if (!m_list->Folder().isEmpty())
        return CPhotoNotifier::IsInFolder(path, m_list->Folder());
    // Camera codes are case-blind, whatever the case of the path around them.
    const QString slash = QLatin1Char('/') + m_strCode + QLatin1Char('/');
    const QString backslash = QLatin1Char('\\') + m_strCode + QLatin1Char('\\');
    return path.contains(slash, Qt::CaseInsensitive) || path.contains(backslash, Qt::CaseInsensitive);
}

void CDeviceImageDialog::OnImageChanged(const QString& path, EPhotoChange change)
{
    if (!AcceptsNotice(path))
        return;
    const int serial = ++m_nLastSerial;
    m_notices.insert(serial, path);
    QMetaObject::invokeMethod(
        this, [this, serial, change] { ApplyNotice(serial, change); }, Qt::QueuedConnection);
}

void CDeviceImageDialog::ApplyNotice(int serial, EPhotoChange change)
{
    const QString path = m_notices.take(serial);
    if (m_notices.isEmpty())
        m_nLastSerial = 0;
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    const QString day = name.left(8);
    // Uploads land on days the tree lists (today always has a node); others wait for a Refresh.
    if (!m_index.contains(day))
        return;
    const bool shown = IsDayShown(day);
    if (change == EPhotoChange::Stored) {
        const QString onDisk = FindOnDisk(m_list->Folder(), name);
        if (onDisk.isEmpty())
            return;
        // A photo stored again under its name replaces its row.
        if (CImageStore::RemoveImageFile(m_index, day, name) && shown)
            m_list->RemoveRowByName(name);
        if (!CImageStore::AddImageFile(m_index, day, onDisk))
            return;
        if (shown)
            m_list->AppendImageFile(m_index.value(day).constLast());
    } else if (change == EPhotoChange::Deleted) {
        if (CImageStore::RemoveImageFile(m_index, day, name) && shown)
            m_list->RemoveRowByName(name);
    }
}

bool CDeviceImageDialog::KeepsEmptyDay(const QString& key) const
{
    // A deleted day stays listed, empty: its photos come back there when the deletion is undone.
    Q_UNUSED(key)
    return true;
}

QString CDeviceImageDialog::DayDeleteQuestion(int count, const QString& day, const QModelIndex&) const
{
    return tr("Delete %n photo(s) of camera %1 from %2?", nullptr, count).arg(DeviceTitle(m_strName, m_strCode), day);
}

QString CDeviceImageDialog::DayDeletedText(int count, const QString& day, const QModelIndex&) const
{
    return tr("%n photo(s) of camera %1 from %2 moved to the trash.", nullptr, count)
        .arg(DeviceTitle(m_strName, m_strCode), day);
}

QString CDeviceImageDialog::DayMovePrompt(int count, const QString& day, const QModelIndex&) const
{
    return tr("Move %n photo(s) of camera %1 from %2 to which patient?", nullptr, count)
        .arg(DeviceTitle(m_strName, m_strCode), day);
}

QString CDeviceImageDialog::DeleteQuestion(int count) const
{
    return tr("Delete %n photo(s) of camera %1?", nullptr, count).arg(DeviceTitle(m_strName, m_strCode));
}

QString CDeviceImageDialog::DeletedText(int count) const
{
    return tr("%n photo(s) of camera %1 moved to the trash.", nullptr, count).arg(DeviceTitle(m_strName, m_strCode));
}
