/*
 * Lays out, draws and hit-tests the pen palette: three width buttons, an etched separator and a
 * two-row grid of sixteen colour swatches, all in palette-local coordinates offset by one screen
 * position. The chosen width and colour live in file-scope variables, so every palette object and
 * the static accessors share one choice until ResetChoice. As with the toolbar, Press records an
 * item and Release commits it only when the mouse comes up over the same item.
 */
#include "CPenTool.h"

#include "capture/CCaptureCanvas.h"

#include <QPainter>

#include <utility>

namespace {
const QColor kBackground(252, 253, 253);
const QColor kBorder(145, 153, 164);
const QColor kFrame(0, 0, 128);
const QColor kHot(255, 240, 201);
const QColor kSelected(255, 194, 115);
const QColor kDot(0, 238, 0);

constexpr int kStartWidth = 0;
constexpr int kStartColour = 10;
int g_widthIndex = kStartWidth;
int g_colourIndex = kStartColour;
} // namespace

CPenTool::CPenTool(bool highDpi)
{
    const int swatch = highDpi ? 16 : 12;
    const int gap = highDpi ? 3 : 2;
    const int margin = highDpi ? 5 : 3;
    const int widthSpacing = highDpi ? 10 : 6;
    const int separator = highDpi ? 16 : 8;
    // Width buttons are squares as tall as the two swatch rows; with normal metrics they are 2 ×
    // 12 + 2 = 26 pixels and start at x = 3, 35 and 67, the separator spans 93 to 109, the
    // swatches end at 219 and the palette is 222 × 32.
    const int rows = 2 * swatch + gap;
    int x = margin;
    for (size_t i = 0; i < m_widths.size(); ++i) {
        if (i > 0)
            x += widthSpacing;
        m_widths[i] = QRect(x, margin, rows, rows);
        x += rows;
    }
    m_separator = QRect(x, margin, 2 * separator, rows);
    x += 2 * separator;
    for (int i = 0; i < 16; ++i) {
        const int column = i % 8;
        const int row = i / 8;
        m_swatches[static_cast<size_t>(i)] =
            QRect(x + column * (swatch + gap), margin + row * (swatch + gap), swatch, swatch);
    }
    x += 8 * swatch + 7 * gap;
    m_size = QSize(x + margin, rows + 2 * margin);
}

int CPenTool::WidthIndex()
{
    return g_widthIndex;
}

int CPenTool::ColourIndex()
{
    return g_colourIndex;
}

void CPenTool::SetWidthIndex(int index)
{
    // An index out of range is ignored and the previous choice stays.
    if (index >= 0 && index < CCaptureCanvas::kWidthCount)
        g_widthIndex = index;
}

void CPenTool::SetColourIndex(int index)
{
    if (index >= 0 && index < CCaptureCanvas::kColourCount)
        g_colourIndex = index;
}

void CPenTool::ResetChoice()
{
    g_widthIndex = kStartWidth;
    g_colourIndex = kStartColour;
}

QColor CPenTool::Colour() const
{
    return CCaptureCanvas::PaletteColour(g_colourIndex);
}

int CPenTool::ItemAt(const QPoint& point) const
{
    const QPoint local = point - m_pos;
    for (size_t i = 0; i < m_widths.size(); ++i) {
        if (m_widths[i].contains(local))
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < m_swatches.size(); ++i) {
        // Swatches are hit one pixel beyond their square, the same area the hot and selected frame
        // covers in Draw.
        if (m_swatches[i].adjusted(-1, -1, 1, 1).contains(local))
            return 3 + static_cast<int>(i);
    }
    return -1;
}

bool CPenTool::MouseMove(const QPoint& point)
{
    const int hot = Geometry().contains(point) ? ItemAt(point) : -1;
    // True when the hot item changed; Draw reads only this index, there is no per-item flag.
    return std::exchange(m_nHot, hot) != hot;
}

bool CPenTool::Press(const QPoint& point)
{
    if (!Geometry().contains(point))
        return false;
    // Any press inside the palette is claimed, even between items, where the pending item is -1.
    m_nPressed = ItemAt(point);
    return true;
}

bool CPenTool::Release(const QPoint& point)
{
    const int pressed = std::exchange(m_nPressed, -1);
    if (pressed < 0 || ItemAt(point) != pressed)
        return false;
    // Items 0 to 2 are widths, so a swatch item subtracts 3 to get its colour index.
    if (pressed < 3)
        SetWidthIndex(pressed);
    else
        SetColourIndex(pressed - 3);
    return true;
}

void CPenTool::Draw(QPainter& painter) const
{
    painter.save();
    painter.translate(m_pos);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), m_size), kBackground);
    painter.setPen(kBorder);
    painter.drawRect(QRect(QPoint(0, 0), m_size - QSize(1, 1)));

    static constexpr double kInsets[] = {0.45, 0.40, 0.30};
    for (size_t i = 0; i < m_widths.size(); ++i) {
        const QRect& rect = m_widths[i];
        const bool selected = static_cast<int>(i) == g_widthIndex;
        const bool hot = static_cast<int>(i) == m_nHot;
        if (selected || hot) {
            painter.fillRect(rect, selected ? kSelected : kHot);
            painter.setPen(kFrame);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        // The inset per side is a fraction of the button's height, so a smaller fraction gives a
        // bigger dot: on a 26-pixel button 0.45 leaves a dot of about 2.6 pixels and 0.30 about
        // 10.4.
        const double inset = kInsets[i] * rect.height();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDot);
        painter.drawEllipse(QRectF(rect).adjusted(inset, inset, -inset, -inset));
        painter.restore();
    }
    const int x = m_separator.center().x();
    painter.setPen(kFrame);
    painter.drawLine(x, m_separator.top() + 2, x, m_separator.bottom() - 2);
    painter.setPen(Qt::white);
    painter.drawLine(x + 1, m_separator.top() + 2, x + 1, m_separator.bottom() - 2);

    for (size_t i = 0; i < m_swatches.size(); ++i) {
        const QRect& rect = m_swatches[i];
        const bool selected = static_cast<int>(i) == g_colourIndex;
        const bool hot = static_cast<int>(i) + 3 == m_nHot;
        if (selected || hot) {
            const QRect outer = rect.adjusted(-1, -1, 1, 1);
            painter.fillRect(outer, selected ? kSelected : kHot);
            painter.setPen(kFrame);
            painter.drawRect(outer.adjusted(0, 0, -1, -1));
        }
        // The colour fills the square less a one-pixel margin and gets a thin border just inside
        // it.
        painter.fillRect(rect.adjusted(1, 1, -1, -1), CCaptureCanvas::PaletteColour(static_cast<int>(i)));
        painter.setPen(kBorder);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    painter.restore();
}
