/*
 * Runs the full-screen capture dialog: a frozen copy of the screen, optionally with an image
 * composed onto it, shown under a dark mask with a clear selection, the toolbar and, when shown,
 * the pen palette. Every paint redraws the whole frame from the canvas image, and Compose renders
 * the same frame off screen. A left press picks one operation (button, resize, move or draw) that
 * the following moves drive and the release completes; after each release the selection is kept on
 * screen and the tools are placed under it again. Save writes the selected part as a JPEG and
 * returns its path through an accepted dialog; right click or Cancel rejects.
 */
#include "CScreenSpyDlg.h"

#include "core/CDataFolder.h"
#include "db/CSettings.h"
#include "images/CPicture.h"
#include "widgets/CHighDpi.h"
#include "widgets/CMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace {
const QColor kMask(0, 0, 0, 128);
const QColor kSelectionFrame(0, 255, 127);
} // namespace

CScreenSpyDlg::CScreenSpyDlg(const CSettings& settings, const CDataFolder& folders, const QImage& screen,
                             const QString& sourcePath, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_folders(folders),
      m_toolBar(CHighDpi::IsOn()), m_penTool(CHighDpi::IsOn())
{
    setObjectName(QStringLiteral("CScreenSpyDlg"));
    setWindowTitle(tr("ScreenShare"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillmark.svg")));
    setMouseTracking(true);
    // Qt does not erase the background first, since every paint starts by drawing the canvas image
    // over the frame.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_screenSize = screen.size();
    QImage base = screen;
    if (!sourcePath.isEmpty()) {
        const QImage source = CPicture::DecodeUpright(sourcePath);
        // An image that cannot be read leaves the screen copy, with the maximum size to start from.
        if (!source.isNull()) {
            m_sourceSize = source.size();
            base = CCaptureCanvas::Compose(m_screenSize, source);
        }
    }
    m_canvas = std::make_unique<CCaptureCanvas>(base, this);
    connect(m_canvas.get(), &CCaptureCanvas::changed, this, qOverload<>(&QWidget::update));

    m_labelFont = QApplication::font();
    m_labelFont.setPixelSize(15);
    m_toolFont = QApplication::font();
    m_toolFont.setPixelSize(13);
    m_toolBar.AddStandardButtons();
    m_toolBar.Measure(m_toolFont);

    // Ratio index 1 (5:4) is the fallback for this setting; the block unit keeps its default.
    m_limits.ratioIndex = settings.GetInt(EParam::ScreenPushRatio, 1);
    m_limits.maxWidth = settings.PicMaxWidth();
    m_limits.maxHeight = settings.PicMaxHeight();
    // The toolbar is measured before this because the initial selection leaves room for its height
    // below.
    m_rcSelect = CCaptureGeometry::InitialSelection(m_screenSize, m_sourceSize, m_limits, m_toolBar.Size().height());
    PlaceTools();
    setGeometry(QRect(QPoint(0, 0), m_screenSize));
    setWindowState(Qt::WindowFullScreen);
    setCursor(Qt::ArrowCursor);
}

CScreenSpyDlg::~CScreenSpyDlg() = default;

void CScreenSpyDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Covers the whole screen it was made for, above everything.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().topLeft());
    activateWindow();
    setFocus();
}

void CScreenSpyDlg::PlaceTools()
{
    m_toolBar.SetPosition(CCaptureGeometry::ToolbarPosition(m_rcSelect, m_toolBar.Size(), m_screenSize));
    const QRect bar = m_toolBar.Geometry();
    // The palette goes 2 pixels under the toolbar, or 2 pixels above it when it would pass the
    // bottom of the screen.
    QPoint palette(bar.left(), bar.bottom() + 1 + 2);
    if (palette.y() + m_penTool.Size().height() > m_screenSize.height())
        palette.setY(bar.top() - 2 - m_penTool.Size().height());
    // The max keeps the clamp's upper bound at least 0 when the palette is wider than the screen,
    // since std::clamp needs low ≤ high.
    palette.setX(std::clamp(palette.x(), 0, std::max(0, m_screenSize.width() - m_penTool.Size().width())));
    m_penTool.SetPosition(palette);
}

QImage CScreenSpyDlg::Compose() const
{
    QImage frame(m_screenSize, QImage::Format_RGB32);
    QPainter painter(&frame);
    DrawFrame(painter);
    return frame;
}

void CScreenSpyDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawFrame(painter);
}

void CScreenSpyDlg::DrawFrame(QPainter& painter) const
{
    painter.drawImage(QPoint(0, 0), m_canvas->Image());
    const QRect all(QPoint(0, 0), m_screenSize);
    // An empty or inside-out selection, such as the one cleared by Save, masks the whole screen.
    if (m_rcSelect.width() <= 0 || m_rcSelect.height() <= 0) {
        painter.fillRect(all, kMask);
        return;
    }
    const QRect sel = m_rcSelect;
    // One past the last pixel, unlike QRect::right(), so the four strips (full width above and
    // below, then left and right beside) tile the screen around the selection without gap or
    // overlap.
    const int right = sel.left() + sel.width();
    const int bottom = sel.top() + sel.height();
    painter.fillRect(QRect(0, 0, m_screenSize.width(), sel.top()), kMask);
    painter.fillRect(QRect(0, bottom, m_screenSize.width(), m_screenSize.height() - bottom), kMask);
    painter.fillRect(QRect(0, sel.top(), sel.left(), sel.height()), kMask);
    painter.fillRect(QRect(right, sel.top(), m_screenSize.width() - right, sel.height()), kMask);
    painter.setPen(kSelectionFrame);
    painter.setBrush(Qt::NoBrush);
    // Grown by one to the left and top so the outline, which covers one extra column and row, lies
    // just outside the selection on all four sides.
    painter.drawRect(sel.adjusted(-1, -1, 0, 0));

    const QString label = QStringLiteral("%1 x %2").arg(sel.width()).arg(sel.height());
    painter.setFont(m_labelFont);
    const QRect labelRect = CCaptureGeometry::LabelRect(sel, QFontMetrics(m_labelFont).horizontalAdvance(label));
    painter.fillRect(labelRect, kMask);
    painter.setPen(Qt::white);
    painter.drawText(labelRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);

    m_toolBar.Draw(painter, m_bMouseDown);
    if (IsPaletteShown())
        m_penTool.Draw(painter);
    for (const QRect& handle : CCaptureGeometry::HandleRects(sel))
        painter.fillRect(handle, Qt::black);
}

void CScreenSpyDlg::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        reject();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_bMouseDown = true;
    m_ptPress = point;
    m_ptLast = point;
    // The toolbar is asked first and the palette only when shown; either one claiming the press
    // keeps it from reaching the selection.
    if (m_toolBar.Press(point) || (IsPaletteShown() && m_penTool.Press(point))) {
        m_operation = EOperation::Button;
        update();
        return;
    }
    m_nHandle = CCaptureGeometry::HitTest(m_rcSelect, point);
    if (m_nHandle > CCaptureGeometry::Inside) {
        m_operation = EOperation::Resize;
    } else if (m_nHandle == CCaptureGeometry::Inside && m_toolBar.ActiveTool() != CCaptureCanvas::ToolNone) {
        m_operation = EOperation::Draw;
        m_canvas->BeginStroke(static_cast<CCaptureCanvas::ETool>(m_toolBar.ActiveTool()), point, CPenTool::WidthIndex(),
                              m_penTool.Colour());
    } else if (m_nHandle == CCaptureGeometry::Inside) {
        m_operation = EOperation::Move;
    } else {
        m_operation = EOperation::None;
    }
}

void CScreenSpyDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    switch (m_operation) {
    case EOperation::Resize:
    case EOperation::Move:
        // The delta is taken from the last mouse point, not the press, so each move applies only
        // its own step, and the tools follow the selection.
        m_rcSelect = CCaptureGeometry::Drag(m_rcSelect, m_nHandle, point - m_ptLast);
        m_ptLast = point;
        PlaceTools();
        update();
        break;
    case EOperation::Draw:
        m_canvas->MoveStroke(point);
        m_ptLast = point;
        break;
    default: {
        bool redraw = m_toolBar.MouseMove(point);
        if (IsPaletteShown())
            redraw = m_penTool.MouseMove(point) || redraw;
        if (redraw)
            update();
        break;
    }
    }
    UpdateCursor(point);
}

void CScreenSpyDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    m_bMouseDown = false;
    const EOperation operation = std::exchange(m_operation, EOperation::None);
    switch (operation) {
    case EOperation::Button: {
        // Read before the toolbar's Release, which can change the active tool; the palette is
        // released only if it was shown for this press.
        const bool paletteShown = IsPaletteShown();
        const int command = m_toolBar.Release(point);
        if (paletteShown)
            m_penTool.Release(point);
        if (command != 0)
            OnCommand(command);
        break;
    }
    case EOperation::Draw:
        m_canvas->EndStroke();
        break;
    case EOperation::Resize:
        // Only a resize is snapped to whole blocks; a move keeps its size and only needs the
        // on-screen check below.
        m_rcSelect = CCaptureGeometry::Snap(m_rcSelect, m_limits, m_ptPress, point, false, m_screenSize);
        break;
    default:
        break;
    }
    // Runs after every left release, even a click that changed nothing, bringing the selection
    // back on screen before the tools are placed.
    m_rcSelect = CCaptureGeometry::KeepOnScreen(m_rcSelect, m_limits, m_screenSize);
    PlaceTools();
    update();
}

void CScreenSpyDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // A double-click inside the selection with nothing in progress saves, whether or not a drawing
    // tool is active.
    if (event->button() == Qt::LeftButton && m_operation == EOperation::None &&
        CCaptureGeometry::HitTest(m_rcSelect, point) == CCaptureGeometry::Inside) {
        Save();
        return;
    }
    // Anything else counts as one more press.
    mousePressEvent(event);
}

void CScreenSpyDlg::UpdateCursor(const QPoint& point)
{
    if (m_toolBar.Geometry().contains(point) || (IsPaletteShown() && m_penTool.Geometry().contains(point))) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // During a resize the grabbed handle picks the cursor, so it stays the same when the mouse
    // leaves the 5-pixel handle.
    const int hit = m_operation == EOperation::Resize ? m_nHandle : CCaptureGeometry::HitTest(m_rcSelect, point);
    switch (hit) {
    case CCaptureGeometry::TopLeft:
    case CCaptureGeometry::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case CCaptureGeometry::Top:
    case CCaptureGeometry::Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case CCaptureGeometry::TopRight:
    case CCaptureGeometry::BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case CCaptureGeometry::Left:
    case CCaptureGeometry::Right:
        setCursor(Qt::SizeHorCursor);
        break;
    case CCaptureGeometry::Inside:
        setCursor(m_toolBar.ActiveTool() == CCaptureCanvas::ToolNone ? Qt::SizeAllCursor : Qt::CrossCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void CScreenSpyDlg::OnCommand(int command)
{
    switch (command) {
    case CCatchTool::CmdUndo:
        m_canvas->Undo();
        break;
    case CCatchTool::CmdRedo:
        m_canvas->Redo();
        break;
    case CCatchTool::CmdCancel:
        reject();
        break;
    case CCatchTool::CmdSave:
        Save();
        break;
    default:
        // Tool buttons land here: Release has already toggled them, so only a repaint is needed.
        update();
        break;
    }
}

void CScreenSpyDlg::Save()
{
    // Cleared first so a failed save leaves no result path.
    m_strResult.clear();
    const QString path = m_folders.NewCaptureFilePath();
    if (path.isEmpty() || !m_canvas->SaveJpeg(m_rcSelect, path)) {
        // Said plainly, instead of ending as if the user had cancelled.
        CMessageBox::Critical(this, tr("The picture could not be saved in the temporary folder."));
        reject();
        return;
    }
    m_rcSelect = QRect();
    m_strResult = path;
    accept();
}
