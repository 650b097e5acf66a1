#include "CDateTreeView.h"

#include "CDateTreeModel.h"

#include <QIcon>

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
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}
