/*
 * Builds the shared photo browser window: a toolbar, a splitter with the date tree on the left and
 * the image list on the right, and a status bar holding the photo count and the Details/Thumbnail
 * switches. A subclass's Refresh fills `m_index`, which maps day keys to lists of image records,
 * and fills the tree. Picking a tree node runs ShowNode, which gathers the lists under that node
 * into the view. Toolbar, menu and keyboard commands all end in OnCommand, with UpdateCommandUi
 * setting what is enabled from the selection. Deletes go to the trash through PutInTrash, and
 * OfferUndo offers them back.
 */
#include "CImageBrowserDialog.h"

#include "CDateImageModel.h"
#include "CDateImageView.h"
#include "CDateTreeModel.h"
#include "CDateTreeView.h"
#include "IPhotoWindows.h"
#include "core/CLastAction.h"
#include "core/CTrash.h"
#include "core/CTrashRecords.h"
#include "db/CSettings.h"
#include "teeth/IToothTagStore.h"
#include "widgets/CCommandGate.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CUndoFlow.h"
#include "widgets/IPhotoActions.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Outside any namespace: the macro declares the resource's initialiser where it stands.
static void InitImagesResources()
{
    // Must stay outside the anonymous namespace below, as the comment above says.
    Q_INIT_RESOURCE(images);
}

namespace {
// The window's first size: 550 x 350 dialog units of the system font.
const QSize kInitialSize(880, 600);
// The tree pane's starting width; the list gets the rest of the first width, 880 - 180 = 700.
constexpr int kTreeWidth = 180;
// The tree pane never gets narrower than this, and resizeEvent uses it as its lower bound as well.
constexpr int kTreeMinWidth = 50;

// Shows the wait cursor for as long as the object lives, so every return path restores it. Qt
// stacks override cursors, so nested instances (a Refresh started from OnCommand) pair up.
class CWaitCursor
{
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(CWaitCursor)
};
} // namespace

// Only builds the widgets and wires them; the list stays empty until the first show posts a
// Refresh. Subclasses add their toolbar commands after this constructor returns, so `m_actions` is
// still empty here.
CImageBrowserDialog::CImageBrowserDialog(const SPieces& pieces, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_pieces(pieces)
{
    // Registers the images resource before any ':/images/' icon below is loaded.
    InitImagesResources();
    setWindowIcon(QIcon(QStringLiteral(":/icons/photos.svg")));
    setSizeGripEnabled(false);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("browserToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(4);
    m_splitter->setChildrenCollapsible(false);
    m_tree = new CDateTreeView(m_splitter);
    m_tree->setMinimumWidth(kTreeMinWidth);
    m_list = new CDateImageView(m_pieces.desktop, m_splitter);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_list);
    // Only the list grows when the window widens; the tree keeps its width.
    m_splitter->setStretchFactor(1, 1);
    // Both parts add up to the first window width, 180 + 700 = 880.
    m_splitter->setSizes({kTreeWidth, kInitialSize.width() - kTreeWidth});

    m_notice = new CNotice(this);
    // The last move or delete comes back with Ctrl+Z, as the notice's Undo does.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    // Undoes whatever `m_pieces.last` holds, so it can also undo an action taken outside this
    // window if that one is the latest.
    connect(undo, &QShortcut::activated, this, [this] { CUndoFlow::UndoLast(m_pieces.last, this, m_notice); });
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(true);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("imageCount"));
    m_statusBar->addWidget(m_countLabel, 1);
    // An exclusive group makes Details and Thumbnail behave as a pair: checking one unchecks the
    // other.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const auto makeSwitch = [this, group](int id, const QString& text, const QString& icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("command_%1").arg(id));
        button->setText(text);
        button->setToolTip(text);
        button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(icon)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        group->addButton(button, id);
        m_statusBar->addPermanentWidget(button);
        return button;
    };
    m_detailsButton = makeSwitch(CmdDetails, tr("Details"), QStringLiteral("details"));
    m_thumbButton = makeSwitch(CmdThumbnail, tr("Thumbnail"), QStringLiteral("thumbnails"));
    // Thumbnails start as the checked view; only the button's state is set here, not the list's
    // mode.
    m_thumbButton->setChecked(true);
    // The switches call OnCommand directly. They have no entry in `m_actions`, so the enable check
    // in SendCommand would drop them.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { OnCommand(id); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_statusBar);

    connect(m_tree, &CDateTreeView::nodeSelected, this, &CImageBrowserDialog::OnNodeSelected);
    connect(m_tree, &CDateTreeView::dayDeleteRequested, this, &CImageBrowserDialog::DeleteDay);
    // Shows the menu only when FillDayMenu added something; for the top node or an invalid index
    // it adds nothing.
    connect(m_tree, &CDateTreeView::menuRequested, this, [this](const QModelIndex& node, const QPoint& at) {
        QMenu menu(this);
        FillDayMenu(menu, node);
        if (!menu.isEmpty())
            menu.exec(at);
    });
    // The list reports its own count after a fill; the row signals below keep the count right for
    // single-row changes.
    connect(m_list, &CDateImageView::rowCountReported, this, &CImageBrowserDialog::SetTotal);
    // Uploads, deletes and notices change the list row by row; the count follows each.
    const auto countRows = [this] { SetTotal(m_list->Model()->rowCount()); };
    connect(m_list->Model(), &QAbstractItemModel::rowsInserted, this, countRows);
    connect(m_list->Model(), &QAbstractItemModel::rowsRemoved, this, countRows);
    connect(m_list, &CDateImageView::selectionChanged, this, &CImageBrowserDialog::UpdateCommandUi);
    // The list's Delete key goes through SendCommand, so it does nothing while the Delete command
    // is disabled.
    connect(m_list, &CDateImageView::deleteRequested, this, [this] { SendCommand(CmdDelete); });
    connect(m_list, &CDateImageView::menuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        FillMenu(menu);
        menu.exec(at);
    });
    // A reset or a row removal can change the selection without the list's own signal firing, so
    // the enabled commands are worked out again.
    connect(m_list->Model(), &QAbstractItemModel::modelReset, this, &CImageBrowserDialog::UpdateCommandUi);
    connect(m_list->Model(), &QAbstractItemModel::rowsRemoved, this, &CImageBrowserDialog::UpdateCommandUi);
    // Shows a count of zero until the first Refresh has run.
    SetTotal(0);
    resize(kInitialSize);
}

CImageBrowserDialog::~CImageBrowserDialog() = default;

CDateTreeModel* CImageBrowserDialog::TreeModel() const
{
    return m_tree->Model();
}

// The context's `windows` and `tags` pointers decide whether Open, Compare, Before/after and Teeth
// can be enabled, so the enabled states are worked out again.
void CImageBrowserDialog::SetPhotoContext(const SPhotoListContext& context)
{
    m_context = context;
    m_list->SetPhotoContext(context);
    UpdateCommandUi();
}

// Calls UpdateCommandUi first, so each item copies the enabled state of its toolbar action for the
// current selection. Commands this browser never added are left out, except Open with the
// desktop's viewer. That item has no toolbar action and is enabled only when exactly one row is
// chosen.
void CImageBrowserDialog::FillMenu(QMenu& menu)
{
    UpdateCommandUi();
    const auto add = [this, &menu](int id, const QString& text) {
        QAction* toolbar = m_actions.value(id);
        if (id != CmdOpenDesktop && !toolbar)
            return;
        QAction* item = menu.addAction(toolbar ? toolbar->icon() : QIcon(), text);
        item->setObjectName(QStringLiteral("menu_%1").arg(id));
        item->setEnabled(toolbar ? toolbar->isEnabled() : m_list->SelectedRows().size() == 1);
        // The item calls OnCommand directly and relies on the enabled state set above.
        connect(item, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(CmdOpen, tr("Open"));
    add(CmdOpenDesktop, tr("Open with the desktop's viewer"));
    menu.addSeparator();
    add(CmdCompare, tr("Compare"));
    add(CmdBeforeAfter, tr("Before and after"));
    add(CmdTeeth, tr("Teeth and findings…"));
    add(CmdMove, tr("Move to another patient…"));
}

// Orders the photos by when they were taken; the stable sort keeps equal times in selection order.
// Without a windows service nothing opens.
void CImageBrowserDialog::ComparePhotos(QStringList paths)
{
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return CImageStore::TakenAt(a) < CImageStore::TakenAt(b);
    });
    if (m_context.windows)
        m_context.windows->Compare(this, paths);
}

QString CImageBrowserDialog::StatusText() const
{
    return m_countLabel->text();
}

// Splits the text at its first line break into caption and tooltip. "Move\nMove the chosen
// photos…" gives the caption "Move" and the rest as tooltip. Text with no line break serves as
// both. The action is stored under `id`, which is how UpdateCommandUi, SendCommand and FillMenu
// find it.
void CImageBrowserDialog::AddCommand(int id, const QString& captionAndTip, const QString& icon)
{
    const qsizetype lineBreak = captionAndTip.indexOf(QLatin1Char('\n'));
    const QString caption = lineBreak < 0 ? captionAndTip : captionAndTip.left(lineBreak);
    const QString tip = lineBreak < 0 ? captionAndTip : captionAndTip.mid(lineBreak + 1);
    QAction* action = m_toolBar->addAction(QIcon(icon), caption);
    action->setToolTip(tip);
    action->setObjectName(QStringLiteral("command_%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.insert(id, action);
}

// Places Export and Print, and then a separator, just before Close. Close should already have been
// added, because with no Close action Qt appends them at the end.
void CImageBrowserDialog::SetPhotoActions(IPhotoActions& actions)
{
    // Runs when an action fires, so the action reads the selection at that moment rather than now.
    const auto selection = [this] { return SelectedPaths(); };
    QAction* exportAction = actions.MakeExportAction(this, selection);
    QAction* printAction = actions.MakePrintAction(this, selection);
    QAction* close = m_actions.value(CmdClose);
    for (QAction* action : {exportAction, printAction}) {
        // Captions under the icons as the other commands have.
        action->setIconText(action->text().remove(QStringLiteral("...")));
        m_toolBar->insertAction(close, action);
        // These actions are kept apart from `m_actions`; UpdateCommandUi enables them whenever at
        // least one photo is chosen.
        m_selectionActions.append(action);
    }
    m_toolBar->insertSeparator(close);
    UpdateCommandUi();
}

QStringList CImageBrowserDialog::SelectedPaths() const
{
    QStringList paths;
    for (int row : m_list->SelectedRows())
        paths << m_list->Model()->PathAt(row);
    return paths;
}

void CImageBrowserDialog::AddSeparator()
{
    m_toolBar->addSeparator();
}

// Adds Before/after only when asked to. The device browser passes false, so it has no such
// command.
void CImageBrowserDialog::AddPhotoCommands(bool beforeAfter)
{
    AddSeparator();
    AddCommand(CmdCompare, tr("Compare\nCompare two or four chosen photos side by side"),
               QStringLiteral(":/images/compare.svg"));
    if (beforeAfter) {
        AddCommand(CmdBeforeAfter,
                   tr("Before/after\nCompare the chosen photo with the patient's earliest one of the same teeth"),
                   QStringLiteral(":/images/before-after.svg"));
    }
    AddCommand(CmdTeeth, tr("Teeth\nTeeth and findings of the chosen photo"), QStringLiteral(":/images/teeth.svg"));
    AddCommand(CmdMove, tr("Move\nMove the chosen photos to another patient"), QStringLiteral(":/images/move.svg"));
}

void CImageBrowserDialog::SetMoveHandler(MoveHandler move)
{
    m_move = std::move(move);
    UpdateCommandUi();
}

// The checked path for keys, menus and posted commands. It works out the enabled states again and
// runs the command only if its action exists and is enabled, so an id with no action is dropped.
// The two view switches skip this, as they have no action.
void CImageBrowserDialog::SendCommand(int id)
{
    if (id == CmdDetails || id == CmdThumbnail) {
        OnCommand(id);
        return;
    }
    UpdateCommandUi();
    QAction* action = m_actions.value(id);
    if (action && action->isEnabled())
        OnCommand(id);
}

// Runs the command without any enable check; callers that need one go through SendCommand.
void CImageBrowserDialog::OnCommand(int id)
{
    switch (id) {
    case CmdRefresh: {
        CWaitCursor wait;
        Refresh();
        break;
    }
    case CmdOpen:
        m_list->OpenSelected();
        break;
    case CmdOpenDesktop:
        // The message appears only when a photo is chosen and the desktop failed to open it.
        if (!m_list->GetSelectedPath().isEmpty() && !m_list->OpenSelectedWithDesktop())
            CMessageBox::Information(this, tr("The desktop has no viewer for this photo."));
        break;
    case CmdCompare:
        ComparePhotos(m_list->SelectedPaths());
        break;
    case CmdTeeth: {
        const QString path = m_list->GetSelectedPath();
        // The row's tags are reloaded only when the teeth editor reports a change.
        if (m_context.windows && !path.isEmpty() && m_context.windows->EditTeeth(this, path))
            m_list->Model()->UpdateTags(path);
        break;
    }
    case CmdDelete:
        DeleteSelected();
        break;
    case CmdMove:
        if (m_move)
            m_move(this, m_notice, m_list->SelectedPaths(), QString());
        break;
    case CmdDetails:
    case CmdThumbnail:
        m_detailsButton->setChecked(id == CmdDetails);
        m_thumbButton->setChecked(id == CmdThumbnail);
        m_list->SetThumbnailMode(id == CmdThumbnail);
        break;
    case CmdClose:
        reject();
        break;
    default:
        break;
    }
}

// Starts from the subclass's IsCommandAvailable and then applies the selection rules. Open, Screen
// push and Teeth need exactly one photo, Compare needs 2 to 4 (3 enables it, 5 does not), and
// Before/after needs 1 or 2. Delete needs at least one, and Move needs at least one plus a
// handler. Commands with no rule here, such as Refresh and Close, follow IsCommandAvailable alone.
void CImageBrowserDialog::UpdateCommandUi()
{
    const int selected = int(m_list->SelectedRows().size());
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        bool enabled = IsCommandAvailable(it.key());
        const bool windows = m_context.windows != nullptr;
        if (it.key() == CmdOpen)
            enabled = enabled && selected == 1 && windows;
        else if (it.key() == CmdScreenPush)
            enabled = enabled && selected == 1;
        else if (it.key() == CmdCompare)
            enabled = enabled && selected >= 2 && selected <= 4 && windows;
        else if (it.key() == CmdTeeth)
            enabled = enabled && selected == 1 && windows && m_context.tags;
        else if (it.key() == CmdBeforeAfter)
            enabled = enabled && (selected == 1 || selected == 2) && windows;
        else if (it.key() == CmdDelete)
            enabled = enabled && selected >= 1;
        else if (it.key() == CmdMove)
            enabled = enabled && selected >= 1 && m_move;
        it.value()->setEnabled(enabled);
    }
    // Export and Print need at least one chosen photo.
    for (QAction* action : std::as_const(m_selectionActions))
        action->setEnabled(selected >= 1);
}

void CImageBrowserDialog::SetTotal(int count)
{
    // %n picks the plural form from `count`.
    m_countLabel->setText(tr("Total %n image(s)", nullptr, count));
}

void CImageBrowserDialog::OnNodeSelected(const QModelIndex& node)
{
    CWaitCursor wait;
    ShowNode(node);
}

// An invalid `given` falls back to the tree's selection; with nothing selected the list is
// emptied. Each key KeysUnder returns for the node is looked up in `m_index`, and keys with no
// entry are skipped. Without a path filter the day lists go to the view as they are.
void CImageBrowserDialog::ShowNode(const QModelIndex& given)
{
    const QModelIndex node = given.isValid() ? given : m_tree->SelectedNode();
    if (!node.isValid()) {
        m_list->FillFromVector({});
        return;
    }
    QList<const QList<S_IMAGE_FILE>*> days;
    for (const QString& key : TreeModel()->KeysUnder(node)) {
        auto found = m_index.constFind(key);
        if (found != m_index.constEnd())
            days.append(&found.value());
    }
    if (!m_pathFilter) {
        m_list->FillFromVectors(days);
        return;
    }
    QList<S_IMAGE_FILE> kept;
    const QString folder = m_list->Folder();
    for (const QList<S_IMAGE_FILE>* day : std::as_const(days)) {
        for (const S_IMAGE_FILE& file : *day) {
            // The filter holds cleaned full paths, so the folder (ending in '/') and the record's
            // name are joined and cleaned the same way before the check.
            if (m_pathFilter->contains(QDir::cleanPath(folder + file.strName)))
                kept.append(file);
        }
    }
    m_list->FillFromVector(kept);
}

// Tells whether rows of day `key` are in the list right now: the top node shows every key under
// it, and a day node shows only its own. Callers use this to decide whether a change to `m_index`
// must also touch the list.
bool CImageBrowserDialog::IsDayShown(const QString& key) const
{
    const QModelIndex selected = m_tree->SelectedNode();
    if (!selected.isValid())
        return false;
    if (CDateTreeModel::IsTop(selected))
        return TreeModel()->KeysUnder(selected).contains(key);
    return TreeModel()->KeyOf(selected) == key;
}

int CImageBrowserDialog::TrashDays() const
{
    const int days = CSettings(m_pieces.db).GetInt(EParam::TrashDays, CTrash::kDefaultDays);
    // A stored zero or negative value falls back to the default number of days.
    return days > 0 ? days : CTrash::kDefaultDays;
}

QString CImageBrowserDialog::DeleteQuestion(int count) const
{
    return tr("Delete %n photo(s)?", nullptr, count);
}

QString CImageBrowserDialog::DeletedText(int count) const
{
    return tr("%n photo(s) moved to the trash.", nullptr, count);
}

// Asks before deleting, then moves the chosen photos to the trash. Rows leave the list and
// `m_index` only once their files are gone from the folder.
void CImageBrowserDialog::DeleteSelected()
{
    const QList<int> rows = m_list->SelectedRows();
    if (rows.isEmpty())
        return;
    CDateImageModel* model = m_list->Model();
    const QString folder = m_list->Folder();
    QStringList names;
    for (const int row : rows)
        names << model->Record(row).strName;
    const QString question = DeleteQuestion(int(names.size())) + QLatin1Char('\n') +
                             tr("They stay in the trash for %n day(s).", nullptr, TrashDays());
    if (!CMessageBox::Confirm(this, question, tr("Delete")))
        return;
    CWaitCursor wait;
    // The prefix goes in front of each day key in `m_index`. With its last character cut off it is
    // the patient id; an empty prefix means camera photos.
    const QString prefix = DeleteKeyPrefix();
    // A whole day shown and chosen goes as that day.
    const QModelIndex node = m_tree->SelectedNode();
    // With 12 rows on a day node, choosing all 12 trashes them as one Day entry; choosing 11
    // trashes them as Photos.
    const bool wholeDay = node.isValid() && !CDateTreeModel::IsTop(node) && names.size() == model->rowCount();
    // Only photo files go; whatever stands in a photo's place otherwise (a folder) stays listed.
    QStringList files;
    for (const QString& name : std::as_const(names)) {
        const QFileInfo info(folder + name);
        if (!info.isDir())
            files << name;
    }
    const QString entry = PutInTrash(prefix.isEmpty() ? QString() : prefix.chopped(1), folder, files,
                                     wholeDay ? CTrash::EKind::Day : CTrash::EKind::Photos);
    // The rows whose files went leave the list now; the notices that follow find nothing left.
    int gone = 0;
    // Walks backwards, so removing a row does not shift the rows still to be visited. A file still
    // on disk keeps its row and is left out of `gone`.
    for (int row = model->rowCount() - 1; row >= 0; --row) {
        const QString name = model->Record(row).strName;
        if (!files.contains(name) || QFileInfo::exists(folder + name))
            continue;
        // The day key is the prefix plus the name's first 8 characters, the same form the index is
        // built with.
        CImageStore::RemoveImageFile(m_index, prefix + name.left(8), name);
        model->RemoveRowAt(row);
        ++gone;
    }
    m_list->SelectionModel()->clearSelection();
    UpdateCommandUi();
    // Undo is offered only when the trash returned an entry.
    if (!entry.isEmpty())
        OfferUndo(DeletedText(gone), entry);
}

// A patient id sends the names, relative to the folder, to the patient trash. Otherwise full paths
// go to the camera trash under the folder's last name. For ".../CAM1/", cleaning drops the
// trailing slash, so the camera is "CAM1". Day stays Day, and any other kind becomes CameraPhotos.
QString CImageBrowserDialog::PutInTrash(const QString& patientId, const QString& folder, const QStringList& names,
                                        CTrash::EKind kind)
{
    const QString clean = QDir::cleanPath(folder);
    if (!patientId.isEmpty())
        return m_pieces.trash.PutPatientPhotos(patientId, clean, names, kind);
    QStringList paths;
    for (const QString& name : names)
        paths << clean + QLatin1Char('/') + name;
    return m_pieces.trash.PutCameraPhotos(QFileInfo(clean).fileName(), paths,
                                          kind == CTrash::EKind::Day ? kind : CTrash::EKind::CameraPhotos);
}

void CImageBrowserDialog::OfferUndo(const QString& text, const QString& entry)
{
    CTrashRecords& trash = m_pieces.trash;
    // The lambda captures the trash by reference, so `m_pieces.trash` must still exist whenever
    // undo runs; `entry` is captured by value.
    CUndoFlow::Offer(
        m_pieces.last, text, [&trash, entry] { return trash.Restore(entry); }, this, m_notice);
}

// Delete is allowed only when its action exists and CCommandGate gives no reason against it.
bool CImageBrowserDialog::MayDelete() const
{
    QAction* remove = m_actions.value(CmdDelete);
    return remove && CCommandGate::Reason(remove).isEmpty();
}

QString CImageBrowserDialog::FolderOfNode(const QModelIndex& node) const
{
    // Returns the list's folder whatever the node is.
    Q_UNUSED(node)
    return m_list->Folder();
}

QString CImageBrowserDialog::DayText(const QString& dayKey)
{
    // Keys that do not parse as yyyyMMdd are labelled by CImageStore instead.
    const QDate date = QDate::fromString(dayKey, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return CImageStore::FormatDayLabel(dayKey);
    //: How a day is written in questions and notices, as a QDate format: d the day, MMM the month's
    //: short English name, M its number, yyyy the year.
    return date.toString(tr("d MMM yyyy"));
}

// Returns the cleaned full paths of the day's records, skipping directories. It returns an empty
// list when the node has no key or there is no folder.
QStringList CImageBrowserDialog::DayPaths(const QModelIndex& day) const
{
    QStringList paths;
    const QString key = TreeModel()->KeyOf(day);
    const QString folder = FolderOfNode(day);
    if (key.isEmpty() || folder.isEmpty())
        return paths;
    for (const S_IMAGE_FILE& file : m_index.value(key)) {
        const QString path = QDir::cleanPath(folder + file.strName);
        if (!QFileInfo(path).isDir())
            paths << path;
    }
    return paths;
}

// Adds nothing for the top node. A persistent index keeps `day` pointing at the same node if the
// tree changes before an item fires. When deleting is blocked, the tooltip gives CCommandGate's
// reason.
void CImageBrowserDialog::FillDayMenu(QMenu& menu, const QModelIndex& node)
{
    if (!node.isValid() || CDateTreeModel::IsTop(node))
        return;
    const QPersistentModelIndex day(node);
    const bool any = !DayPaths(node).isEmpty();
    QAction* remove = menu.addAction(QIcon(QStringLiteral(":/images/delete.svg")), tr("Delete this day…"));
    remove->setObjectName(QStringLiteral("dayMenu_delete"));
    // Only shows the Delete key beside the item; the tree view turns that key into
    // dayDeleteRequested itself.
    remove->setShortcut(QKeySequence::Delete);
    remove->setEnabled(any && MayDelete());
    if (QAction* toolbar = m_actions.value(CmdDelete); toolbar && !MayDelete())
        remove->setToolTip(CCommandGate::Reason(toolbar));
    connect(remove, &QAction::triggered, this, [this, day] { DeleteDay(day); });
    QAction* move = menu.addAction(QIcon(QStringLiteral(":/images/move.svg")), tr("Move this day to another patient…"));
    move->setObjectName(QStringLiteral("dayMenu_move"));
    move->setEnabled(any && bool(m_move));
    connect(move, &QAction::triggered, this, [this, day] { MoveDay(day); });
}

// Trashes every photo file of one day node after asking. A day with no files, or a blocked Delete,
// stops before any question is shown.
void CImageBrowserDialog::DeleteDay(const QModelIndex& given)
{
    const QPersistentModelIndex day(given);
    if (!day.isValid() || CDateTreeModel::IsTop(day) || !MayDelete())
        return;
    const QString key = TreeModel()->KeyOf(day);
    const QString dayKey = TreeModel()->DayKeyOf(day);
    const QString folder = FolderOfNode(day);
    QStringList names;
    for (const QString& path : DayPaths(day))
        names << QFileInfo(path).fileName();
    if (names.isEmpty())
        return;
    const QString when = DayText(dayKey);
    const int count = int(names.size());
    const QString question = DayDeleteQuestion(count, when, day) + QLatin1Char('\n') +
                             tr("They stay in the trash for %n day(s).", nullptr, TrashDays());
    if (!CMessageBox::Confirm(this, question, tr("Delete")))
        return;
    CWaitCursor wait;
    // A key such as "P7/" plus an 8-digit day (11 characters) with a day key of 8 gives left(11 -
    // 8 - 1) = "P7". A key equal to its day key means camera photos.
    const QString patientId = key == dayKey ? QString() : key.left(key.size() - dayKey.size() - 1);
    const QString entry = PutInTrash(patientId, folder, names, CTrash::EKind::Day);
    // Read before any row goes, while the tree still shows the day.
    const bool shown = IsDayShown(key);
    int gone = 0;
    for (const QString& name : std::as_const(names)) {
        // A file the trash left in place keeps its record and row.
        if (QFileInfo::exists(folder + name))
            continue;
        CImageStore::RemoveImageFile(m_index, key, name);
        if (shown)
            m_list->RemoveRowByName(name);
        ++gone;
    }
    const QString text = DayDeletedText(gone, when, day);
    // A day left without photos leaves the tree, unless it is one the browser always shows.
    if (m_index.value(key).isEmpty() && !KeepsEmptyDay(key)) {
        // Selects the parent first so the list refills from it before the day's node is removed.
        if (m_tree->SelectedNode() == day)
            m_tree->SelectNode(day.parent());
        m_index.remove(key);
        TreeModel()->RemoveDay(key);
    }
    m_list->SelectionModel()->clearSelection();
    UpdateCommandUi();
    if (!entry.isEmpty())
        OfferUndo(text, entry);
}

void CImageBrowserDialog::MoveDay(const QModelIndex& day)
{
    // Hands the day's file paths and a day-specific prompt to the same move handler that the Move
    // command uses.
    if (!m_move || !day.isValid() || CDateTreeModel::IsTop(day))
        return;
    const QStringList paths = DayPaths(day);
    if (paths.isEmpty())
        return;
    m_move(this, m_notice, paths, DayMovePrompt(int(paths.size()), DayText(TreeModel()->DayKeyOf(day)), day));
}

// Tries the exact path first, then a case-blind match among the folder's files, hidden and system
// ones included. It returns the first match, or an empty string when nothing matches. `folder`
// must end with a separator for the direct path to be right.
QString CImageBrowserDialog::FindOnDisk(const QString& folder, const QString& name)
{
    const QString direct = folder + name;
    if (QFileInfo::exists(direct))
        return direct;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

// Sets the refreshed flag, works out the enabled commands again and signals that the browser is up
// to date.
void CImageBrowserDialog::MarkRefreshed()
{
    m_bRefreshed = true;
    UpdateCommandUi();
    Q_EMIT refreshed();
}

void CImageBrowserDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show posts a Refresh. The zero timer lets the window appear first, and
    // SendCommand skips it if Refresh is not enabled.
    if (!m_bRefreshPosted) {
        m_bRefreshPosted = true;
        QTimer::singleShot(0, this, [this] { SendCommand(CmdRefresh); });
    }
    if (!m_bMinimumSet) {
        // The window never shrinks below its first size less 100 pixels on every side.
        m_bMinimumSet = true;
        const QSize first = size();
        // At 880 x 600 the minimum becomes 680 x 400; a first width of 300 or less sets no
        // minimum.
        if (first.width() > 300)
            setMinimumSize(first - QSize(200, 200));
    }
}

void CImageBrowserDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QList<int> sizes = m_splitter->sizes();
    const int width = m_splitter->width();
    // When the tree has taken all but 100 pixels of the width, it goes back to a third of the
    // width, capped at 200 and at least 50. A width of 900 gives 200 and 700; a width of 120 gives
    // 50 and 70.
    if (sizes.size() == 2 && width > 0 && sizes[0] >= width - 100) {
        const int tree = qMax(kTreeMinWidth, qMin(width / 3, 200));
        m_splitter->setSizes({tree, width - tree});
    }
}
