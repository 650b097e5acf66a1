/*
 * Holds the capture picture and draws strokes on it from mouse points. BeginStroke copies the
 * picture as a snapshot. MoveStroke either paints pen segments onto the picture or redraws a shape
 * over a fresh copy of the snapshot. EndStroke diffs picture and snapshot through
 * CCaptureGeometry::ChangedRect and pushes the changed area as one CStrokeCommand. Undo and Redo
 * go through the QUndoStack and are refused mid-stroke. SaveJpeg crops the current picture onto
 * white and writes it atomically with QSaveFile.
 */
#include "CCaptureCanvas.h"

#include "capture/CCaptureGeometry.h"
#include "capture/CStrokeCommand.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <array>

namespace {
// Odd widths are drawn through pixel centres, so a 1-pixel line is one crisp pixel, not two halves.
QPointF PixelCentre(int width)
{
    // Width 3 is drawn from (x+0.5, y+0.5), the centre of the pixel, so its three pixels are
    // covered fully. Even widths stay on the grid lines.
    return width % 2 == 1 ? QPointF(0.5, 0.5) : QPointF(0, 0);
}
} // namespace

CCaptureCanvas::CCaptureCanvas(const QImage& base, QObject* parent)
    : QObject(parent), m_picture(base.convertToFormat(QImage::Format_RGB32))
{
    // Past sixteen steps, QUndoStack discards the oldest command.
    m_history.setUndoLimit(kHistoryLimit);
}

QImage CCaptureCanvas::Compose(const QSize& screen, const QImage& source)
{
    QImage picture(screen, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Centring offsets: a 1920x1080 screen and an 800x600 source give (560, 240). A larger source
    // gets negative offsets and is cropped equally on both sides.
    painter.drawImage(QPoint((screen.width() - source.width()) / 2, (screen.height() - source.height()) / 2), source);
    return picture;
}

int CCaptureCanvas::PenWidth(int widthIndex)
{
    static constexpr std::array<int, kWidthCount> widths = {1, 3, 6};
    // Out-of-range indexes clamp to the ends: -2 gives width 1, 7 gives width 6.
    return widths[static_cast<size_t>(std::clamp(widthIndex, 0, kWidthCount - 1))];
}

int CCaptureCanvas::ArrowHeadSize(int widthIndex)
{
    static constexpr std::array<int, kWidthCount> heads = {10, 20, 40};
    return heads[static_cast<size_t>(std::clamp(widthIndex, 0, kWidthCount - 1))];
}

QColor CCaptureCanvas::PaletteColour(int colourIndex)
{
    static constexpr std::array<QRgb, kColourCount> colours = {
        0x000000, 0x800000, 0x808000, 0x000080, 0x008000, 0x008080, 0x0000ff, 0x808080,
        0xff0000, 0x800080, 0xff00ff, 0xffff00, 0x00ff00, 0x00ffff, 0xc0c0c0, 0xffffff,
    };
    // Indexes clamp the same way, so any index yields one of the sixteen colours.
    return QColor::fromRgb(colours[static_cast<size_t>(std::clamp(colourIndex, 0, kColourCount - 1))]);
}

void CCaptureCanvas::BeginStroke(ETool tool, const QPoint& press, int widthIndex, const QColor& colour)
{
    if (tool == ToolNone)
        return;
    m_tool = tool;
    m_press = press;
    m_last = press;
    m_widthIndex = widthIndex;
    m_colour = colour;
    // Forced opaque, so painting covers the picture instead of blending with it.
    m_colour.setAlpha(255);
    // The snapshot serves both to redraw shapes at each move and to find the changed area at the
    // end.
    m_snapshot = m_picture.copy();
}

void CCaptureCanvas::MoveStroke(const QPoint& point)
{
    if (m_tool == ToolNone)
        return;
    if (m_tool == ToolPen) {
        QPainter painter(&m_picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, PenWidth(m_widthIndex), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF half = PixelCentre(PenWidth(m_widthIndex));
        // The pen draws a segment from the previous point onto the live picture; earlier segments
        // stay.
        painter.drawLine(QPointF(m_last) + half, QPointF(point) + half);
        m_last = point;
    } else {
        // Starting from a fresh snapshot copy erases the previous move's preview, so only the
        // latest shape shows.
        m_picture = m_snapshot.copy();
        DrawShape(point);
    }
    Q_EMIT changed();
}

void CCaptureCanvas::DrawShape(const QPoint& to)
{
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF half = PixelCentre(PenWidth(m_widthIndex));
    // Normalised so a drag up or left still gives a positive box.
    const QRectF box = QRectF(QPointF(m_press) + half, QPointF(to) + half).normalized();
    switch (m_tool) {
    case ToolRectangle:
        painter.setPen(QPen(m_colour, PenWidth(m_widthIndex), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        break;
    case ToolEllipse:
        painter.setPen(QPen(m_colour, PenWidth(m_widthIndex)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
        break;
    case ToolArrow:
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        // The arrow is one filled polygon, with no outline.
        painter.drawPolygon(CCaptureGeometry::ArrowPolygon(m_press, to, ArrowHeadSize(m_widthIndex)), Qt::OddEvenFill);
        break;
    default:
        break;
    }
}

void CCaptureCanvas::EndStroke()
{
    if (m_tool == ToolNone)
        return;
    m_tool = ToolNone;
    // An empty rect means the stroke changed no pixel, so no undo step is added.
    const QRect changedRect = CCaptureGeometry::ChangedRect(m_snapshot, m_picture);
    if (!changedRect.isEmpty())
        m_history.push(new CStrokeCommand(m_picture, m_snapshot, changedRect));
    m_snapshot = QImage();
    Q_EMIT changed();
}

void CCaptureCanvas::Undo()
{
    // Refused during a stroke, because the snapshot and the undo history would disagree.
    if (IsStroking() || !m_history.canUndo())
        return;
    m_history.undo();
    Q_EMIT changed();
}

void CCaptureCanvas::Redo()
{
    if (IsStroking() || !m_history.canRedo())
        return;
    m_history.redo();
    Q_EMIT changed();
}

bool CCaptureCanvas::SaveJpeg(const QRect& selection, const QString& path) const
{
    const QRect area = selection.normalized();
    // Normalised first, so a selection dragged up or left still saves.
    if (area.isEmpty() || path.isEmpty())
        return false;
    // Outside the picture (a selection moved partly off the screen) the camera gets white, not garbage.
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        // Only the part of the selection that overlaps the picture is copied; the rest stays
        // white.
        painter.drawImage(QPoint(0, 0), m_picture, area);
    }
    // 96 dots per inch.
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    // QSaveFile writes to a temporary file; commit puts it at path in one step.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    if (!writer.write(picture)) {
        // cancelWriting makes commit discard the partial file, so nothing appears at path.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
