#include "CPatientImageDialog.h"

#include "CDateImageView.h"
#include "CDateTreeModel.h"
#include "CDateTreeView.h"
#include "db/CTablePatient.h"
#include "widgets/CMessageBox.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeData>

CPatientImageDialog::CPatientImageDialog(const SPieces& pieces, const QString& patientRoot, QWidget* parent)
    : CImageBrowserDialog(pieces, parent), m_strPatientRoot(patientRoot)
{
    setObjectName(QStringLiteral("CPatientImageDialog"));
    setWindowTitle(tr("Patient photo\nPatient photo").section(QLatin1Char('\n'), 0, 0));
    m_tree->SetPatientMode(1);
    TreeModel()->SetIcons(QIcon(QStringLiteral(":/images/patient-node.svg")),
                          QIcon(QStringLiteral(":/images/day.svg")));

    AddCommand(CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral(":/icons/refresh.svg"));
    AddSeparator();
    AddCommand(CmdOpen, tr("Open\nOpen"), QStringLiteral(":/images/open.svg"));
    AddCommand(CmdDelete, tr("Delete\nDelete"), QStringLiteral(":/images/delete.svg"));
    AddSeparator();
    AddCommand(CmdClose, tr("Close\nClose"), QStringLiteral(":/icons/close.svg"));
    AddCommand(CmdFind, tr("Find\nFind"), QStringLiteral(":/icons/find.svg"));
    UpdateCommandUi();

    // The photo service's notices, with the real path; the connection ends with the window.
    connect(&m_pieces.photos, &CPhotoNotifier::patientPhotoChanged, this,
            [this](const QString& path, const QString& id, EPhotoChange change) {
                OnImageChanged(path, id, QString(), change);
            });
}

CPatientImageDialog::~CPatientImageDialog() = default;

void CPatientImageDialog::SetFindHandler(FindHandler handler)
{
    m_find = std::move(handler);
    UpdateCommandUi();
}

void CPatientImageDialog::SetAddFilesHandler(AddFilesHandler handler)
{
    m_addFiles = std::move(handler);
    setAcceptDrops(bool(m_addFiles));
}

bool CPatientImageDialog::IsCommandAvailable(int id) const
{
    return id != CmdFind || bool(m_find);
}

void CPatientImageDialog::OnCommand(int id)
{
    if (id == CmdFind) {
        // The one place that asks the patient query for a condition.
        if (!m_find)
            return;
        if (const std::optional<CSqlCondition> where = m_find(this))
            RefreshPatients(where);
        return;
    }
    CImageBrowserDialog::OnCommand(id);
}

void CPatientImageDialog::Refresh()
{
    if (m_bFirstRefresh) {
        m_bFirstRefresh = false;
        RefreshPatients(m_initialWhere);
        return;
    }
    RefreshPatients(std::nullopt);
}

QString CPatientImageDialog::FolderOfLabel(const QString& label) const
{
    const QString folder = m_folders.value(label);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}

QString CPatientImageDialog::NameOfLabel(const QString& label)
{
    const qsizetype dash = label.indexOf(QLatin1Char('-'));
    return dash < 0 ? label : label.mid(dash + 1);
}

void CPatientImageDialog::RefreshPatients(const std::optional<CSqlCondition>& where)
{
    // A Refresh asked for while one runs is dropped.
    if (m_bRebuilding)
        return;
    m_bRebuilding = true;
    CDateTreeModel* tree = TreeModel();
    m_list->FillFromVector({});
    tree->Clear();
    m_index.clear();
    m_labels.clear();
    m_folders.clear();

    CTablePatient patients(m_pieces.db);
    if (!patients.ListIdNames(where, m_labels))
        m_labels.clear();
    int total = 0;
    for (const QString& label : std::as_const(m_labels)) {
        const qsizetype dash = label.indexOf(QLatin1Char('-'));
        const QString id = dash < 0 ? label : label.left(dash);
        // The stored folder may differ from the name (a second patient of that name).
        CTablePatient record(m_pieces.db);
        if (record.Load(id))
            m_folders.insert(label, record.GetFolder(m_strPatientRoot));
        const QString folder = FolderOfLabel(label);
        QStringList dayKeys;
        if (!folder.isEmpty())
            total += CImageStore::ScanImageFolder(folder, m_index, id + QLatin1Char('-'), dayKeys);
        CImageStore::SortDayKeys(dayKeys);
        const int top = tree->AddTop(label);
        for (const QString& day : std::as_const(dayKeys)) {
            const QString key = id + QLatin1Char('-') + day;
            tree->AppendDay(top, day, key);
            auto found = m_index.find(key);
            if (found != m_index.end())
                CImageStore::SortDay(found.value());
        }
        m_tree->expand(tree->TopIndex(top));
    }
    SetTotal(total);
    // The list then reports the rows of the first patient.
    if (tree->TopCount() > 0)
        m_tree->SelectNode(tree->TopIndex(0));
    else
        ShowPatientOf(QModelIndex());
    m_bRebuilding = false;
    MarkRefreshed();
}

void CPatientImageDialog::OnNodeSelected(const QModelIndex& node)
{
    ShowPatientOf(node);
}

void CPatientImageDialog::ShowPatientOf(const QModelIndex& node)
{
    const QString label = TreeModel()->TopLabel(node);
    m_list->SetPatientLabel(label);
    m_list->SetFolder(label.isEmpty() ? QString() : FolderOfLabel(label));
    ShowNode(node);
}

QString CPatientImageDialog::DeleteKeyPrefix() const
{
    const QString label = m_list->PatientLabel();
    const qsizetype dash = label.indexOf(QLatin1Char('-'));
    return (dash < 0 ? label : label.left(dash)) + QLatin1Char('-');
}

int CPatientImageDialog::FindLabel(const QString& id, const QString& name) const
{
    for (int row = 0; row < m_labels.size(); ++row) {
        const QString& label = m_labels[row];
        if (label.section(QLatin1Char('-'), 0, 0).compare(id, Qt::CaseInsensitive) != 0)
            continue;
        if (name.isEmpty() || NameOfLabel(label).compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void CPatientImageDialog::OnImageChanged(const QString& path, const QString& id, const QString& name,
                                         EPhotoChange change)
{
    // Only patients listed here (by ID; by name too when the notice names one, compared without
    // regard to case since notices may come lower-cased).
    if (FindLabel(id, name) < 0)
        return;
    const int serial = ++m_nLastSerial;
    m_notices.insert(serial, {path, id, name});
    QMetaObject::invokeMethod(
        this, [this, serial, change] { ApplyNotice(serial, change); }, Qt::QueuedConnection);
}

void CPatientImageDialog::ApplyNotice(int serial, EPhotoChange change)
{
    const SNotice notice = m_notices.take(serial);
    if (m_notices.isEmpty())
        m_nLastSerial = 0;
    if (notice.path.isEmpty())
        return;
    // The patient's node by ID: two patients may share a name. One not listed (after a Find, say)
    // is left alone.
    const int found = FindLabel(notice.id, notice.name);
    if (found < 0)
        return;
    const QString label = m_labels[found];
    const QString folder = FolderOfLabel(label);
    if (folder.isEmpty())
        return;
    const int top = TreeModel()->FindTop(label);
    if (top < 0)
        return;
    const QString id = label.section(QLatin1Char('-'), 0, 0);
    const QString fileName = QFileInfo(notice.path).fileName();
    const QString day = fileName.left(8);
    const QString key = id + QLatin1Char('-') + day;
    if (!m_index.contains(key)) {
        m_index.insert(key, {});
        TreeModel()->AppendDay(top, day, key);
        m_tree->expand(TreeModel()->TopIndex(top));
    }
    const bool shown = IsDayShown(key);
    if (change == EPhotoChange::Stored) {
        const QString onDisk = FindOnDisk(folder, fileName);
        if (onDisk.isEmpty())
            return;
        if (CImageStore::RemoveImageFile(m_index, key, fileName) && shown)
            m_list->RemoveRowByName(fileName);
        if (!CImageStore::AddImageFile(m_index, key, onDisk))
            return;
        if (shown)
            m_list->AppendImageFile(m_index.value(key).constLast());
    } else if (change == EPhotoChange::Deleted) {
        if (CImageStore::RemoveImageFile(m_index, key, fileName) && shown)
            m_list->RemoveRowByName(fileName);
    }
}

namespace {
// The local picture files a drag carries.
QStringList DroppedPictures(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // A picture by its content, not its name.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile() &&
            !QImageReader::imageFormat(url.toLocalFile()).isEmpty())
            paths << url.toLocalFile();
    }
    return paths;
}
} // namespace

QString CPatientImageDialog::DropTarget(const QPoint& pos) const
{
    const QPoint inTree = m_tree->viewport()->mapFrom(this, pos);
    if (m_tree->viewport()->rect().contains(inTree)) {
        const QString label = TreeModel()->TopLabel(m_tree->indexAt(inTree));
        if (!label.isEmpty())
            return label;
    }
    return m_list->PatientLabel();
}

void CPatientImageDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Photos dragged within the program (from this list) are not filed twice.
    if (m_addFiles && event->source() == nullptr && !DroppedPictures(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CPatientImageDialog::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DropTarget(event->position().toPoint()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CPatientImageDialog::dropEvent(QDropEvent* event)
{
    const QString label = DropTarget(event->position().toPoint());
    const QStringList paths = DroppedPictures(event->mimeData());
    if (label.isEmpty() || paths.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: a message box inside the drop would hold the other program's drag.
    QMetaObject::invokeMethod(
        this, [this, label, paths] { AddFilesToPatient(label, paths); }, Qt::QueuedConnection);
}

bool CPatientImageDialog::AddFilesToPatient(const QString& label, const QStringList& paths)
{
    if (!m_addFiles)
        return false;
    const QString id = label.section(QLatin1Char('-'), 0, 0);
    QString error;
    const QStringList stored = m_addFiles(id, paths, error);
    if (stored.isEmpty()) {
        CMessageBox::Warning(this, error);
        return false;
    }
    RefreshPatients(std::nullopt);
    const int top = TreeModel()->FindTop(label);
    if (top >= 0)
        m_tree->SelectNode(TreeModel()->TopIndex(top));
    return true;
}
