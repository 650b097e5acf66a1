/*
 * Builds a pane that stacks a thumbnail list and a details table over one CDateImageModel and one
 * shared selection model, and SetThumbnailMode picks which of the two is shown. Fill, append and
 * remove calls pass straight to the model, while the path and row queries read the model through
 * the shared selection. Key presses on both views go through eventFilter. Scrolling, resizing,
 * showing, switching to thumbnails and each fill restart a 30 ms single-shot timer, and its
 * timeout asks the model to load the thumbnails on screen first. Opening a photo hands every path
 * to the context's viewer, along with a callback that refreshes the tags and thumbnail of a photo
 * saved in place.
 */
#include "CDateImageView.h"

#include "CDateImageModel.h"
#include "CThumbnailDelegate.h"
#include "IPhotoWindows.h"
#include "core/CDesktop.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

CDateImageView::CDateImageView(CDesktop& desktop, QWidget* parent) : QWidget(parent), m_desktop(desktop)
{
    setObjectName(QStringLiteral("CDateImageView"));
    m_model = new CDateImageModel(this);
    QFileIconProvider icons;
    const QIcon fileIcon = icons.icon(QFileIconProvider::File);
    m_model->SetFileIcon(fileIcon);
    m_model->Loader().SetFallbackIcon(fileIcon.pixmap(32, 32).toImage());

    m_thumbView = new QListView(this);
    m_thumbView->setObjectName(QStringLiteral("thumbnails"));
    m_thumbView->setViewMode(QListView::IconMode);
    m_thumbView->setMovement(QListView::Static);
    m_thumbView->setResizeMode(QListView::Adjust);
    m_thumbView->setWrapping(true);
    m_thumbView->setUniformItemSizes(true);
    // Thousands of rows are laid out in slices between events, so the window never stalls.
    m_thumbView->setLayoutMode(QListView::Batched);
    m_thumbView->setBatchSize(500);
    m_thumbView->setSpacing(2);
    m_thumbView->setItemDelegate(new CThumbnailDelegate(m_thumbView));
    // The grid is the delegate's cell plus the 2 px spacing in each direction. PrioritizeVisible
    // steps over the viewport by this same grid, so the two must stay in step or its probes miss
    // cells.
    m_thumbView->setGridSize(CThumbnailDelegate::CellSize(fontMetrics()) + QSize(2, 2));
    m_thumbView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_thumbView->setModel(m_model);

    m_detailsView = new QTableView(this);
    m_detailsView->setObjectName(QStringLiteral("details"));
    m_detailsView->setModel(m_model);
    // The details table uses the thumbnail view's selection model, so a selection survives a
    // switch of mode; SelectionModel() and SelectedRows() read it through the thumbnail view in
    // either mode.
    m_detailsView->setSelectionModel(m_thumbView->selectionModel());
    m_detailsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detailsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_detailsView->setShowGrid(false);
    m_detailsView->setWordWrap(false);
    m_detailsView->verticalHeader()->hide();
    m_detailsView->horizontalHeader()->setStretchLastSection(true);
    m_detailsView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_detailsView->setIconSize(QSize(16, 16));
    // Rows keep the tree's order until a header is clicked.
    m_detailsView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_detailsView->horizontalHeader()->setSortIndicatorShown(false);
    m_detailsView->setSortingEnabled(true);
    m_detailsView->setColumnWidth(CDateImageModel::ColName, 200);
    m_detailsView->setColumnWidth(CDateImageModel::ColSize, 100);
    m_detailsView->setColumnWidth(CDateImageModel::ColCreateTime, 150);
    m_detailsView->setColumnWidth(CDateImageModel::ColModifyTime, 150);
    // The indicator stays hidden at section -1 until the first header click, so a sort arrow
    // appears only once the rows have actually been sorted.
    connect(m_detailsView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { m_detailsView->horizontalHeader()->setSortIndicatorShown(true); });

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_thumbView);
    m_stack->addWidget(m_detailsView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_thumbView), static_cast<QAbstractItemView*>(m_detailsView)}) {
        // The filter sits on each view itself, which is why eventFilter can cast `watched` to
        // QAbstractItemView.
        view->installEventFilter(this);
        // Photos dragged out go to other programs as files; nothing is dropped onto the list.
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setDefaultDropAction(Qt::CopyAction);
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { OpenSelected(); });
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { Q_EMIT menuRequested(view->viewport()->mapToGlobal(at)); });
        // The lambda reads m_visibleTimer only when it runs, so the timer can be created after
        // this loop; each scroll step pushes the timeout back, and priorities are computed once 30
        // ms have passed without movement.
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_visibleTimer->start(); });
    }
    connect(m_thumbView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CDateImageView::selectionChanged);
    connect(m_model, &CDateImageModel::filled, this, &CDateImageView::rowCountReported);

    // The rows on screen are asked for first, once scrolling settles for a moment.
    m_visibleTimer = new QTimer(this);
    m_visibleTimer->setSingleShot(true);
    m_visibleTimer->setInterval(30);
    connect(m_visibleTimer, &QTimer::timeout, this, &CDateImageView::PrioritizeVisible);
    // A fresh fill reprioritizes whatever rows the view shows first.
    connect(m_model, &CDateImageModel::filled, m_visibleTimer, qOverload<>(&QTimer::start));
}

CDateImageView::~CDateImageView()
{
    // Runs before the child model and its loader are destroyed, so pending thumbnail work is
    // cancelled while the model still exists.
    m_model->Loader().Cancel();
}

QItemSelectionModel* CDateImageView::SelectionModel() const
{
    return m_thumbView->selectionModel();
}

void CDateImageView::SetPhotoContext(const SPhotoListContext& context)
{
    m_context = context;
    // The context's thumbnail cache goes to the loader, and its tag store and notation go to the
    // model, which reads the rows' tags from them.
    m_model->Loader().SetDiskCache(context.thumbnails);
    m_model->SetTagSource(context.tags, context.notation);
}

void CDateImageView::SetFolder(const QString& folder)
{
    m_model->SetFolder(folder);
}

QString CDateImageView::Folder() const
{
    return m_model->Folder();
}

void CDateImageView::FillFromVector(const QList<S_IMAGE_FILE>& files)
{
    m_model->FillFromVector(files);
}

void CDateImageView::FillFromVectors(const QList<const QList<S_IMAGE_FILE>*>& days)
{
    m_model->FillFromVectors(days);
}

void CDateImageView::AppendImageFile(const S_IMAGE_FILE& file)
{
    // A photo arriving never takes the user's place: the list follows the newest photos only
    // while nothing is chosen and the user has not scrolled away from the end. Rows are added after
    // the others, so the chosen ones and the one under the cursor stay where they are.
    QAbstractItemView* view = CurrentView();
    const QScrollBar* bar = view->verticalScrollBar();
    // With no scroll range, maximum and value are both 0, so a short list counts as being at the
    // end.
    const bool atEnd = bar->value() >= bar->maximum();
    // Both checks are taken before the append, because the new row can change the scroll range.
    const bool chosen = view->selectionModel() && view->selectionModel()->hasSelection();
    m_model->AppendImageFile(file);
    if (!atEnd || chosen)
        return;
    // Once the view has laid out the new row.
    const QPersistentModelIndex added = m_model->index(m_model->rowCount() - 1, 0);
    // Tying the call to `view` drops it if the view is destroyed first.
    QTimer::singleShot(0, view, [view, added] {
        if (added.isValid())
            view->scrollTo(added);
    });
}

bool CDateImageView::RemoveRowByName(const QString& name)
{
    return m_model->RemoveRowByName(name);
}

QAbstractItemView* CDateImageView::CurrentView() const
{
    if (m_bThumbnails)
        return m_thumbView;
    return m_detailsView;
}

void CDateImageView::SetThumbnailMode(bool thumbnails)
{
    m_bThumbnails = thumbnails;
    m_stack->setCurrentWidget(CurrentView());
    // The model loads thumbnails only while thumbnail mode is on.
    m_model->SetThumbnailsEnabled(thumbnails);
    if (thumbnails)
        m_visibleTimer->start();
}

QList<int> CDateImageView::SelectedRows() const
{
    QList<int> rows;
    // The selection holds one index per selected cell, so a row chosen in the details table
    // appears five times; for example, two rows give ten indexes and the result {r1, r2}.
    for (const QModelIndex& index : SelectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString CDateImageView::RowName(int row) const
{
    // A row out of range gives an empty name instead of failing.
    return row >= 0 && row < m_model->rowCount() ? m_model->Record(row).strName : QString();
}

QString CDateImageView::GetSelectedPath() const
{
    const QList<int> rows = SelectedRows();
    // This is the lowest selected row number, not the focused row.
    return rows.isEmpty() ? QString() : m_model->PathAt(rows.first());
}

QStringList CDateImageView::Paths() const
{
    QStringList paths;
    // The paths follow the model's row order, which its sort() also rearranges, so they match what
    // is on screen.
    paths.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row)
        paths.append(m_model->PathAt(row));
    return paths;
}

QStringList CDateImageView::SelectedPaths() const
{
    QStringList paths;
    for (int row : SelectedRows())
        paths.append(m_model->PathAt(row));
    return paths;
}

bool CDateImageView::OpenSelected()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() || !m_context.windows)
        return false;
    // The row that has the focus when several are chosen, else the first chosen.
    const QModelIndex current = CurrentView()->currentIndex();
    // For example, with rows {3, 7, 9} selected, focus on 7 opens 7, while focus on an unselected
    // row 5 opens 3.
    const int row = current.isValid() && rows.contains(current.row()) ? current.row() : rows.first();
    // The viewer may call back after this pane and its model are gone; the QPointer turns such a
    // call into nothing.
    QPointer<CDateImageModel> model = m_model;
    // The viewer gets the whole list and the starting row, so its next and previous step through
    // Paths().
    m_context.windows->View(window(), Paths(), row, [model](const QString& path) {
        if (!model)
            return;
        // A turn saved in place changed the picture; tags may have changed too.
        model->UpdateTags(path);
        model->ReloadThumbnail(path);
    });
    return true;
}

bool CDateImageView::OpenSelectedWithDesktop()
{
    const QString path = GetSelectedPath();
    if (path.isEmpty())
        return false;
    return m_desktop.OpenFile(path);
}

bool CDateImageView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll)) {
            static_cast<QAbstractItemView*>(watched)->selectAll();
            return true;
        }
        // Only a bare Delete is taken; with modifiers the key goes on to the view's own handling.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            Q_EMIT deleteRequested();
            return true;
        }
        // Both the main Return key and the keypad Enter key open the photo.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            OpenSelected();
            return true;
        }
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        // A resize or a first show changes which cells are visible, so priorities are computed
        // again.
        m_visibleTimer->start();
    }
    return QWidget::eventFilter(watched, event);
}

void CDateImageView::PrioritizeVisible()
{
    // Nothing is prioritized in details mode or when the list is empty.
    if (!m_bThumbnails || m_model->rowCount() == 0)
        return;
    const QRect area = m_thumbView->viewport()->rect();
    const QSize grid = m_thumbView->gridSize();
    int first = -1;
    int last = -1;
    // Probe the grid over the visible area: cheap, and it knows nothing of the layout's internals.
    for (int y = area.top() + grid.height() / 2; y < area.bottom() + grid.height(); y += grid.height()) {
        for (int x = area.left() + grid.width() / 2; x < area.right(); x += grid.width()) {
            // A probe that lands on an empty grid cell gives an invalid index and is skipped.
            const QModelIndex index = m_thumbView->indexAt(QPoint(x, qMin(y, area.bottom())));
            if (!index.isValid())
                continue;
            first = first < 0 ? index.row() : qMin(first, index.row());
            last = qMax(last, index.row());
        }
    }
    // If no probe hit an item, the model is left as it was.
    if (first < 0)
        return;
    m_model->PrioritizeRows(first, last);
}
