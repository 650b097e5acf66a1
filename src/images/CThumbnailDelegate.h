#pragma once

#include <QStyledItemDelegate>

// Draws one cell of the thumbnail view: the 160 x 90 thumbnail (a white framed cell until it has
// loaded) with the photo's name under it and its teeth and findings over the picture's foot.
class CThumbnailDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CThumbnailDelegate)

public:
    explicit CThumbnailDelegate(QObject* parent = nullptr);

    static QSize CellSize(const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
