/*
 * Paints each strip cell at the fixed size given at construction. sizeHint ignores the item, so
 * every cell is the same size. save and restore keep this cell's pen, brush and antialiasing from
 * reaching the next cell.
 */
#include "CPicPanelDelegate.h"

#include <QImage>
#include <QPainter>

CPicPanelDelegate::CPicPanelDelegate(const QSize& cell, int margin, QObject* parent)
    : QStyledItemDelegate(parent), m_cell(cell), m_nMargin(margin)
{
}

QSize CPicPanelDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_cell;
}

void CPicPanelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect cell = option.rect;
    painter->fillRect(cell, Qt::white);
    // The frame is inset by the margin. Its -1 keeps the pen's right and bottom lines inside it.
    const QRect frame = cell.adjusted(m_nMargin, m_nMargin, -m_nMargin, -m_nMargin);
    painter->setPen(option.palette.color(QPalette::Dark));
    painter->setBrush(Qt::white);
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    const QImage thumb = index.data(Qt::DecorationRole).value<QImage>();
    if (!thumb.isNull())
        painter->drawImage(frame.adjusted(1, 1, -1, -1), thumb);
    if (option.state & QStyle::State_Selected) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(QColor(255, 192, 128), 3));
        painter->setBrush(Qt::NoBrush);
        // The selection frame lies 2 pixels outside the thumbnail frame, drawn with a 3-pixel pen.
        painter->drawRect(cell.adjusted(m_nMargin - 2, m_nMargin - 2, -(m_nMargin - 2), -(m_nMargin - 2)));
    }
    painter->restore();
}
