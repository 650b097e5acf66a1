/*
 * Draws a four-row dental chart and turns mouse and keyboard input into a sorted list of FDI
 * numbers. Rows gives the fixed tooth order, Locate finds a tooth's row and column in it, and
 * ToothRect turns that into pixels. Painting, hit testing with ToothAt, tooltips and keyboard
 * movement all go through ToothRect, so the layout constants are the one source of geometry. Every
 * selection change passes through SetSelectedTeeth, which filters and sorts the list and emits
 * selectionChanged only when it differs. Hover and focus are kept as tooth numbers, with 0 meaning
 * no hover.
 */
#include "CToothChart.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace {
// All sizes are in pixels; ToothRect and sizeHint both derive from them.
constexpr int kToothWidth = 36;
constexpr int kToothHeight = 30;
constexpr int kSpacing = 4;
constexpr int kMidline = 14;  // extra gap between the patient's right and left
constexpr int kOcclusal = 14; // extra gap between the upper and the lower teeth
constexpr int kMargin = 6;
constexpr int kPrimaryShift = 3; // primary rows start under the permanent row's fourth slot

// Shows the tooth in all three notations at once, whatever notation the chart is set to.
QString TooltipText(int fdi)
{
    return CToothChart::tr("FDI %1 · Universal %2 · Palmer %3")
        .arg(CToothNotation::FromFdi(fdi, ENotation::Fdi), CToothNotation::FromFdi(fdi, ENotation::Universal),
             CToothNotation::FromFdi(fdi, ENotation::Palmer));
}
} // namespace

CToothChart::CToothChart(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Tooth chart"));
}

const QList<QList<int>>& CToothChart::Rows()
{
    // Permanent rows hold 16 teeth and primary rows 10; ToothRect tells them apart by that size.
    static const QList<QList<int>> rows = {
        {18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28},
        {55, 54, 53, 52, 51, 61, 62, 63, 64, 65},
        {85, 84, 83, 82, 81, 71, 72, 73, 74, 75},
        {48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38},
    };
    return rows;
}

bool CToothChart::Locate(int fdi, int* row, int* column)
{
    const auto& rows = Rows();
    for (int r = 0; r < rows.size(); ++r) {
        // Rows are searched from top to bottom; since no number appears twice, the first hit is
        // the only one.
        const int c = int(rows[r].indexOf(fdi));
        if (c >= 0) {
            *row = r;
            *column = c;
            return true;
        }
    }
    return false;
}

void CToothChart::SetNotation(ENotation notation)
{
    m_notation = notation;
    update();
}

void CToothChart::SetSelectedTeeth(const QList<int>& teeth)
{
    QList<int> selected;
    // Drops numbers that IsTooth rejects, and duplicates, before sorting, so {21, 11, 21} becomes
    // {11, 21}.
    for (int fdi : teeth) {
        if (CToothNotation::IsTooth(fdi) && !selected.contains(fdi))
            selected.append(fdi);
    }
    std::sort(selected.begin(), selected.end());
    // Comparing the sorted lists means that setting the same teeth again in another order neither
    // repaints nor emits.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    Q_EMIT selectionChanged();
}

QList<int> CToothChart::SelectedTeeth() const
{
    return m_selected;
}

void CToothChart::SetToothSelected(int fdi, bool selected)
{
    // Goes through SetSelectedTeeth, so a duplicate append or a number that is no tooth is
    // filtered there.
    QList<int> teeth = m_selected;
    if (selected)
        teeth.append(fdi);
    else
        teeth.removeAll(fdi);
    SetSelectedTeeth(teeth);
}

void CToothChart::Toggle(int fdi)
{
    SetToothSelected(fdi, !IsToothSelected(fdi));
}

QRect CToothChart::ToothRect(int fdi) const
{
    int row = 0;
    int column = 0;
    if (!Locate(fdi, &row, &column))
        return {};
    // Primary rows are shifted by three slots so that their midline falls between the same slots
    // as in a permanent row: tooth 61 is column 5 plus 3, slot 8, the same slot as tooth 21.
    const int slot = column + (Rows()[row].size() < 16 ? kPrimaryShift : 0);
    // Slots 8 and up sit right of the midline and get the extra gap: slot 8 gives x = 6 + 8 × 40 +
    // 14 = 340, while slot 7 gives 286.
    const int x = kMargin + slot * (kToothWidth + kSpacing) + (slot >= 8 ? kMidline : 0);
    // Rows 2 and 3 are the lower jaw and sit below the occlusal gap: row 1 starts at y = 40, row 2
    // at 6 + 68 + 14 = 88.
    const int y = kMargin + row * (kToothHeight + kSpacing) + (row >= 2 ? kOcclusal : 0);
    return QRect(x, y, kToothWidth, kToothHeight);
}

int CToothChart::ToothAt(const QPoint& point) const
{
    for (const QList<int>& row : Rows()) {
        for (int fdi : row) {
            if (ToothRect(fdi).contains(point))
                return fdi;
        }
    }
    // Gaps between teeth and the margins give 0.
    return 0;
}

QSize CToothChart::sizeHint() const
{
    // Sixteen teeth, fifteen gaps and the midline gap between two margins: 12 + 576 + 60 + 14 =
    // 662 pixels, which is the right edge of slot 15 plus one margin.
    const int width = 2 * kMargin + 16 * kToothWidth + 15 * kSpacing + kMidline;
    const int labels = fontMetrics().height() + kSpacing;
    // The tooth rows come to 12 + 120 + 12 + 14 = 158 pixels, plus one text line and a gap for the
    // Right and Left labels.
    const int height = 2 * kMargin + 4 * kToothHeight + 3 * kSpacing + kOcclusal + labels;
    return {width, height};
}

void CToothChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The midline and the occlusal plane.
    const QRect upperRight = ToothRect(18);
    const QRect lowerLeft = ToothRect(38);
    // Both lines sit halfway across a gap. Tooth 11 ends at x = 321 and tooth 21 starts at 340, so
    // midX is 330. The upper primary row ends at y = 69 and the lower one starts at 88, so midY is
    // 78.
    const int midX = (ToothRect(11).right() + ToothRect(21).left()) / 2;
    const int midY = (ToothRect(85).top() + ToothRect(55).bottom()) / 2;
    painter.setPen(QPen(pal.color(QPalette::Mid), 1, Qt::DashLine));
    painter.drawLine(QPoint(midX, upperRight.top()), QPoint(midX, lowerLeft.bottom()));
    painter.drawLine(QPoint(upperRight.left(), midY), QPoint(lowerLeft.right(), midY));

    const QColor chosen(0x2f, 0x7d, 0xd1);
    for (const QList<int>& row : Rows()) {
        for (int fdi : row) {
            const QRectF box = QRectF(ToothRect(fdi)).adjusted(0.5, 0.5, -0.5, -0.5);
            const bool selected = IsToothSelected(fdi);
            const bool primary = CToothNotation::IsPrimary(fdi);
            QPainterPath path;
            path.addRoundedRect(box, 6, 6);
            painter.fillPath(path, selected ? chosen : (primary ? QColor(0xfb, 0xf6, 0xe9) : QColor(Qt::white)));
            // The hovered tooth gets the selection color and a 2-pixel outline.
            QPen pen(fdi == m_hoverTooth ? chosen : pal.color(QPalette::Mid), fdi == m_hoverTooth ? 2 : 1);
            painter.setPen(pen);
            painter.drawPath(path);
            // The focus mark is drawn only while the widget has keyboard focus.
            if (hasFocus() && fdi == m_focusTooth) {
                painter.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
                painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 4, 4);
            }
            painter.setPen(selected ? QColor(Qt::white) : pal.color(QPalette::Text));
            painter.drawText(box, Qt::AlignCenter, CToothNotation::FromFdi(fdi, m_notation));
        }
    }
    // Which side is which: the chart shows the patient as seen facing them.
    painter.setPen(pal.color(QPalette::WindowText));
    // Labels sit one gap below the lowest row, inside the height that sizeHint reserves for them.
    const int labelTop = ToothRect(48).bottom() + kSpacing;
    const QRect labels(kMargin, labelTop, width() - 2 * kMargin, fontMetrics().height());
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, tr("Right"));
    painter.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, tr("Left"));
}

void CToothChart::mousePressEvent(QMouseEvent* event)
{
    // Only the left button toggles; other buttons go to QWidget, and a left click between teeth
    // does nothing.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int fdi = ToothAt(event->position().toPoint());
    if (fdi == 0)
        return;
    // Clicking also moves the keyboard focus tooth, so the arrow keys continue from there.
    m_focusTooth = fdi;
    Toggle(fdi);
}

void CToothChart::mouseMoveEvent(QMouseEvent* event)
{
    const int fdi = ToothAt(event->position().toPoint());
    // Repaints only when the tooth under the mouse changes, not on every move.
    if (fdi != m_hoverTooth) {
        m_hoverTooth = fdi;
        setCursor(fdi ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CToothChart::leaveEvent(QEvent*)
{
    m_hoverTooth = 0;
    update();
}

void CToothChart::MoveFocus(int dx, int dy)
{
    int row = 0;
    int column = 0;
    if (!Locate(m_focusTooth, &row, &column))
        return;
    const auto& rows = Rows();
    if (dx != 0) {
        // Left and Right stop at the row's ends instead of wrapping to the next row.
        column = std::clamp(column + dx, 0, int(rows[row].size()) - 1);
        m_focusTooth = rows[row][column];
    } else {
        // Up from the top row, or down from the bottom one, targets the same row, where the
        // nearest tooth is the focus tooth itself.
        const int target = std::clamp(row + dy, 0, int(rows.size()) - 1);
        // The tooth of the other row nearest to this one's place.
        const int x = ToothRect(m_focusTooth).center().x();
        int best = rows[target].first();
        for (int fdi : rows[target]) {
            // The strict < keeps the leftmost of equally near teeth. From 28 (center x 637) down
            // to the upper primary row, the nearest tooth is 65 (center x 517).
            if (std::abs(ToothRect(fdi).center().x() - x) < std::abs(ToothRect(best).center().x() - x))
                best = fdi;
        }
        m_focusTooth = best;
    }
    update();
}

void CToothChart::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        MoveFocus(-1, 0);
        break;
    case Qt::Key_Right:
        MoveFocus(1, 0);
        break;
    case Qt::Key_Up:
        MoveFocus(0, -1);
        break;
    case Qt::Key_Down:
        MoveFocus(0, 1);
        break;
    case Qt::Key_Space:
        // Space toggles the focus tooth, which starts at 11 before any click or arrow key.
        Toggle(m_focusTooth);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Only the handled keys reach this line; the others went to QWidget and returned above.
    event->accept();
}

bool CToothChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int fdi = ToothAt(help->pos());
        // Passing the tooth's rectangle lets Qt hide the tip once the cursor leaves that tooth.
        if (fdi)
            QToolTip::showText(help->globalPos(), TooltipText(fdi), this, ToothRect(fdi));
        else
            QToolTip::hideText();
        // The tooltip event is consumed either way, and any tooltip is hidden when the point is
        // between teeth.
        return true;
    }
    return QWidget::event(event);
}
