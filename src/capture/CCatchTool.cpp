/*
 * Builds, lays out, draws and hit-tests the capture toolbar as a strip of button rectangles
 * painted into the capture dialog's own frame. Buttons are appended in order, then Measure fixes
 * each rectangle in toolbar-local coordinates, and SetPosition only moves the strip's origin,
 * which hit tests subtract. Press records a button index and Release fires its command only when
 * the mouse comes up over that same button. Tool buttons in one group act as radio buttons that
 * can also be switched off, and the checked one sets ActiveTool.
 */
#include "CCatchTool.h"

#include "capture/CCaptureGeometry.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {
const QColor kBackground(252, 253, 253);
const QColor kBorder(145, 153, 164);
const QColor kFrame(0, 0, 128);
const QColor kHot(255, 240, 201);
const QColor kPressed(255, 194, 115);
const QColor kText(0, 0, 0);
} // namespace

// Every metric roughly doubles in high-DPI mode except the image-to-text gap; with normal values a
// plain button is 16 + 2 × 3 = 22 pixels square.
CCatchTool::CCatchTool(bool highDpi)
    : m_nImage(highDpi ? 24 : 16), m_nMarginX(highDpi ? 10 : 5), m_nMarginY(highDpi ? 5 : 3), m_nInner(highDpi ? 5 : 3),
      m_nGap(highDpi ? 16 : 8), m_nTextGap(3), m_nSeparator(highDpi ? 8 : 6), m_nSeparatorLine(highDpi ? 20 : 13)
{
}

void CCatchTool::AddStandardButtons()
{
    // The four drawing tools share group 1, so checking one unchecks the others, and their tool
    // numbers 1 to 4 become ActiveTool when checked.
    AddButton(CmdRectangle, S_CatchButton::KindTool, 1, 1);
    AddButton(CmdEllipse, S_CatchButton::KindTool, 2, 1);
    AddButton(CmdArrow, S_CatchButton::KindTool, 3, 1);
    AddButton(CmdPen, S_CatchButton::KindTool, 4, 1);
    AddSeparator();
    AddButton(CmdUndo, S_CatchButton::KindPush);
    AddButton(CmdRedo, S_CatchButton::KindPush);
    AddSeparator();
    AddButton(CmdCancel, S_CatchButton::KindPush);
    AddButton(CmdSave, S_CatchButton::KindPush, 0, 0, tr("ScreenShare"));
}

void CCatchTool::AddButton(int command, int kind, int tool, int group, const QString& text)
{
    S_CatchButton button;
    button.command = command;
    button.kind = kind;
    button.tool = tool;
    button.group = group;
    button.hasText = !text.isEmpty();
    button.text = text;
    m_buttons.append(button);
}

void CCatchTool::AddSeparator()
{
    // Separators get command 0, which ButtonRect and IndexAt never return because they skip the
    // separator kind, so 0 stays free to mean "no command" from Release.
    AddButton(0, S_CatchButton::KindSeparator);
}

void CCatchTool::Measure(const QFont& font)
{
    m_font = font;
    const QFontMetrics metrics(font);
    // Must run after all buttons are added and before drawing or hit testing, as every rect is
    // empty until then. With normal metrics the standard buttons come to 285 pixels plus the
    // text's advance: seven 22-pixel buttons, two 12-pixel separators, nine 8-pixel gaps, two
    // 5-pixel margins and the save button's 22 + advance + 3.
    const int height = m_nImage + 2 * m_nInner;
    int x = m_nMarginX;
    for (int i = 0; i < m_buttons.size(); ++i) {
        S_CatchButton& button = m_buttons[i];
        if (i > 0)
            x += m_nGap;
        int width = 0;
        if (button.kind == S_CatchButton::KindSeparator)
            width = m_nSeparator + 2 * m_nInner;
        else
            width = m_nImage + 2 * m_nInner + (button.hasText ? metrics.horizontalAdvance(button.text) + 3 : 0);
        button.rect = QRect(x, m_nMarginY, width, height);
        x += width;
    }
    // With normal metrics the height is 16 + 2 × 3 + 2 × 3 = 28 pixels: the button height plus top
    // and bottom margins.
    m_size = QSize(x + m_nMarginX, m_nImage + 2 * m_nMarginY + 2 * m_nInner);
}

QRect CCatchTool::ButtonRect(int command) const
{
    for (const S_CatchButton& button : m_buttons) {
        if (button.command == command && button.kind != S_CatchButton::KindSeparator)
            return button.rect.translated(m_pos);
    }
    return QRect();
}

int CCatchTool::IndexAt(const QPoint& point) const
{
    // The point is moved into local coordinates rather than moving every rect; the first button
    // containing it wins, and separators and the background give -1.
    const QPoint local = point - m_pos;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const S_CatchButton& button = m_buttons.at(i);
        if (button.kind != S_CatchButton::KindSeparator && button.rect.contains(local))
            return i;
    }
    return -1;
}

bool CCatchTool::MouseMove(const QPoint& point)
{
    const int hot = Geometry().contains(point) ? IndexAt(point) : -1;
    if (hot == m_nHot)
        return false;
    if (m_nHot >= 0)
        m_buttons[m_nHot].hot = false;
    m_nHot = hot;
    if (m_nHot >= 0)
        m_buttons[m_nHot].hot = true;
    return true;
}

bool CCatchTool::Press(const QPoint& point)
{
    if (!Geometry().contains(point))
        return false;
    // May be -1 when the press lands between buttons; Release then returns 0, but the press is
    // still kept from the selection.
    m_nPressed = IndexAt(point);
    // A press on the toolbar's own background is still the toolbar's: it must not start a drag.
    return true;
}

int CCatchTool::Release(const QPoint& point)
{
    // The pending press is cleared on every release, so a later release cannot fire a stale
    // button; releasing away from the pressed button cancels the click.
    const int pressed = std::exchange(m_nPressed, -1);
    if (pressed < 0 || IndexAt(point) != pressed)
        return 0;
    S_CatchButton& button = m_buttons[pressed];
    // A second click on a checked tool unchecks it and drops ActiveTool to 0.
    if (button.kind == S_CatchButton::KindTool) {
        button.checked = !button.checked;
        if (button.checked) {
            for (S_CatchButton& other : m_buttons) {
                if (&other != &button && other.kind == S_CatchButton::KindTool && other.group == button.group)
                    other.checked = false;
            }
            m_nActiveTool = button.tool;
        } else {
            m_nActiveTool = 0;
        }
    }
    return button.command;
}

void CCatchTool::Draw(QPainter& painter, bool mouseDown) const
{
    painter.save();
    // Button rects are local, so the painter is moved once; save and restore keep the shift, pen
    // and font out of the dialog's own drawing.
    painter.translate(m_pos);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), m_size), kBackground);
    painter.setPen(kBorder);
    painter.drawRect(QRect(QPoint(0, 0), m_size - QSize(1, 1)));
    painter.setFont(m_font);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const S_CatchButton& button = m_buttons.at(i);
        if (button.kind == S_CatchButton::KindSeparator) {
            // A dark and a white line one pixel apart, m_nSeparatorLine long and centred in the
            // slot, give an etched look; separators have no hot or pressed state.
            const int x = button.rect.center().x();
            const int top = button.rect.center().y() - m_nSeparatorLine / 2;
            painter.setPen(kFrame);
            painter.drawLine(x, top, x, top + m_nSeparatorLine);
            painter.setPen(Qt::white);
            painter.drawLine(x + 1, top, x + 1, top + m_nSeparatorLine);
            continue;
        }
        // A button looks pressed while the mouse is held over the button that took the press, and
        // stays so while checked; moving off it while held shows it raised, as Release would
        // cancel the click.
        const bool pressed = (button.hot && mouseDown && i == m_nPressed) || button.checked;
        if (pressed)
            painter.fillRect(button.rect, kPressed);
        else if (button.hot)
            painter.fillRect(button.rect, kHot);
        if (pressed || button.hot) {
            painter.setPen(kFrame);
            painter.drawRect(button.rect.adjusted(0, 0, -1, -1));
        }
        const int shift = pressed ? 1 : 0;
        const QRect image(button.rect.left() + m_nInner + shift, button.rect.top() + m_nInner + shift, m_nImage,
                          m_nImage);
        DrawIcon(painter, button.command, image);
        if (button.hasText) {
            painter.setPen(kText);
            // The text runs from m_nTextGap past the shifted image to the button's right edge, the
            // same 3 pixels Measure added to the width.
            const QRect text(image.right() + 1 + m_nTextGap, button.rect.top() + shift,
                             button.rect.right() - image.right() - m_nTextGap, button.rect.height());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, button.text);
        }
    }
    painter.restore();
}

void CCatchTool::DrawIcon(QPainter& painter, int command, const QRect& rect) const
{
    // Simple line icons drawn at any size, so the toolbar needs no image files.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Icons are designed on a 16-unit grid and scaled to the image, 1.0 normally and 1.5 for the
    // 24-pixel high-DPI image; the 1.5-unit pen scales with them.
    const qreal s = rect.width() / 16.0;
    painter.translate(rect.topLeft());
    painter.scale(s, s);
    QPen pen(QColor(40, 60, 110), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (command) {
    case CmdRectangle:
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
        break;
    case CmdEllipse:
        painter.drawEllipse(QRectF(2, 3.5, 12, 9));
        break;
    case CmdArrow: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 30, 30));
        painter.drawPolygon(CCaptureGeometry::ArrowPolygon(QPoint(2, 14), QPoint(14, 2), 8));
        break;
    }
    case CmdPen: {
        QPainterPath path;
        path.moveTo(2, 14);
        path.lineTo(4, 10);
        path.lineTo(12, 2);
        path.lineTo(14, 4);
        path.lineTo(6, 12);
        path.closeSubpath();
        painter.drawPath(path);
        painter.drawLine(QPointF(4, 10), QPointF(6, 12));
        break;
    }
    case CmdUndo:
    case CmdRedo: {
        painter.save();
        // Redo is undo mirrored about the grid's vertical centre, x becoming 16 − x; the inner
        // restore undoes the mirror and the filled brush.
        if (command == CmdRedo) {
            painter.translate(16, 0);
            painter.scale(-1, 1);
        }
        QPainterPath path;
        path.moveTo(4, 6);
        path.lineTo(10, 6);
        path.cubicTo(15, 6, 15, 13, 10, 13);
        path.lineTo(6, 13);
        painter.drawPath(path);
        QPolygonF head;
        head << QPointF(1.5, 6) << QPointF(5.5, 2.5) << QPointF(5.5, 9.5);
        painter.setBrush(pen.color());
        painter.drawPolygon(head);
        painter.restore();
        break;
    }
    case CmdCancel:
        painter.setPen(QPen(QColor(200, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case CmdSave:
        painter.drawRoundedRect(QRectF(1.5, 3.5, 10, 8), 1, 1);
        painter.drawLine(QPointF(4, 14), QPointF(9, 14));
        painter.drawLine(QPointF(6.5, 11.5), QPointF(6.5, 14));
        painter.setBrush(QColor(0, 150, 70));
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(QPolygonF() << QPointF(10, 5) << QPointF(15, 8.5) << QPointF(10, 12));
        break;
    default:
        break;
    }
    painter.restore();
}
