#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

class QPainter;

// The pen palette under the capture toolbar while a drawing tool is active: three widths and
// sixteen colours. The choice is kept for the rest of the run, not in the settings.
class CPenTool
{
public:
    explicit CPenTool(bool highDpi = false);

    // The choice of this run: starts at width 0 (1 pixel) and colour 10 (magenta).
    static int WidthIndex();
    static int ColourIndex();
    static void SetWidthIndex(int index);
    static void SetColourIndex(int index);
    // Back to the start of a run.
    static void ResetChoice();

    QColor Colour() const;
    QSize Size() const { return m_size; }
    void SetPosition(const QPoint& topLeft) { m_pos = topLeft; }
    QRect Geometry() const { return QRect(m_pos, m_size); }
    // On the screen: width button 0..2, swatch 0..15.
    QRect WidthRect(int index) const { return m_widths.at(static_cast<size_t>(index)).translated(m_pos); }
    QRect SwatchRect(int index) const { return m_swatches.at(static_cast<size_t>(index)).translated(m_pos); }

    void Draw(QPainter& painter) const;
    bool MouseMove(const QPoint& point);
    bool Press(const QPoint& point);
    // True when a width or a colour was chosen.
    bool Release(const QPoint& point);

private:
    // Width buttons are items 0..2, swatches 3..18.
    int ItemAt(const QPoint& point) const;

    std::array<QRect, 3> m_widths;
    std::array<QRect, 16> m_swatches;
    QRect m_separator;
    QPoint m_pos;
    QSize m_size;
    int m_nHot = -1;
    int m_nPressed = -1;
};
