#pragma once

#include <QStyledItemDelegate>

// Draws the cells that are more than text: push buttons filling the cell and hyperlinks, and
// reports their clicks.
class CReportItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CReportItemDelegate)

public:
    explicit CReportItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A button cell needs its text inside a push button's frame.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The button's rectangle inside a cell: the cell less one pixel each side, four fifths high.
    static QRect ButtonRect(const QRect& cell);

Q_SIGNALS:
    void buttonClicked(const QModelIndex& index);
    void hyperlinkClicked(const QModelIndex& index);

private:
    QPersistentModelIndex m_pressed;
};
