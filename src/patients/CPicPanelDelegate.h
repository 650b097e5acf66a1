#pragma once

#include <QStyledItemDelegate>

// Draws one cell of the picture strip: a framed thumbnail inside the cell's margin, and a light
// orange frame around the selected one. Painted by hand so the program's style sheet for lists
// does not reshape the cells.
class CPicPanelDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPicPanelDelegate)

public:
    CPicPanelDelegate(const QSize& cell, int margin, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize m_cell;
    int m_nMargin;
};
