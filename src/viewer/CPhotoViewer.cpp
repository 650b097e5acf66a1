/*
 * Runs one photo window: a canvas above a film strip, with actions shared by the tool bar, the
 * menus and the keys. ShowIndex moves to a row, shows the decoder's best picture or a loading
 * message, and queues decodes; OnDecoded then shows or upgrades the current photo. Turns show at
 * once through the canvas's extra orientation against m_target. They are written on a one-thread
 * pool, one save per path at a time, with turns made meanwhile collected as pending. Notifier
 * signals keep rows, targets and decoded pictures in step with moved and deleted files.
 */
#include "CPhotoViewer.h"

#include "core/CPhotoNotifier.h"
#include "images/CThumbnailCache.h"
#include "teeth/CToothTagDialog.h"
#include "teeth/IToothTagStore.h"
#include "viewer/CComparePicker.h"
#include "viewer/CCompareWindow.h"
#include "viewer/CFilmStripModel.h"
#include "viewer/CPhotoCanvas.h"
#include "viewer/CPhotoCaption.h"
#include "viewer/CPhotoDecoder.h"
#include "viewer/CViewerActions.h"
#include "widgets/CMessageBox.h"
#include "widgets/IPhotoActions.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// When set, OpenWithDesktop calls this instead of QDesktopServices; it is shared by every viewer.
std::function<bool(const QUrl&)> g_desktopOpener;
constexpr int kStripPadding = 30;
} // namespace

CPhotoViewer::CPhotoViewer(const QStringList& paths, int index, const SPhotoContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_saver(context.originalsFolder, context.baseFolder)
{
    // With one thread, saves run one at a time, in the order they were started.
    m_savePool.setMaxThreadCount(1);
    m_model = new CFilmStripModel(paths, this);
    m_model->Loader().SetDiskCache(context.thumbnails);
    m_decoder = new CPhotoDecoder(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_canvas = new CPhotoCanvas(central);
    layout->addWidget(m_canvas, 1);
    m_strip = new QListView(central);
    m_strip->setObjectName(QStringLiteral("filmStrip"));
    m_strip->setViewMode(QListView::IconMode);
    m_strip->setFlow(QListView::LeftToRight);
    m_strip->setWrapping(false);
    m_strip->setMovement(QListView::Static);
    m_strip->setUniformItemSizes(true);
    m_strip->setIconSize(CFilmStripModel::Cell);
    m_strip->setGridSize(CFilmStripModel::Cell + QSize(10, 10));
    m_strip->setFixedHeight(CFilmStripModel::Cell.height() + kStripPadding);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setModel(m_model);
    m_strip->setStyleSheet(QStringLiteral("QListView { background: #262626; border: none; }"
                                          "QListView::item { padding: 2px; }"
                                          "QListView::item:selected { background: #2f7dd1; }"));
    layout->addWidget(m_strip);
    setCentralWidget(central);
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);

    // Actions come first because the tool bar and menus look them up by object name, and the
    // export and print actions below need the tool bar name set in BuildToolBar.
    BuildActions();
    BuildToolBar();
    BuildMenus();
    if (IPhotoActions* exporter = m_context.photoActions) {
        // The photo on screen.
        const auto current = [this] { return QStringList{CurrentPath()}; };
        auto* bar = findChild<QToolBar*>(QStringLiteral("viewerToolBar"));
        if (bar)
            bar->addSeparator();
        for (QAction* action : {exporter->MakeExportAction(this, current), exporter->MakePrintAction(this, current)}) {
            // Registered under their own object names, so Action finds them like the built-in
            // ones.
            m_actions.insert(action->objectName(), action);
            if (bar)
                bar->addAction(action);
        }
    }

    // Fires for the user's clicks and keys in the strip; ShowIndex sets the current row with this
    // selection model's signals blocked, so it does not call itself back.
    connect(m_strip->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            ShowIndex(current.row());
    });
    connect(m_decoder, &CPhotoDecoder::decoded, this, &CPhotoViewer::OnDecoded);
    connect(m_canvas, &CPhotoCanvas::viewChanged, this, &CPhotoViewer::UpdateStatus);
    if (CPhotoNotifier* notifier = m_context.notifier) {
        connect(notifier, &CPhotoNotifier::photoMoved, this, &CPhotoViewer::FollowMove);
        connect(notifier, &CPhotoNotifier::patientPhotoChanged, this,
                [this](const QString& path, const QString&, EPhotoChange change) {
                    if (change == EPhotoChange::Deleted)
                        DropGone(path);
                });
        connect(notifier, &CPhotoNotifier::cameraPhotoChanged, this, [this](const QString& path, EPhotoChange change) {
            if (change == EPhotoChange::Deleted)
                DropGone(path);
        });
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        // Fitted pictures are sized to the whole screen in device pixels: a 1920×1080 screen at
        // ratio 2 gives 3840×2160.
        m_decoder->SetFitSize(screen->size() * screen->devicePixelRatio());
        // The window takes 90 % of the available area, at most 1200×820, so 1280×720 available
        // gives 1152×648.
        resize(qMin(1200, available.width() * 9 / 10), qMin(820, available.height() * 9 / 10));
    }
    // Shown last, after the connections and the fit size are set, so the first decodes use the
    // screen's size.
    ShowIndex(index);
}

CPhotoViewer::~CPhotoViewer()
{
    // A turn being written is finished, never cut.
    m_savePool.waitForDone();
}

QStringList CPhotoViewer::Paths() const
{
    return m_model->Paths();
}

QString CPhotoViewer::CurrentPath() const
{
    return m_model->PathAt(m_index);
}

QAction* CPhotoViewer::Action(const QString& objectName) const
{
    return m_actions.value(objectName);
}

bool CPhotoViewer::IsSaving() const
{
    for (const SSaveState& state : m_saves) {
        // A path counts as saving while its save runs or while turns wait for the next one.
        if (state.running || !state.pending.IsIdentity())
            return true;
    }
    return false;
}

void CPhotoViewer::BuildActions()
{
    const auto add = [this](QAction* action, const QString& name, auto slot) {
        action->setObjectName(name);
        // Each action is added to the window itself with a window-wide context, so its keys work
        // while the tool bar and menus are hidden in full screen.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        m_actions.insert(name, action);
        return action;
    };
    const auto make = [this](const QString& icon, const QString& text, const QList<QKeySequence>& keys) {
        auto* action = new QAction(icon.isEmpty() ? QIcon() : CViewerActions::Icon(icon), text, this);
        action->setShortcuts(keys);
        if (!keys.isEmpty())
            action->setToolTip(QStringLiteral("%1 (%2)").arg(text, keys.first().toString(QKeySequence::NativeText)));
        return action;
    };
    add(make(QStringLiteral("previous"), tr("Previous photo"),
             {QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Backspace)}),
        QStringLiteral("previous"), &CPhotoViewer::Previous);
    add(make(QStringLiteral("next"), tr("Next photo"),
             {QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Space)}),
        QStringLiteral("next"), &CPhotoViewer::Next);
    add(CViewerActions::Fit(this), QStringLiteral("fit"), [this] {
        m_canvas->Fit();
        UpdateStatus();
    });
    add(CViewerActions::ActualSize(this), QStringLiteral("actualSize"), [this] {
        m_canvas->ActualSize();
        UpdateStatus();
    });
    add(CViewerActions::ZoomIn(this), QStringLiteral("zoomIn"), [this] {
        // 1.25 and 0.8 multiply to 1, so one step in and one step out cancel unless a zoom limit
        // was reached.
        m_canvas->ZoomBy(1.25);
        UpdateStatus();
    });
    add(CViewerActions::ZoomOut(this), QStringLiteral("zoomOut"), [this] {
        m_canvas->ZoomBy(0.8);
        UpdateStatus();
    });
    add(make(QStringLiteral("rotate-left"), tr("Turn left"),
             {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_L)}),
        QStringLiteral("rotateLeft"), [this] { Turn(COrientation::RotateLeft); });
    add(make(QStringLiteral("rotate-right"), tr("Turn right"),
             {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_R)}),
        QStringLiteral("rotateRight"), [this] { Turn(COrientation::RotateRight); });
    add(make(QStringLiteral("flip"), tr("Flip left to right"), {QKeySequence(Qt::Key_H)}), QStringLiteral("flip"),
        [this] { Turn(COrientation::FlipHorizontal); });
    add(CViewerActions::FullScreen(this), QStringLiteral("fullScreen"), &CPhotoViewer::ToggleFullScreen);
    QAction* teeth = add(make(QStringLiteral("teeth"), tr("Teeth and findings…"), {QKeySequence(Qt::Key_T)}),
                         QStringLiteral("teeth"), &CPhotoViewer::EditTeeth);
    // Without a tag store there is nothing to edit; compare needs two photos, and DropGone updates
    // it when rows go.
    teeth->setEnabled(m_context.tags != nullptr);
    QAction* compare = add(make(QStringLiteral("compare"), tr("Compare with…"), {QKeySequence(Qt::Key_C)}),
                           QStringLiteral("compare"), &CPhotoViewer::CompareWith);
    compare->setEnabled(m_model->rowCount() >= 2);
    add(make(QStringLiteral("external"), tr("Open with the desktop's viewer"), {QKeySequence(Qt::CTRL | Qt::Key_O)}),
        QStringLiteral("openDesktop"), &CPhotoViewer::OpenWithDesktop);
    add(make(QStringLiteral("adjust"), tr("Reset brightness and contrast"), {QKeySequence(Qt::CTRL | Qt::Key_B)}),
        QStringLiteral("resetAdjust"), [this] { SetAdjustment(0, 0); });
    add(make(QString(), tr("Close"), {QKeySequence(QKeySequence::Close)}), QStringLiteral("close"), &QWidget::close);
}

void CPhotoViewer::BuildToolBar()
{
    auto* bar = addToolBar(tr("Viewer"));
    bar->setObjectName(QStringLiteral("viewerToolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    // Empty names are separators; the others are object names given in BuildActions.
    for (const char* name : {"previous", "next", "", "fit", "actualSize", "zoomIn", "zoomOut", "", "rotateLeft",
                             "rotateRight", "flip", "", "teeth", "compare", "", "fullScreen"}) {
        if (*name)
            bar->addAction(m_actions.value(QLatin1String(name)));
        else
            bar->addSeparator();
    }
    bar->addSeparator();
    const auto slider = [bar](const QString& label, const QString& name) {
        bar->addWidget(new QLabel(label + QLatin1Char(' '), bar));
        auto* s = new QSlider(Qt::Horizontal, bar);
        s->setObjectName(name);
        // The same range SetAdjustment hands to the canvas, where 0 leaves the photo as it is.
        s->setRange(-100, 100);
        s->setFixedWidth(90);
        s->setToolTip(label);
        bar->addWidget(s);
        return s;
    };
    m_brightness = slider(tr("Brightness"), QStringLiteral("brightness"));
    m_contrast = slider(tr("Contrast"), QStringLiteral("contrast"));
    bar->addAction(m_actions.value(QStringLiteral("resetAdjust")));
    // Either slider sends both values, so the canvas always gets the pair.
    const auto apply = [this] { SetAdjustment(m_brightness->value(), m_contrast->value()); };
    connect(m_brightness, &QSlider::valueChanged, this, apply);
    connect(m_contrast, &QSlider::valueChanged, this, apply);
}

void CPhotoViewer::BuildMenus()
{
    const auto fill = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (*name)
                menu->addAction(m_actions.value(QLatin1String(name)));
            else
                menu->addSeparator();
        }
    };
    fill(menuBar()->addMenu(tr("&Photo")),
         {"previous", "next", "", "teeth", "compare", "", "openDesktop", "", "close"});
    fill(menuBar()->addMenu(tr("&View")),
         {"fit", "actualSize", "zoomIn", "zoomOut", "", "resetAdjust", "", "fullScreen"});
    fill(menuBar()->addMenu(tr("&Turn")), {"rotateLeft", "rotateRight", "flip"});
}

void CPhotoViewer::ShowIndex(int index)
{
    // With no rows only the message is shown, and m_index stays as it was.
    if (m_model->rowCount() == 0) {
        m_canvas->SetMessage(tr("There is no photo to show."));
        return;
    }
    // Out-of-range indexes are clamped, so an index from the constructor or a key lands on the
    // first or last photo.
    index = qBound(0, index, m_model->rowCount() - 1);
    if (index == m_index && IsShown())
        return;
    m_index = index;
    // Cleared before anything is shown, so a decode that arrives meanwhile fits the new photo
    // instead of upgrading the old view.
    m_shownPath.clear();
    {
        // Blocked so that the strip's currentChanged does not call ShowIndex again.
        const QSignalBlocker block(m_strip->selectionModel());
        m_strip->setCurrentIndex(m_model->index(index));
    }
    m_strip->scrollTo(m_model->index(index), QAbstractItemView::PositionAtCenter);
    CPhotoDecoder::SPicture picture;
    // The picture is fetched only to learn whether one exists; ShowPicture fetches it again and
    // fits it.
    if (m_decoder->Best(CurrentPath(), &picture))
        ShowPicture(false);
    else
        m_canvas->SetMessage(tr("Loading…"));
    RequestDecodes();
    UpdateStatus();
    Q_EMIT currentChanged(index);
}

void CPhotoViewer::Next()
{
    if (m_index + 1 < m_model->rowCount())
        ShowIndex(m_index + 1);
}

void CPhotoViewer::Previous()
{
    if (m_index > 0)
        ShowIndex(m_index - 1);
}

void CPhotoViewer::RequestDecodes()
{
    const QStringList paths = m_model->Paths();
    // Rows before the first or after the last give an empty path, which is dropped below.
    const auto at = [&paths](int i) { return i >= 0 && i < paths.size() ? paths[i] : QString(); };
    QList<CPhotoDecoder::SRequest> requests;
    // The photo shown first, then the ones next and previous clicks show, then the full resolution
    // for zooming, then one further ahead (people mostly go forwards).
    for (const CPhotoDecoder::SRequest& request :
         {CPhotoDecoder::SRequest{at(m_index), false}, CPhotoDecoder::SRequest{at(m_index + 1), false},
          CPhotoDecoder::SRequest{at(m_index - 1), false}, CPhotoDecoder::SRequest{at(m_index), true},
          CPhotoDecoder::SRequest{at(m_index + 2), false}}) {
        if (!request.path.isEmpty())
            requests.append(request);
    }
    // For example, index 0 of 3 photos queues photo 0 fitted, photo 1 fitted, photo 0 full and
    // photo 2 fitted, in that order.
    m_decoder->Want(requests);
}

void CPhotoViewer::OnDecoded(const QString& path)
{
    // Only the current photo is drawn. When it is already on screen, the new picture replaces it
    // and keeps the zoom and pan; otherwise it is fitted.
    if (path == CurrentPath())
        ShowPicture(m_shownPath == path);
}

COrientation CPhotoViewer::ExtraFor(const QString& path, const COrientation& applied) const
{
    // Undoes the orientation already in the picture, then applies the wanted one; with no target
    // recorded, the wanted one is the picture's own.
    return applied.Inverse().Then(m_target.value(path, applied));
}

void CPhotoViewer::ShowPicture(bool upgrade)
{
    const QString path = CurrentPath();
    CPhotoDecoder::SPicture picture;
    if (!m_decoder->Best(path, &picture))
        return;
    // A failed decode shows its error and still counts as shown, so photoShown fires for it too.
    if (picture.image.isNull()) {
        m_canvas->SetMessage(picture.error);
        m_shownPath = path;
        UpdateStatus();
        Q_EMIT photoShown(path);
        return;
    }
    // The first picture of a path records the file's own orientation as the target that turns
    // build on.
    if (!m_target.contains(path))
        m_target.insert(path, picture.applied);
    m_canvas->SetPicture(picture, upgrade);
    const COrientation extra = ExtraFor(path, picture.applied);
    // Set only on a change, because setting it fits the view again and an upgrade would lose the
    // zoom and pan.
    if (m_canvas->ExtraOrientation() != extra)
        m_canvas->SetExtraOrientation(extra);
    UpdateStatus();
    // An upgrade is the same photo, so photoShown is not sent again.
    if (!upgrade) {
        m_shownPath = path;
        Q_EMIT photoShown(path);
    }
}

QString CPhotoViewer::StatusText() const
{
    return m_status->text();
}

void CPhotoViewer::UpdateStatus()
{
    const QString path = CurrentPath();
    if (path.isEmpty()) {
        m_status->clear();
        return;
    }
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(tr("%1 - Photo viewer").arg(name));
    QStringList parts{tr("%1 of %2").arg(m_index + 1).arg(m_model->rowCount()), name};
    const QSize size = m_canvas->PhotoSize();
    // Size and zoom are added only while a picture is shown, not with a message.
    if (m_canvas->HasPicture()) {
        parts.append(tr("%1 × %2").arg(size.width()).arg(size.height()));
        parts.append(tr("%1 %").arg(qRound(m_canvas->Zoom() * 100)));
    }
    const QString date = CPhotoCaption::DateText(path);
    if (!date.isEmpty())
        parts.append(date);
    const QString tags = CPhotoCaption::TagsText(m_context, path);
    if (!tags.isEmpty())
        parts.append(tags);
    m_status->setText(parts.join(QStringLiteral("   ")));
}

void CPhotoViewer::Turn(COrientation::EOperation operation)
{
    const QString path = CurrentPath();
    // Ignored until the current photo's picture has been shown.
    if (path.isEmpty() || !m_canvas->HasPicture() || m_shownPath != path)
        return;
    const COrientation applied = m_canvas->Picture().applied;
    // The target collects every turn; the extra orientation is recomputed against the picture as
    // it was decoded.
    m_target[path] = m_target.value(path, applied).Then(operation);
    m_canvas->SetExtraOrientation(ExtraFor(path, applied));
    SSaveState& state = m_saves[path];
    // Turns made during a running save wait here, and OnSaved starts them as the next save.
    state.pending = state.pending.Then(operation);
    if (!state.running)
        StartSave(path);
    UpdateStatus();
}

void CPhotoViewer::StartSave(const QString& path)
{
    SSaveState& state = m_saves[path];
    // The pending turns move into this save, and pending starts over from the identity.
    const COrientation change = state.pending;
    state.pending = COrientation();
    state.running = true;
    // Paths in m_ownCopies are copies written by earlier saves in this viewer.
    const bool ownCopy = m_ownCopies.contains(path);
    // The destructor waits for the pool, so the viewer outlives every save it started.
    m_savePool.start([this, saver = m_saver, path, change, ownCopy] {
        const COrientationSaver::SResult result = saver.Apply(path, change, ownCopy);
        QMetaObject::invokeMethod(
            this, [this, path, result] { OnSaved(path, result); }, Qt::QueuedConnection);
    });
}

void CPhotoViewer::OnSaved(const QString& path, const COrientationSaver::SResult& result)
{
    // Taking the state ends this save; its pending field holds the turns made while it ran.
    SSaveState state = m_saves.take(path);
    const int row = int(m_model->Paths().indexOf(path));
    const bool current = path == CurrentPath();
    // A failed save drops the target and the turns still pending, and the photo is decoded again
    // from its file.
    if (!result.ok) {
        // Show the photo as its file is: whatever was not saved is not shown either.
        m_target.remove(path);
        m_decoder->Forget(path);
        if (current) {
            m_shownPath.clear();
            ShowIndex(m_index);
        }
        CMessageBox::Warning(this, result.error);
        return;
    }
    QString now = path;
    // A different result path is a new file beside the original; the row now shows it, and later
    // saves go to it.
    if (result.path != path) {
        now = result.path;
        m_ownCopies.insert(now);
        // The turned copy shows the same teeth.
        if (m_context.tags) {
            const SToothTags tags = m_context.tags->Tags(path);
            if (!tags.IsEmpty())
                m_context.tags->SetTags(now, tags);
        }
        m_model->ReplacePath(row, now);
        statusBar()->showMessage(tr("Saved turned as %1 beside the original.").arg(QFileInfo(now).fileName()), 8000);
    }
    if (!result.lossless) {
        // The new file's pixels are turned already; only turns made while it was written remain.
        m_target.remove(path);
        m_target.insert(now, state.pending);
        m_decoder->Forget(path);
        m_decoder->Forget(now);
        if (current) {
            m_shownPath.clear();
            ShowIndex(m_index);
        }
    }
    m_model->Refresh(row);
    Q_EMIT photoSaved(path, now);
    // Turns made during the save continue on the file that is now in the row.
    if (!state.pending.IsIdentity()) {
        m_saves[now].pending = state.pending;
        StartSave(now);
    }
}

void CPhotoViewer::SetAdjustment(int brightness, int contrast)
{
    {
        // Blocked so that setting the sliders does not come back through their valueChanged
        // lambda; this is how the reset action moves them back to 0.
        const QSignalBlocker b(m_brightness);
        const QSignalBlocker c(m_contrast);
        m_brightness->setValue(brightness);
        m_contrast->setValue(contrast);
    }
    m_canvas->SetAdjustment(brightness, contrast);
}

void CPhotoViewer::ToggleFullScreen()
{
    const bool full = !isFullScreen();
    // The strip's visibility is remembered on entering full screen and restored on leaving only if
    // it was shown.
    if (full)
        m_stripWasVisible = m_strip->isVisible();
    for (QWidget* part : std::initializer_list<QWidget*>{menuBar(), statusBar()})
        part->setVisible(!full);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setVisible(!full);
    m_strip->setVisible(!full && m_stripWasVisible);
    if (full)
        showFullScreen();
    else
        showNormal();
}

void CPhotoViewer::OpenWithDesktop()
{
    const QString path = CurrentPath();
    if (path.isEmpty())
        return;
    const QUrl url = QUrl::fromLocalFile(path);
    // A failing opener and a missing desktop handler both give the same message.
    const bool opened = g_desktopOpener ? g_desktopOpener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        CMessageBox::Information(this, tr("The desktop has no viewer for this photo."));
}

void CPhotoViewer::EditTeeth()
{
    const QString path = CurrentPath();
    if (!m_context.tags || path.isEmpty())
        return;
    // The status and tagsChanged are updated only when the dialog returns true.
    if (CToothTagDialog::Edit(path, *m_context.tags, m_context.notation, this)) {
        UpdateStatus();
        Q_EMIT tagsChanged(path);
    }
}

void CPhotoViewer::CompareWith()
{
    const QStringList chosen = CComparePicker::Pick(m_model->Paths(), m_index, this);
    // Fewer than two chosen photos open nothing.
    if (chosen.size() >= 2)
        CCompareWindow::Open(chosen, m_context, this);
}

void CPhotoViewer::FollowMove(const QString& from, const QString& to)
{
    // Paths are compared after cleaning, so the same file written with extra '.' or '/' parts
    // still matches.
    const QString gone = QDir::cleanPath(from);
    const QStringList paths = m_model->Paths();
    bool current = false;
    for (int row = 0; row < paths.size(); ++row) {
        if (QDir::cleanPath(paths[row]) != gone)
            continue;
        m_model->ReplacePath(row, to);
        current = current || row == m_index;
    }
    if (m_target.contains(from))
        m_target.insert(to, m_target.take(from));
    // Decoded pictures are keyed by the old path, so they are dropped and read again from the new
    // one.
    m_decoder->Forget(from);
    if (!current)
        return;
    // The picture on screen is the same photo: it stays, and the rest is read from its new place.
    if (m_shownPath == from)
        m_shownPath = to;
    // Queues decodes under the new path; the canvas keeps drawing the picture it has until they
    // arrive.
    RequestDecodes();
    UpdateStatus();
}

void CPhotoViewer::DropGone(const QString& path)
{
    const QString gone = QDir::cleanPath(path);
    // Stored again meanwhile, or moved away (followed already): nothing to drop.
    if (QFileInfo::exists(gone))
        return;
    // A deleted folder removes every photo inside it: '/a/b' removes '/a/b/c.jpg' but not
    // '/a/bc.jpg'.
    const QString inside = gone + QLatin1Char('/');
    const QString currentPath = CurrentPath();
    const QStringList paths = m_model->Paths();
    int index = m_index;
    bool currentGone = false;
    // Rows are removed from the end so lower row numbers stay valid, and index follows the current
    // photo. With the current photo at row 3 and rows 3 and 1 gone, index ends at 2 and
    // currentGone is set.
    for (int row = int(paths.size()) - 1; row >= 0; --row) {
        const QString clean = QDir::cleanPath(paths[row]);
        if (clean != gone && !clean.startsWith(inside))
            continue;
        m_model->RemoveRow(row);
        m_target.remove(paths[row]);
        m_decoder->Forget(paths[row]);
        if (row == index)
            currentGone = true;
        else if (row < index)
            --index;
    }
    if (m_model->rowCount() == paths.size())
        return;
    m_actions.value(QStringLiteral("compare"))->setEnabled(m_model->rowCount() >= 2);
    if (m_model->rowCount() == 0) {
        // With no rows left, the window stays open on a message.
        m_index = -1;
        m_shownPath.clear();
        m_canvas->SetMessage(tr("This photo was deleted. It can be restored from the trash."));
        m_status->setText(tr("%1 was deleted.").arg(QFileInfo(currentPath).fileName()));
        setWindowTitle(tr("Photo viewer"));
        return;
    }
    if (currentGone) {
        // Reset so that ShowIndex does not take its same-index shortcut; the photo that followed
        // the deleted one, or the new last one, is shown.
        m_index = -1;
        m_shownPath.clear();
        ShowIndex(qMin(index, m_model->rowCount() - 1));
        statusBar()->showMessage(tr("%1 was deleted.").arg(QFileInfo(currentPath).fileName()), 8000);
        return;
    }
    // The current photo stays and only its row moved, so the selection is reset without calling
    // ShowIndex.
    m_index = index;
    {
        const QSignalBlocker block(m_strip->selectionModel());
        m_strip->setCurrentIndex(m_model->index(m_index));
    }
    UpdateStatus();
}

void CPhotoViewer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape leaves full screen first and closes the window only from the normal view.
        if (isFullScreen())
            ToggleFullScreen();
        else
            close();
        return;
    case Qt::Key_Home:
        ShowIndex(0);
        return;
    case Qt::Key_End:
        // ShowIndex handles an empty model, so -1 here just shows the message.
        ShowIndex(m_model->rowCount() - 1);
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

CPhotoViewer* CPhotoViewer::Open(const QStringList& paths, int index, const SPhotoContext& context, QWidget* parent)
{
    auto* viewer = new CPhotoViewer(paths, index, context, parent);
    // Deleted when closed; the Window flag makes it a top-level window even with a parent.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowFlag(Qt::Window);
    viewer->show();
    return viewer;
}

void CPhotoViewer::SetDesktopOpener(std::function<bool(const QUrl&)> opener)
{
    // Applies to every viewer, open now or later, because the opener is global.
    g_desktopOpener = std::move(opener);
}
