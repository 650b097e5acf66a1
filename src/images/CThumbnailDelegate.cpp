/*
 * Paints one fixed-size cell of the thumbnail grid and reports that size. CellSize derives the
 * size from CPicture::ThumbCell plus padding and one text line, and sizeHint returns it for every
 * index, so all cells match. paint works inside one save/restore pair. It draws the selection
 * fill, then the thumbnail centred at the top, then an optional tag band over its foot, then the
 * elided name underneath, and last the focus frame.
 */
#include "CThumbnailDelegate.h"

#include "CDateImageModel.h"
#include "CPicture.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kPadding = 4;
}

CThumbnailDelegate::CThumbnailDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize CThumbnailDelegate::CellSize(const QFontMetrics& metrics)
{
    // Padding goes on both sides of each axis; the height also holds one font line and the 4 px
    // gap above it. With a 160 x 90 cell and a 16 px font line this gives 168 x 118.
    return {CPicture::ThumbCell.width() + 2 * kPadding,
            CPicture::ThumbCell.height() + 2 * kPadding + metrics.height() + 4};
}

QSize CThumbnailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return CellSize(option.fontMetrics);
}

void CThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The pens set below would otherwise stay on the painter for the next item the view draws.
    painter->save();
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // Insetting the fill by one pixel leaves a visible seam between two selected neighbours.
    if (selected)
        painter->fillRect(cell.adjusted(1, 1, -1, -1), option.palette.color(QPalette::Highlight));

    // The thumbnail is centred across the cell and placed kPadding below its top. In a 168 px cell
    // a 160 px thumbnail starts 4 px in.
    const QRect thumbRect(cell.left() + (cell.width() - CPicture::ThumbCell.width()) / 2, cell.top() + kPadding,
                          CPicture::ThumbCell.width(), CPicture::ThumbCell.height());
    CPicture::DrawThumbnailCell(*painter, thumbRect, index.data(CDateImageModel::ThumbnailRole).value<QImage>(),
                                QImage());
    // The teeth and findings on a dark band along the picture's foot.
    const QString tags = index.data(CDateImageModel::TagsRole).toString();
    if (!tags.isEmpty()) {
        // The band is one font line plus a pixel tall, ends just above the thumbnail's bottom
        // edge, and sits 1 px inside it on each side.
        const QRect band(thumbRect.left() + 1, thumbRect.bottom() - option.fontMetrics.height() - 1,
                         thumbRect.width() - 2, option.fontMetrics.height() + 1);
        painter->fillRect(band, QColor(0, 0, 0, 150));
        painter->setPen(Qt::white);
        // Text keeps a 3 px margin at both ends, so the elide width is the band width less 6.
        painter->drawText(band.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(tags, Qt::ElideRight, band.width() - 6));
    }

    // The name line starts 4 px below the thumbnail, the same 4 px that CellSize adds to the
    // height.
    const QRect textRect(cell.left() + 2, thumbRect.bottom() + 4, cell.width() - 4, option.fontMetrics.height());
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString name =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, textRect.width());
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, name);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
        // The rectangle is shrunk by one pixel because a 1 px pen draws one pixel past the right
        // and bottom edges.
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
