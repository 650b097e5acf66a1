/*
 * A one-row, sideways-scrolling icon list over CPicStripModel. Reordering is done by hand through
 * the mouse events: press records the dragged row, move tracks the row under the cursor and
 * repaints, release swaps the two in the model, and paint draws the drop marker between move and
 * release. Each insertion into the model selects its last new row.
 */
#include "CPicPanel.h"

#include "CPicPanelDelegate.h"
#include "CPicStripModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kMargin = 8;
}

CPicPanel::CPicPanel(QWidget* parent) : QListView(parent), m_pStrip(new CPicStripModel(this))
{
    setObjectName(QStringLiteral("picPanel"));
    setModel(m_pStrip);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QSize thumb = m_pStrip->ThumbnailSize();
    // A 16:9 inner area, as the cameras' pictures are, inside a margin on every side.
    const QSize cell(thumb.width() + 2 * kMargin, thumb.height() + 2 * kMargin);
    setItemDelegate(new CPicPanelDelegate(cell, kMargin, this));
    setIconSize(thumb);
    setGridSize(cell);
    setSpacing(0);
    // The fixed height fits exactly one cell, plus the scroll bar and the frame.
    setFixedHeight(cell.height() + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
    setStyleSheet(QStringLiteral("QListView#picPanel { background: white; }"));
    // Newly added pictures become selected and are scrolled into view.
    connect(m_pStrip, &CPicStripModel::rowsInserted, this, [this](const QModelIndex&, int, int last) { Select(last); });
}

int CPicPanel::SelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CPicPanel::Select(int row)
{
    const int count = m_pStrip->rowCount();
    // With 3 pictures, row 5 becomes 2 and row -4 becomes 0. An empty strip gives -1 and returns.
    row = qMax(row, 0);
    if (row >= count)
        row = count - 1;
    if (row < 0)
        return;
    const QModelIndex index = m_pStrip->index(row);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void CPicPanel::RemoveSelected()
{
    const int row = SelectedRow();
    if (row < 0 || !m_pStrip->Remove(row))
        return;
    // After the removal the same index holds the next picture, and Select clamps it onto the new
    // last.
    if (m_pStrip->rowCount() > 0)
        Select(row);
}

void CPicPanel::mousePressEvent(QMouseEvent* event)
{
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press on a picture starts a drag; a stale target is dropped.
    m_nDragSource = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    m_nDropTarget = -1;
}

void CPicPanel::mouseMoveEvent(QMouseEvent* event)
{
    // During a drag the base class is not called, so the selection does not follow the cursor.
    if (m_nDragSource < 0 || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    const int target = index.isValid() ? index.row() : -1;
    // Repainted only when the row under the cursor changes.
    if (target != m_nDropTarget) {
        m_nDropTarget = target;
        viewport()->update();
    }
}

void CPicPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    const int source = m_nDragSource;
    const int target = m_nDropTarget;
    // Cleared before the swap, so the repaint no longer draws the marker.
    m_nDragSource = m_nDropTarget = -1;
    // A release on empty space or on the dragged picture itself changes nothing.
    if (source >= 0 && target >= 0 && source != target && m_pStrip->Swap(source, target))
        Select(target);
    viewport()->update();
}

void CPicPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        Q_EMIT openRequested(m_pStrip->Path(index.row()));
}

void CPicPanel::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (m_nDragSource < 0 || m_nDropTarget < 0 || m_nDropTarget == m_nDragSource)
        return;
    // Where the dragged picture will go: a line at the target's left edge.
    const QRect cell = visualRect(m_pStrip->index(m_nDropTarget));
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    painter.drawLine(cell.left() + 1, cell.top() + kMargin, cell.left() + 1, cell.bottom() - kMargin);
}
