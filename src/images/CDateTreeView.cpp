/*
 * A single-selection tree view that creates and owns its CDateTreeModel. It reports each change of
 * the current node as nodeSelected. Delete on a day node and right clicks on a node are turned
 * into signals for the browser to handle.
 */
#include "CDateTreeView.h"

#include "CDateTreeModel.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>

CDateTreeView::CDateTreeView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("CDateTreeView"));
    m_model = new CDateTreeModel(this);
    m_model->SetIcons(QIcon(QStringLiteral(":/images/camera-node.svg")), QIcon(QStringLiteral(":/images/day.svg")));
    setModel(m_model);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { Q_EMIT nodeSelected(current); });
}

QModelIndex CDateTreeView::SelectedNode() const
{
    return selectionModel()->currentIndex();
}

void CDateTreeView::SelectNode(const QModelIndex& index)
{
    // ClearAndSelect makes `index` both the current node and the only selected one, which in turn
    // emits nodeSelected.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CDateTreeView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex node = SelectedNode();
    // Top nodes, and the case with no node chosen, fall through to the tree's default key
    // handling.
    if (event->matches(QKeySequence::Delete) && node.isValid() && !CDateTreeModel::IsTop(node)) {
        Q_EMIT dayDeleteRequested(node);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CDateTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex node = indexAt(event->pos());
    if (!node.isValid()) {
        // Ignoring the event passes a click on empty space on to the parent widget.
        event->ignore();
        return;
    }
    // The menu is for the node under the pointer; it becomes the chosen one, as in a file manager.
    if (node != SelectedNode())
        SelectNode(node);
    Q_EMIT menuRequested(node, event->globalPos());
    event->accept();
}
