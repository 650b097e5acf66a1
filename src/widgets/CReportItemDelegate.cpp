/*
 * Paints and hit-tests report cells by the kind the model gives under ItemKindRole. Plain text is
 * left to the base delegate, and a hyperlink is drawn underlined in blue. A button is drawn as a
 * push button inside ButtonRect over the row's normal background. editorEvent keeps a left-button
 * press on a button cell in m_pressed so paint can draw it sunken, and turns a matching release
 * into buttonClicked or hyperlinkClicked.
 */
#include "CReportItemDelegate.h"

#include "widgets/IReportCells.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CReportItemDelegate::CReportItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect CReportItemDelegate::ButtonRect(const QRect& cell)
{
    // Example: a cell 100 wide and 25 high at top 0 gives height 25 - 5 = 20, top 2, left 1 and
    // width 98.
    const int height = cell.height() - cell.height() / 5;
    return QRect(cell.left() + 1, cell.top() + (cell.height() - height) / 2, cell.width() - 2, height);
}

void CReportItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int kind = index.data(IReportCells::ItemKindRole).toInt();
    if (kind == IReportCells::ItemButton) {
        // Background and grid first, so the button sits on the row's own colour.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // Text and icon are cleared so this pass draws only background, selection and focus; the
        // button draws them instead.
        background.text.clear();
        background.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect);
        button.text = index.data(Qt::DisplayRole).toString();
        button.icon = index.data(Qt::DecorationRole).value<QIcon>();
        button.iconSize = QSize(16, 16);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (m_pressed == index)
            button.state |= QStyle::State_Sunken;
        button.fontMetrics = option.fontMetrics;
        button.palette = option.palette;
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
        return;
    }
    if (kind == IReportCells::ItemHyperlink) {
        QStyleOptionViewItem link = option;
        initStyleOption(&link, index);
        link.font.setUnderline(true);
        link.palette.setColor(QPalette::Text, QColor(0, 102, 204));
        // Both colours are set so a link keeps its colour in a selected row.
        link.palette.setColor(QPalette::HighlightedText, QColor(0, 102, 204));
        QStyledItemDelegate::paint(painter, link, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize CReportItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(IReportCells::ItemKindRole).toInt() != IReportCells::ItemButton)
        return text;
    QStyleOptionButton button;
    button.text = index.data(Qt::DisplayRole).toString();
    button.icon = index.data(Qt::DecorationRole).value<QIcon>();
    // A null icon reserves no icon space, so the hint fits the text alone.
    button.iconSize = button.icon.isNull() ? QSize() : QSize(16, 16);
    button.fontMetrics = option.fontMetrics;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    QSize contents = option.fontMetrics.size(Qt::TextShowMnemonic, button.text);
    // Example: with an icon, text 40 wide becomes 60 before the style adds the button's frame.
    if (!button.icon.isNull())
        contents.rwidth() += button.iconSize.width() + 4;
    const QSize needed = style->sizeFromContents(QStyle::CT_PushButton, &button, contents, widget);
    // ButtonRect leaves a pixel on each side of the button.
    return QSize(needed.width() + 2, std::max(text.height(), needed.height()));
}

bool CReportItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const int kind = index.data(IReportCells::ItemKindRole).toInt();
    if (kind == IReportCells::ItemText)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // A hyperlink reacts anywhere in its cell, a button only inside its drawn rectangle.
    const QRect hit = kind == IReportCells::ItemButton ? ButtonRect(option.rect) : option.rect;
    const bool inside = hit.contains(mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        if (inside && kind == IReportCells::ItemButton)
            m_pressed = index;
        return false; // the press still selects the row
    }
    const bool wasPressed = m_pressed == index;
    // Cleared on every left release, inside or not, so a press dragged off and released elsewhere
    // never clicks later.
    m_pressed = QPersistentModelIndex();
    if (!inside)
        return false;
    // A button needs both press and release on this cell; a link fires on the release alone.
    if (kind == IReportCells::ItemButton && wasPressed)
        Q_EMIT buttonClicked(index);
    else if (kind == IReportCells::ItemHyperlink)
        Q_EMIT hyperlinkClicked(index);
    // False in every case, so the view still handles the click as for any other cell.
    return false;
}
