/*
 * Patient-side photo browser. Each patient returned by the patient query gets one top node, with
 * that patient's days under it, built by scanning the patient's stored folder into the shared day
 * index under "ID-day" keys. Selecting a node runs ShowPatientOf, which points the list at that
 * patient's label and folder before the base class fills it. Photo service notices are queued by
 * serial and applied one event later, adding or removing single records rather than rescanning. A
 * tooth/finding filter narrows the list through the tag store, Before and after picks an earlier
 * photo to compare with, and pictures dropped from other programs go to the add-files handler,
 * followed by a full rebuild.
 */
#include "CPatientImageDialog.h"

#include "CDateImageView.h"
#include "CDateTreeModel.h"
#include "CDateTreeView.h"
#include "db/CTablePatient.h"
#include "teeth/CToothFindings.h"
#include "teeth/CToothNotation.h"
#include "teeth/IToothTagStore.h"
#include "widgets/CMessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolBar>

#include <algorithm>

CPatientImageDialog::CPatientImageDialog(const SPieces& pieces, const QString& patientRoot, QWidget* parent)
    : CImageBrowserDialog(pieces, parent), m_strPatientRoot(patientRoot)
{
    setObjectName(QStringLiteral("CPatientImageDialog"));
    // The translated text holds a caption and a tip separated by a newline; the title keeps only
    // the part before it.
    setWindowTitle(tr("Patient photo\nPatient photo").section(QLatin1Char('\n'), 0, 0));
    m_tree->SetPatientMode(1);
    TreeModel()->SetIcons(QIcon(QStringLiteral(":/images/patient-node.svg")),
                          QIcon(QStringLiteral(":/images/day.svg")));

    AddCommand(CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral(":/icons/refresh.svg"));
    AddSeparator();
    AddCommand(CmdOpen, tr("Open\nOpen"), QStringLiteral(":/images/open.svg"));
    AddCommand(CmdDelete, tr("Delete\nDelete"), QStringLiteral(":/images/delete.svg"));
    AddPhotoCommands(true);
    AddSeparator();
    AddCommand(CmdClose, tr("Close\nClose"), QStringLiteral(":/icons/close.svg"));
    AddCommand(CmdFind, tr("Find\nFind"), QStringLiteral(":/icons/find.svg"));
    // The filter box is built after all commands, so it sits at the toolbar's end. UpdateCommandUi
    // runs once every action exists, so Find starts disabled while no find handler is set.
    BuildFilter();
    UpdateCommandUi();

    // The photo service's notices, with the real path; the connection ends with the window.
    connect(&m_pieces.photos, &CPhotoNotifier::patientPhotoChanged, this,
            [this](const QString& path, const QString& id, EPhotoChange change) {
                // The notice carries no name, so FindLabel matches the patient by ID alone.
                OnImageChanged(path, id, QString(), change);
            });
}

CPatientImageDialog::~CPatientImageDialog() = default;

void CPatientImageDialog::SetFindHandler(FindHandler handler)
{
    m_find = std::move(handler);
    // Find's enabled state depends on m_find through IsCommandAvailable, so it is re-evaluated
    // here.
    UpdateCommandUi();
}

void CPatientImageDialog::SetAddFilesHandler(AddFilesHandler handler)
{
    m_addFiles = std::move(handler);
    // Drops are accepted only while a handler is set; clearing the handler turns them off.
    setAcceptDrops(bool(m_addFiles));
}

bool CPatientImageDialog::IsCommandAvailable(int id) const
{
    // Only Find depends on a handler; every other command is left available here.
    return id != CmdFind || bool(m_find);
}

void CPatientImageDialog::BuildFilter()
{
    m_toolBar->addSeparator();
    auto* box = new QWidget(m_toolBar);
    box->setObjectName(QStringLiteral("photoFilter"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(new QLabel(tr("Tooth:"), box));
    m_toothFilter = new QLineEdit(box);
    m_toothFilter->setObjectName(QStringLiteral("toothFilter"));
    m_toothFilter->setFixedWidth(56);
    m_toothFilter->setClearButtonEnabled(true);
    m_toothFilter->setToolTip(tr("Only photos of this tooth"));
    layout->addWidget(m_toothFilter);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(tr("Finding:"), box));
    m_findingFilter = new QComboBox(box);
    m_findingFilter->setObjectName(QStringLiteral("findingFilter"));
    m_findingFilter->addItem(tr("Any"), -1);
    for (EFinding finding : CToothFindings::All())
        m_findingFilter->addItem(CToothFindings::Name(finding), int(finding));
    layout->addWidget(m_findingFilter);
    // As wide as its parts: the labels stay beside their boxes.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_toolBar->addWidget(box);
    // The tooth box applies on Enter or on leaving it, and otherwise only when emptied (for
    // example by its clear button), so a half-typed tooth does not refilter on each key.
    connect(m_toothFilter, &QLineEdit::editingFinished, this, &CPatientImageDialog::ApplyFilterControls);
    connect(m_toothFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            ApplyFilterControls();
    });
    connect(m_findingFilter, &QComboBox::currentIndexChanged, this, &CPatientImageDialog::ApplyFilterControls);
}

void CPatientImageDialog::ApplyFilterControls()
{
    // The "Any" item carries -1, which becomes no finding.
    const int code = m_findingFilter->currentData().toInt();
    const std::optional<EFinding> finding = code < 0 ? std::nullopt : std::optional<EFinding>(EFinding(code));
    const bool valid = SetFilter(m_toothFilter->text(), finding);
    // An unreadable tooth turns the box red and leaves the previous filter and list as they were;
    // an empty style sheet restores the default look.
    m_toothFilter->setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
}

bool CPatientImageDialog::SetFilter(const QString& tooth, std::optional<EFinding> finding)
{
    // An fdi of 0 means no tooth was asked for; ToFdi returning 0 for non-empty text means the
    // text could not be read, so the call fails without changing anything.
    int fdi = 0;
    if (!tooth.trimmed().isEmpty()) {
        fdi = CToothNotation::ToFdi(tooth, PhotoContext().notation);
        if (fdi == 0)
            return false;
    }
    // With neither a tooth nor a finding, or with no tag store, the filter is removed and every
    // photo is listed.
    if ((fdi == 0 && !finding) || !PhotoContext().tags) {
        SetPathFilter(std::nullopt);
    } else {
        QSet<QString> paths;
        for (const QString& path : PhotoContext().tags->PhotosWith(fdi, finding))
            paths.insert(QDir::cleanPath(path));
        SetPathFilter(paths);
    }
    // SetPathFilter takes effect only at the next fill, so the current node is refilled at once.
    ShowPatientOf(m_tree->SelectedNode());
    return true;
}

QString CPatientImageDialog::EarlierPhotoOf(const QString& path) const
{
    // The search covers only the patient the list currently shows; with no folder for that patient
    // there is no candidate.
    const QString label = m_list->PatientLabel();
    const QString folder = FolderOfLabel(label);
    if (folder.isEmpty())
        return QString();
    // For the label "P001-Ann", the prefix is "P001-", compared case-insensitively with index
    // keys.
    const QString prefix = label.section(QLatin1Char('-'), 0, 0) + QLatin1Char('-');
    // The day comes from TakenAt rather than the key, so a photo whose name holds no date uses the
    // day of its last write.
    const QString day = CImageStore::TakenAt(path).date().toString(QStringLiteral("yyyyMMdd"));
    QStringList others;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
        if (!it.key().startsWith(prefix, Qt::CaseInsensitive))
            continue;
        for (const S_IMAGE_FILE& file : it.value()) {
            const QString other = folder + file.strName;
            // The photo itself and every photo taken on the same day are excluded.
            if (other != path && CImageStore::TakenAt(other).date().toString(QStringLiteral("yyyyMMdd")) != day)
                others.append(other);
        }
    }
    // Oldest first by TakenAt; the stable sort keeps index order for equal times.
    std::stable_sort(others.begin(), others.end(), [](const QString& a, const QString& b) {
        return CImageStore::TakenAt(a) < CImageStore::TakenAt(b);
    });
    if (others.isEmpty())
        return QString();
    // With tags, the oldest other photo sharing any tooth with this one wins; with no tags or no
    // shared tooth, the oldest photo of another day is used.
    if (IToothTagStore* tags = PhotoContext().tags) {
        const SToothTags mine = tags->Tags(path);
        const QHash<QString, SToothTags> theirs = tags->TagsOf(others);
        for (const QString& other : std::as_const(others)) {
            const SToothTags found = theirs.value(other);
            for (int tooth : mine.teeth) {
                if (found.HasTooth(tooth))
                    return other;
            }
        }
    }
    return others.first();
}

void CPatientImageDialog::BeforeAfter()
{
    const QStringList chosen = m_list->SelectedPaths();
    // Two chosen photos are compared as they are, one gets an earlier partner, and any other count
    // does nothing.
    if (chosen.size() == 2) {
        ComparePhotos(chosen);
        return;
    }
    if (chosen.size() != 1)
        return;
    const QString earlier = EarlierPhotoOf(chosen.first());
    if (earlier.isEmpty()) {
        CMessageBox::Information(this, tr("This patient has no photo of another day to compare with."));
        return;
    }
    // The earlier photo comes first, the order the compare window shows oldest first.
    ComparePhotos({earlier, chosen.first()});
}

void CPatientImageDialog::OnCommand(int id)
{
    if (id == CmdBeforeAfter) {
        BeforeAfter();
        return;
    }
    if (id == CmdFind) {
        // The one place that asks the patient query for a condition.
        if (!m_find)
            return;
        // An empty result from the handler leaves the tree as it is.
        if (const std::optional<CSqlCondition> where = m_find(this))
            RefreshPatients(where);
        return;
    }
    CImageBrowserDialog::OnCommand(id);
}

void CPatientImageDialog::Refresh()
{
    // Only the first Refresh uses m_initialWhere; every later one lists all patients without a
    // condition.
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
    // An empty folder stays empty so callers can test for it; otherwise a '/' is added so file
    // names can be appended directly.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}

QString CPatientImageDialog::NameOfLabel(const QString& label)
{
    const qsizetype dash = label.indexOf(QLatin1Char('-'));
    // With no dash the whole label is the name; "P001-Ann Lee" gives "Ann Lee".
    return dash < 0 ? label : label.mid(dash + 1);
}

void CPatientImageDialog::RefreshPatients(const std::optional<CSqlCondition>& where)
{
    // A Refresh asked for while one runs is dropped.
    if (m_bRebuilding)
        return;
    // Set before anything is cleared, so any Refresh or Find reached during the rebuild returns at
    // once.
    m_bRebuilding = true;
    CDateTreeModel* tree = TreeModel();
    // The list is emptied before the tree and index it draws from are cleared.
    m_list->FillFromVector({});
    tree->Clear();
    m_index.clear();
    m_labels.clear();
    m_folders.clear();

    CTablePatient patients(m_pieces.db);
    // A failed query leaves no patients rather than a partial list.
    if (!patients.ListIdNames(where, m_labels))
        m_labels.clear();
    int total = 0;
    for (const QString& label : std::as_const(m_labels)) {
        const qsizetype dash = label.indexOf(QLatin1Char('-'));
        // The ID is the text before the first dash, or the whole label when there is none.
        const QString id = dash < 0 ? label : label.left(dash);
        // The stored folder may differ from the name (a second patient of that name).
        CTablePatient record(m_pieces.db);
        // A patient whose record does not load gets no folder: its top node is still added, with
        // no days.
        if (record.Load(id))
            m_folders.insert(label, record.GetFolder(m_strPatientRoot));
        const QString folder = FolderOfLabel(label);
        QStringList dayKeys;
        if (!folder.isEmpty())
            total += CImageStore::ScanImageFolder(folder, m_index, id + QLatin1Char('-'), dayKeys);
        CImageStore::SortDayKeys(dayKeys);
        // The index was cleared, so dayKeys holds every day found in this patient's folder.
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
    // Cleared before MarkRefreshed, so a Refresh started from there is not dropped.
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
    // An empty label means no folder at all, not a bare "/".
    m_list->SetFolder(label.isEmpty() ? QString() : FolderOfLabel(label));
    ShowNode(node);
}

QString CPatientImageDialog::DeleteKeyPrefix() const
{
    const QString label = m_list->PatientLabel();
    const qsizetype dash = label.indexOf(QLatin1Char('-'));
    // "P001-Ann" gives "P001-", the prefix the scan used for this patient's keys.
    return (dash < 0 ? label : label.left(dash)) + QLatin1Char('-');
}

QString CPatientImageDialog::DeleteQuestion(int count) const
{
    const QString label = m_list->PatientLabel();
    const qsizetype dash = label.indexOf(QLatin1Char('-'));
    // A label without a dash falls back to the base wording; otherwise %n is the count, %1 the
    // name and %2 the ID.
    if (dash < 0)
        return CImageBrowserDialog::DeleteQuestion(count);
    return tr("Delete %n photo(s) of %1 (%2)?", nullptr, count).arg(label.mid(dash + 1), label.left(dash));
}

QString CPatientImageDialog::DeletedText(int count) const
{
    const QString label = m_list->PatientLabel();
    const qsizetype dash = label.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return CImageBrowserDialog::DeletedText(count);
    return tr("%n photo(s) of %1 (%2) moved to the trash.", nullptr, count).arg(label.mid(dash + 1), label.left(dash));
}

QString CPatientImageDialog::FolderOfNode(const QModelIndex& node) const
{
    return FolderOfLabel(TreeModel()->TopLabel(node));
}

QString CPatientImageDialog::DayDeleteQuestion(int count, const QString& day, const QModelIndex& node) const
{
    const QString label = TreeModel()->TopLabel(node);
    // The ID is the label's text before its first dash, and the name the text after it.
    return tr("Delete %n photo(s) of %1 (%2) from %3?", nullptr, count)
        .arg(NameOfLabel(label), label.section(QLatin1Char('-'), 0, 0), day);
}

QString CPatientImageDialog::DayDeletedText(int count, const QString& day, const QModelIndex& node) const
{
    const QString label = TreeModel()->TopLabel(node);
    return tr("%n photo(s) of %1 (%2) from %3 moved to the trash.", nullptr, count)
        .arg(NameOfLabel(label), label.section(QLatin1Char('-'), 0, 0), day);
}

QString CPatientImageDialog::DayMovePrompt(int count, const QString& day, const QModelIndex& node) const
{
    const QString label = TreeModel()->TopLabel(node);
    return tr("Move %n photo(s) of %1 (%2) from %3 to which patient?", nullptr, count)
        .arg(NameOfLabel(label), label.section(QLatin1Char('-'), 0, 0), day);
}

int CPatientImageDialog::FindLabel(const QString& id, const QString& name) const
{
    // Rows are searched in list order and the first match wins; the ID always has to match, and
    // the name only when the notice gives one.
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
    // Only the serial and the change go into the queued call; the notice's text stays in m_notices
    // until it is applied.
    const int serial = ++m_nLastSerial;
    m_notices.insert(serial, {path, id, name});
    // Queued, so the change is applied after the current event has returned.
    QMetaObject::invokeMethod(
        this, [this, serial, change] { ApplyNotice(serial, change); }, Qt::QueuedConnection);
}

void CPatientImageDialog::ApplyNotice(int serial, EPhotoChange change)
{
    // take removes the entry; once none are pending the serial restarts at 0.
    const SNotice notice = m_notices.take(serial);
    if (m_notices.isEmpty())
        m_nLastSerial = 0;
    // A serial no longer in the map yields an empty notice, which is ignored.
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
    // The day is the file name's first eight characters, the same rule the scan uses.
    const QString day = fileName.left(8);
    const QString key = id + QLatin1Char('-') + day;
    if (change == EPhotoChange::Stored) {
        // FindOnDisk gives the name as spelled on disk; empty means the file is already gone and
        // nothing changes.
        const QString onDisk = FindOnDisk(folder, fileName);
        if (onDisk.isEmpty())
            return;
        // A photo of a day the tree does not list (a new day, or one deleted and brought back).
        if (!m_index.contains(key)) {
            // The empty day goes into both the index and the tree, since AddImageFile appends only
            // to an existing key.
            m_index.insert(key, {});
            TreeModel()->InsertDay(top, day, key);
            m_tree->expand(TreeModel()->TopIndex(top));
        }
        // Whether the day is shown is read once and used for both list edits.
        const bool shown = IsDayShown(key);
        // An older record of the same name is removed first, so a photo stored again, such as a
        // re-save of 20241214093015.jpg, replaces its row instead of adding a second one.
        if (CImageStore::RemoveImageFile(m_index, key, fileName) && shown)
            m_list->RemoveRowByName(fileName);
        if (!CImageStore::AddImageFile(m_index, key, onDisk))
            return;
        if (shown)
            m_list->AppendImageFile(m_index.value(key).constLast());
    } else if (change == EPhotoChange::Deleted) {
        // The day stays in the index and tree even when this leaves it empty.
        if (CImageStore::RemoveImageFile(m_index, key, fileName) && IsDayShown(key))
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
    // The drop position is in the dialog's coordinates and is mapped into the tree's viewport.
    const QPoint inTree = m_tree->viewport()->mapFrom(this, pos);
    if (m_tree->viewport()->rect().contains(inTree)) {
        // A tree row, whether a day or a top node, gives its patient's label; a blank area or a
        // point outside the tree falls back to the patient the list shows.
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
    // Positions that give no patient refuse the drop.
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
    // The drop is accepted before the work is queued, so the dragging program sees it as taken.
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
    // The handler reports its failure through error and returns the files it stored.
    const QStringList stored = m_addFiles(id, paths, error);
    if (stored.isEmpty()) {
        CMessageBox::Warning(this, error);
        return false;
    }
    // The rebuild selects the first patient, so the drop target's node is found by its label and
    // selected again.
    RefreshPatients(std::nullopt);
    const int top = TreeModel()->FindTop(label);
    if (top >= 0)
        m_tree->SelectNode(TreeModel()->TopIndex(top));
    return true;
}
