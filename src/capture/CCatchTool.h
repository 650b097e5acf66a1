#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// One button of the capture toolbar.
struct S_CatchButton
{
    enum EKind
    {
        KindPush = 0,
        KindTool = 1,
        KindSeparator = 2
    };
    int kind = KindPush;
    int tool = 0;
    int group = 0;
    bool checked = false;
    bool hot = false;
    bool hasText = false;
    QString text;
    QRect rect;
    int command = 0;
};

// The capture toolbar under the selection: rectangle, ellipse, arrow, pen, undo, redo, cancel and
// "ScreenShare". It is no window: the capture dialog draws it into its picture and hands it the mouse.
class CCatchTool
{
    Q_DECLARE_TR_FUNCTIONS(CCatchTool)

public:
    enum ECommand
    {
        CmdRectangle = 110,
        CmdEllipse = 111,
        CmdArrow = 112,
        CmdPen = 113,
        CmdUndo = 115,
        CmdRedo = 116,
        CmdCancel = 117,
        CmdSave = 118
    };

    explicit CCatchTool(bool highDpi = false);

    // The buttons in their order, then Measure.
    void AddStandardButtons();
    void AddButton(int command, int kind, int tool = 0, int group = 0, const QString& text = QString());
    void AddSeparator();
    void Measure(const QFont& font);

    QSize Size() const { return m_size; }
    void SetPosition(const QPoint& topLeft) { m_pos = topLeft; }
    QRect Geometry() const { return QRect(m_pos, m_size); }
    // A button's place on the screen, for tests and tool tips; empty when there is no such button.
    QRect ButtonRect(int command) const;
    int ActiveTool() const { return m_nActiveTool; }
    int HotIndex() const { return m_nHot; }
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    const S_CatchButton& Button(int index) const { return m_buttons.at(index); }

    void Draw(QPainter& painter, bool mouseDown) const;
    // Hot tracking; true when the hot button changed and the toolbar needs drawing again.
    bool MouseMove(const QPoint& point);
    // True when the press hit a button (the dialog then waits for the release here).
    bool Press(const QPoint& point);
    // The command of the button released over (a tool button toggles first), 0 for none.
    int Release(const QPoint& point);

private:
    int IndexAt(const QPoint& point) const;
    void DrawIcon(QPainter& painter, int command, const QRect& rect) const;

    QList<S_CatchButton> m_buttons;
    QPoint m_pos;
    QSize m_size;
    QFont m_font;
    int m_nHot = -1;
    int m_nPressed = -1;
    int m_nActiveTool = 0;
    // Metrics: image, outer margins, inner spacing, gap between buttons, image-text gap, separator.
    int m_nImage;
    int m_nMarginX;
    int m_nMarginY;
    int m_nInner;
    int m_nGap;
    int m_nTextGap;
    int m_nSeparator;
    int m_nSeparatorLine;
};
