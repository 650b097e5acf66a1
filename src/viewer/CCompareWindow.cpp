/*
 * Shows up to four photos in a two-column grid of canvases, all fed by one CPhotoDecoder. m_paths
 * and m_canvases share indices. A path that DropGone clears keeps its canvas but is skipped by
 * decoding, Paths and AllShown. When linked, a view change on one canvas copies its relative zoom
 * and centre to the others, and toolbar zoom actions reach every canvas; unlinked, they reach only
 * the last active one. Notifier signals rename or drop paths. View and path changes request
 * decodes again, and allShown fires when the last live canvas gets a picture.
 */
#include "CCompareWindow.h"

#include "core/CPhotoNotifier.h"
#include "viewer/CPhotoCanvas.h"
#include "viewer/CPhotoCaption.h"
#include "viewer/CPhotoDecoder.h"
#include "viewer/CViewerActions.h"
#include "widgets/IPhotoActions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

CCompareWindow::CCompareWindow(const QStringList& paths, const SPhotoContext& context, QWidget* parent)
    : QMainWindow(parent), m_paths(paths.mid(0, 4)), m_context(context)
{
    setWindowTitle(tr("Compare photos"));
    m_decoder = new CPhotoDecoder(this);
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    const int columns = 2;
    for (int i = 0; i < m_paths.size(); ++i) {
        auto* canvas = new CPhotoCanvas(central);
        canvas->SetMessage(tr("Loading…"));
        canvas->SetCaption(CPhotoCaption::Text(m_context, m_paths[i]));
        canvas->setObjectName(QStringLiteral("compare-%1").arg(i));
        // Index 3 lands in row 1, column 1.
        grid->addWidget(canvas, i / columns, i % columns);
        m_canvases.append(canvas);
        connect(canvas, &CPhotoCanvas::viewChanged, this, [this, canvas] { OnViewChanged(canvas); });
    }
    setCentralWidget(central);
    // value(0) gives null when there are no paths, which is why later uses check m_active.
    m_active = m_canvases.value(0);

    auto* bar = addToolBar(tr("Compare"));
    bar->setObjectName(QStringLiteral("compareToolBar"));
    bar->setMovable(false);
    m_link = bar->addAction(CViewerActions::Icon(QStringLiteral("compare")), tr("Link zoom and pan"));
    m_link->setCheckable(true);
    m_link->setChecked(true);
    m_link->setToolTip(tr("Zoom and pan all photos together"));
    bar->addSeparator();
    QAction* fit = CViewerActions::Fit(bar);
    QAction* actual = CViewerActions::ActualSize(bar);
    QAction* zoomIn = CViewerActions::ZoomIn(bar);
    QAction* zoomOut = CViewerActions::ZoomOut(bar);
    QAction* full = CViewerActions::FullScreen(bar);
    bar->addActions({fit, actual, zoomIn, zoomOut});
    bar->addSeparator();
    bar->addAction(full);
    if (IPhotoActions* exporter = m_context.photoActions) {
        // The lambda calls Paths when it is triggered, so export and print see moves and deletions
        // made since the window opened.
        const auto shown = [this] { return Paths(); };
        bar->addSeparator();
        bar->addAction(exporter->MakeExportAction(this, shown));
        bar->addAction(exporter->MakePrintAction(this, shown));
    }
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction* action : {fit, actual, zoomIn, zoomOut, full})
        action->setShortcutContext(Qt::WindowShortcut);

    connect(fit, &QAction::triggered, this, [this] { ForEachTarget([](CPhotoCanvas* c) { c->Fit(); }); });
    // Actual size and zoom in enlarge the view, so decodes are requested again and canvases that
    // now report NeedsFull get full requests. Fit and zoom out do not request them.
    connect(actual, &QAction::triggered, this, [this] {
        ForEachTarget([](CPhotoCanvas* c) { c->ActualSize(); });
        RequestDecodes();
    });
    connect(zoomIn, &QAction::triggered, this, [this] {
        ForEachTarget([](CPhotoCanvas* c) { c->ZoomBy(1.25); });
        RequestDecodes();
    });
    connect(zoomOut, &QAction::triggered, this, [this] { ForEachTarget([](CPhotoCanvas* c) { c->ZoomBy(0.8); }); });
    connect(full, &QAction::triggered, this, [this] {
        if (isFullScreen())
            showNormal();
        else
            showFullScreen();
    });
    // Turning linking back on at once copies the active canvas's view to the others.
    connect(m_link, &QAction::toggled, this, [this](bool linked) {
        if (linked && m_active)
            OnViewChanged(m_active);
    });
    statusBar()->showMessage(tr("Zoom with the wheel, drag to pan, double-click for 100 %."));

    connect(m_decoder, &CPhotoDecoder::decoded, this, &CCompareWindow::OnDecoded);
    if (CPhotoNotifier* notifier = m_context.notifier) {
        connect(notifier, &CPhotoNotifier::photoMoved, this, &CCompareWindow::FollowMove);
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
    // Example: an available area of 1366x768 gives a window of 1229x691 (90 percent, capped at
    // 1280x800).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        m_decoder->SetFitSize(available);
        resize(qMin(1280, available.width() * 9 / 10), qMin(800, available.height() * 9 / 10));
    }
    RequestDecodes();
}

CCompareWindow::~CCompareWindow() = default;

QStringList CCompareWindow::Paths() const
{
    QStringList paths;
    for (const QString& path : m_paths) {
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void CCompareWindow::FollowMove(const QString& from, const QString& to)
{
    // Cleaned paths are compared, so "a//b.jpg" matches "a/b.jpg". Every slot holding the photo
    // follows the move.
    const QString gone = QDir::cleanPath(from);
    bool any = false;
    for (int i = 0; i < m_paths.size(); ++i) {
        if (m_paths[i].isEmpty() || QDir::cleanPath(m_paths[i]) != gone)
            continue;
        m_paths[i] = to;
        m_canvases[i]->SetCaption(CPhotoCaption::Text(m_context, to));
        any = true;
    }
    // Nothing is forgotten or re-requested when no slot held the moved photo.
    if (!any)
        return;
    // The pictures on screen stay; the sharper ones are read from the new place.
    m_decoder->Forget(from);
    RequestDecodes();
}

void CCompareWindow::DropGone(const QString& path)
{
    const QString gone = QDir::cleanPath(path);
    // A delete signal is ignored while the path still exists on disk.
    if (QFileInfo::exists(gone))
        return;
    // The slash lets a deleted folder drop every photo under it without touching "<gone>2/x".
    const QString inside = gone + QLatin1Char('/');
    for (int i = 0; i < m_paths.size(); ++i) {
        const QString clean = QDir::cleanPath(m_paths[i]);
        if (m_paths[i].isEmpty() || (clean != gone && !clean.startsWith(inside)))
            continue;
        m_decoder->Forget(m_paths[i]);
        m_canvases[i]->SetCaption(QFileInfo(m_paths[i]).fileName());
        m_canvases[i]->SetMessage(tr("This photo was deleted. It can be restored from the trash."));
        // The canvas stays in the grid with the message, but the empty path excludes it from
        // decoding, Paths and AllShown.
        m_paths[i].clear();
    }
}

bool CCompareWindow::IsLinked() const
{
    return m_link->isChecked();
}

void CCompareWindow::SetLinked(bool linked)
{
    m_link->setChecked(linked);
}

bool CCompareWindow::AllShown() const
{
    // Indices are shared with m_paths, which always has as many entries as there are canvases.
    for (int i = 0; i < m_canvases.size(); ++i) {
        if (!m_paths[i].isEmpty() && !m_canvases[i]->HasPicture())
            return false;
    }
    return true;
}

// Every live path first gets a request with false, then those whose canvas NeedsFull get one with
// true, so all first requests come before any full one in the list.
void CCompareWindow::RequestDecodes()
{
    QList<CPhotoDecoder::SRequest> requests;
    for (int i = 0; i < m_paths.size(); ++i) {
        if (!m_paths[i].isEmpty())
            requests.append({m_paths[i], false});
    }
    for (int i = 0; i < m_paths.size(); ++i) {
        if (!m_paths[i].isEmpty() && m_canvases[i]->NeedsFull())
            requests.append({m_paths[i], true});
    }
    m_decoder->Want(requests);
}

void CCompareWindow::OnDecoded(const QString& path)
{
    CPhotoDecoder::SPicture picture;
    // If the decoder has no picture for the path, nothing changes.
    if (!m_decoder->Best(path, &picture))
        return;
    // Capturing the state before updating makes allShown fire only on the change from incomplete
    // to complete.
    const bool wasAll = AllShown();
    for (int i = 0; i < m_paths.size(); ++i) {
        if (m_paths[i] != path)
            continue;
        CPhotoCanvas* canvas = m_canvases[i];
        // A canvas that already has a picture is upgraded. A first picture in a linked window
        // takes the active canvas's relative view so it starts aligned with the others.
        const bool upgrade = canvas->HasPicture();
        canvas->SetPicture(picture, upgrade);
        if (!upgrade && IsLinked() && m_active && m_active != canvas && m_active->HasPicture())
            canvas->SetRelativeView(m_active->RelativeZoom(), m_active->RelativeCenter());
    }
    if (!wasAll && AllShown())
        Q_EMIT allShown();
}

// With linking off and no canvases, nothing runs.
void CCompareWindow::ForEachTarget(const std::function<void(CPhotoCanvas*)>& action)
{
    if (IsLinked()) {
        for (CPhotoCanvas* canvas : std::as_const(m_canvases))
            action(canvas);
    } else if (m_active) {
        action(m_active);
    }
}

void CCompareWindow::OnViewChanged(CPhotoCanvas* source)
{
    // The source becomes active even when unlinked, so later toolbar actions act on it.
    m_active = source;
    if (IsLinked()) {
        for (CPhotoCanvas* canvas : std::as_const(m_canvases)) {
            if (canvas != source)
                canvas->SetRelativeView(source->RelativeZoom(), source->RelativeCenter());
        }
    }
    RequestDecodes();
}

// The window lives on the heap and WA_DeleteOnClose frees it on close, so the returned pointer is
// valid only until then. The Qt::Window flag makes it a separate window even with a parent.
CCompareWindow* CCompareWindow::Open(const QStringList& paths, const SPhotoContext& context, QWidget* parent)
{
    auto* window = new CCompareWindow(paths, context, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->show();
    return window;
}
