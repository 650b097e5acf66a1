#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUndoStack>

// The picture of one capture: the frozen screen (or an image on white), the strokes drawn on it with
// the four tools and their undo history of at most sixteen steps. No window: the dialog feeds it
// mouse points and shows Image().
class CCaptureCanvas final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCaptureCanvas)

public:
    enum ETool
    {
        ToolNone = 0,
        ToolRectangle = 1,
        ToolEllipse = 2,
        ToolArrow = 3,
        ToolPen = 4
    };

    static constexpr int kHistoryLimit = 16;
    static constexpr int kWidthCount = 3;
    static constexpr int kColourCount = 16;

    explicit CCaptureCanvas(const QImage& base, QObject* parent = nullptr);

    // The screen copy, or `source` drawn unscaled in the centre of a white picture of `screen` size.
    static QImage Compose(const QSize& screen, const QImage& source);

    // Pen widths 1, 3 and 6 pixels; arrow heads 10, 20 and 40 pixels, by width index.
    static int PenWidth(int widthIndex);
    static int ArrowHeadSize(int widthIndex);
    // The sixteen palette colours in two rows of eight.
    static QColor PaletteColour(int colourIndex);

    const QImage& Image() const { return m_picture; }

    // A stroke: press, moves, release. Shapes are drawn afresh from the snapshot at every move;
    // the pen adds a segment from the previous point.
    void BeginStroke(ETool tool, const QPoint& press, int widthIndex, const QColor& colour);
    void MoveStroke(const QPoint& point);
    // Commits the stroke as one undo step (a stroke that changed nothing adds none) and drops redo.
    void EndStroke();
    bool IsStroking() const { return m_tool != ToolNone; }

    bool CanUndo() const { return m_history.canUndo(); }
    bool CanRedo() const { return m_history.canRedo(); }
    int UndoCount() const { return m_history.index(); }
    int RedoCount() const { return m_history.count() - m_history.index(); }
    void Undo();
    void Redo();

    // Writes the selected area as a JPEG at 96 dpi; the file appears only when completely written.
    bool SaveJpeg(const QRect& selection, const QString& path) const;

Q_SIGNALS:
    void changed();

private:
    void DrawShape(const QPoint& to);

    QImage m_picture;
    QImage m_snapshot;
    QUndoStack m_history;
    ETool m_tool = ToolNone;
    QPoint m_press;
    QPoint m_last;
    int m_widthIndex = 0;
    QColor m_colour;
};
