/*
 * Shows one decoded photo with zoom and pan, an extra orientation on top of the photo's own,
 * brightness and contrast through a byte table, and a caption. The view is m_zoom (screen pixels
 * per photo pixel), m_center (the photo point at the window's middle) and m_fit; Clamp keeps them
 * in range after every change and follows the fit zoom while m_fit is set. Changes the user makes
 * emit viewChanged; SetRelativeView sets a view as a fraction of fit zoom and photo size without
 * emitting. NeedsFull says when the decoded picture has fewer pixels than the zoom needs.
 */
#include "CPhotoCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSysInfo>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const QColor kBackground(0x1e, 0x1e, 0x1e);
// Magnified this much or more, pixels are drawn as squares so they can be seen.
constexpr double kCrispFrom = 2.0;
// One wheel notch (120 units) zooms by this factor.
constexpr double kWheelStep = 1.25;
} // namespace

CPhotoCanvas::CPhotoCanvas(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers every pixel itself (background or frame), so Qt need not clear the widget
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(160, 120);
    // Fills the table with the identity: gain 1 and shift 0 map each i to itself.
    SetAdjustment(0, 0);
}

void CPhotoCanvas::SetPicture(const CPhotoDecoder::SPicture& picture, bool keepView)
{
    // A new decode of the same photo keeps the view when asked; a photo of another size, or no
    // keepView, resets the extra orientation and refits.
    const bool sameSize = picture.shownSize == m_picture.shownSize;
    m_picture = picture;
    m_message = picture.image.isNull() ? picture.error : QString();
    if (!keepView || !sameSize) {
        m_extra = COrientation();
        m_fit = true;
    }
    Clamp();
    update();
}

void CPhotoCanvas::SetMessage(const QString& message)
{
    m_picture = CPhotoDecoder::SPicture();
    m_extra = COrientation();
    m_message = message;
    m_fit = true;
    update();
}

void CPhotoCanvas::SetExtraOrientation(const COrientation& orientation)
{
    m_extra = orientation;
    m_fit = true;
    Clamp();
    update();
}

QSize CPhotoCanvas::PhotoSize() const
{
    return m_extra.ShownSize(m_picture.shownSize);
}

void CPhotoCanvas::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void CPhotoCanvas::SetAdjustment(int brightness, int contrast)
{
    m_brightness = std::clamp(brightness, -100, 100);
    m_contrast = std::clamp(contrast, -100, 100);
    // Contrast stretches around the middle grey (0 to 3 times), brightness shifts by up to 128 steps.
    const double gain = m_contrast >= 0 ? 1.0 + m_contrast / 50.0 : 1.0 + m_contrast / 100.0;
    // Example: contrast 50 gives gain 2, 100 gives 3, -100 gives 0 (flat grey); brightness 100
    // shifts by 128. With contrast 50, byte 200 maps to 72.5 * 2 + 127.5 = 272.5, clamped to 255.
    const double shift = m_brightness * 1.28;
    for (int i = 0; i < 256; ++i)
        m_lut[size_t(i)] = uchar(std::clamp(int(std::lround((i - 127.5) * gain + 127.5 + shift)), 0, 255));
    update();
}

double CPhotoCanvas::FitZoom() const
{
    const QSize photo = PhotoSize();
    // Example: a 4000x3000 photo in an 800x600 window fits at 0.2; a 400x300 photo stays at 1.
    if (photo.isEmpty() || width() <= 0 || height() <= 0)
        return 1.0;
    // Like the thumbnails: a photo smaller than the window keeps its size.
    return std::min({1.0, double(width()) / photo.width(), double(height()) / photo.height()});
}

void CPhotoCanvas::Clamp()
{
    const QSize photo = PhotoSize();
    if (photo.isEmpty())
        return;
    // While fitting, the zoom follows the window size.
    if (m_fit)
        m_zoom = FitZoom();
    m_zoom = std::clamp(m_zoom, std::min(FitZoom(), 1.0), MaxZoom);
    // When the photo fits along an axis at this zoom it is centred; otherwise the centre stays
    // half a window from each edge, so no background shows past the photo. Example: width 4000,
    // window 800, zoom 1 keeps x in 400..3600.
    const auto clampAxis = [](double centre, double photoLength, double windowLength, double zoom) {
        const double half = windowLength / 2.0 / zoom;
        if (photoLength * zoom <= windowLength)
            return photoLength / 2.0;
        return std::clamp(centre, half, photoLength - half);
    };
    m_center.setX(clampAxis(m_fit ? photo.width() / 2.0 : m_center.x(), photo.width(), width(), m_zoom));
    m_center.setY(clampAxis(m_fit ? photo.height() / 2.0 : m_center.y(), photo.height(), height(), m_zoom));
}

void CPhotoCanvas::SetZoom(double zoom, const QPointF& anchor)
{
    if (PhotoSize().isEmpty())
        return;
    // The photo point under the anchor stays there. Example: window 800 wide, anchor x 600 (offset
    // 200), centre 1000, zoom 1: under is 1200; at zoom 2 the centre becomes 1100, and 1200 lands
    // at 400 + 100 * 2 = 600.
    const QPointF offset = anchor - QPointF(width() / 2.0, height() / 2.0);
    const QPointF under = m_center + offset / m_zoom;
    // Cleared before Clamp, which would otherwise put the fit zoom back.
    m_fit = false;
    m_zoom = std::clamp(zoom, std::min(FitZoom(), 1.0), MaxZoom);
    m_center = under - offset / m_zoom;
    Clamp();
    update();
    Q_EMIT viewChanged();
}

void CPhotoCanvas::ZoomBy(double factor, const QPointF& anchor)
{
    SetZoom(m_zoom * factor, anchor);
}

void CPhotoCanvas::Fit()
{
    m_fit = true;
    Clamp();
    update();
    Q_EMIT viewChanged();
}

void CPhotoCanvas::ActualSize()
{
    SetZoom(1.0, QPointF(width() / 2.0, height() / 2.0));
}

void CPhotoCanvas::PanBy(const QPointF& windowDelta)
{
    if (PhotoSize().isEmpty())
        return;
    m_fit = false;
    // Dragging right moves the photo right, so the centre moves left by the drag in photo pixels.
    m_center -= windowDelta / m_zoom;
    Clamp();
    update();
    Q_EMIT viewChanged();
}

double CPhotoCanvas::RelativeZoom() const
{
    // 1 means fitted. Example: fit zoom 0.2 and zoom 0.4 give 2; this lets canvases of photos with
    // different sizes show the same relative zoom.
    return m_zoom / FitZoom();
}

QPointF CPhotoCanvas::RelativeCenter() const
{
    const QSize photo = PhotoSize();
    if (photo.isEmpty())
        return {0.5, 0.5};
    return {m_center.x() / photo.width(), m_center.y() / photo.height()};
}

void CPhotoCanvas::SetRelativeView(double relativeZoom, const QPointF& relativeCenter)
{
    const QSize photo = PhotoSize();
    if (photo.isEmpty())
        return;
    // A relative zoom of 1 resumes fitting, so this canvas keeps fitting on resize; no viewChanged
    // is emitted here.
    m_fit = std::abs(relativeZoom - 1.0) < 1e-9;
    m_zoom = relativeZoom * FitZoom();
    m_center = QPointF(relativeCenter.x() * photo.width(), relativeCenter.y() * photo.height());
    Clamp();
    update();
}

bool CPhotoCanvas::NeedsFull() const
{
    if (m_picture.image.isNull() || m_picture.full || m_picture.shownSize.isEmpty())
        return false;
    // Decoded pixels per photo pixel. Example: a 1000-wide picture of a 4000-wide photo gives
    // 0.25, so any zoom above 0.25 (with a small tolerance) needs the full picture.
    const double scale = double(m_picture.image.width()) / m_picture.shownSize.width();
    return m_zoom > scale * 1.001;
}

void CPhotoCanvas::DrawPhoto(QPainter& painter)
{
    const CPhotoDecoder::SPicture& p = m_picture;
    // The smallest picture that still has a pixel for every pixel on screen.
    const QImage* source = &p.image;
    // Records which picture was drawn: 0 the decoded one when it is not full, 1 the full one, 2
    // its half-size copy.
    m_lastSource = p.full ? 1 : 0;
    // At zoom 0.5 or less the half-size picture still has a pixel for each screen pixel.
    if (p.full && !p.half.isNull() && m_zoom <= 0.5) {
        source = &p.half;
        m_lastSource = 2;
    }
    const double scale = double(source->width()) / std::max(1, p.shownSize.width()); // picture px per photo px
    // Applied left to right: picture pixels to photo pixels, the extra orientation, the centre to
    // the origin, the zoom, then the window's middle.
    QTransform transform = QTransform::fromScale(1.0 / scale, 1.0 / scale) * m_extra.Transform(p.shownSize) *
                           QTransform::fromTranslate(-m_center.x(), -m_center.y()) *
                           QTransform::fromScale(m_zoom, m_zoom) *
                           QTransform::fromTranslate(width() / 2.0, height() / 2.0);
    // Smoothing only while one picture pixel covers under two screen pixels. Example: the full
    // picture at zoom 3 has scale 1, so it is drawn crisp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom / scale < kCrispFrom);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), *source);
    painter.resetTransform();
}

void CPhotoCanvas::ApplyAdjustment(QImage& frame) const
{
    // Byte by byte through the table: the three colour bytes of each pixel, its alpha left alone.
    const int alpha = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    const uchar* lut = m_lut.data();
    for (int y = 0; y < frame.height(); ++y) {
        uchar* p = frame.scanLine(y);
        uchar* end = p + 4 * frame.width();
        for (; p != end; p += 4) {
            for (int i = 0; i < 4; ++i) {
                if (i != alpha)
                    p[i] = lut[p[i]];
            }
        }
    }
}

void CPhotoCanvas::DrawCaption(QPainter& painter)
{
    if (m_caption.isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width() - 24, height()), Qt::TextWordWrap, m_caption);
    // The caption wraps within the window less 24 pixels and sits at 12,10 in a padded dark box.
    const QRect box = bounds.adjusted(-6, -4, 6, 4).translated(12 - bounds.x(), 10 - bounds.y());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 170));
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(6, 4, -6, -4), Qt::TextWordWrap, m_caption);
}

void CPhotoCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // No picture: only the message and caption are drawn.
    if (m_picture.image.isNull()) {
        painter.fillRect(rect(), kBackground);
        painter.setPen(QColor(0xd0, 0xd0, 0xd0));
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_message);
        DrawCaption(painter);
        return;
    }
    if (m_brightness == 0 && m_contrast == 0) {
        painter.fillRect(rect(), kBackground);
        DrawPhoto(painter);
    } else {
        // Adjusted on what is drawn only: the photo itself is never changed. The frame is kept
        // from paint to paint, so a drag does not allocate a screenful of pixels per step.
        const QSize pixels = size() * devicePixelRatioF();
        if (m_frame.size() != pixels)
            m_frame = QImage(pixels, QImage::Format_RGB32);
        m_frame.setDevicePixelRatio(devicePixelRatioF());
        m_frame.fill(kBackground);
        {
            QPainter framePainter(&m_frame);
            DrawPhoto(framePainter);
        }
        ApplyAdjustment(m_frame);
        painter.drawImage(QPointF(0, 0), m_frame);
    }
    DrawCaption(painter);
}

void CPhotoCanvas::resizeEvent(QResizeEvent*)
{
    // A resize refits or keeps the view in range, and listeners are told.
    Clamp();
    Q_EMIT viewChanged();
}

void CPhotoCanvas::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0 || !HasPicture()) {
        // An ignored wheel event goes on to the parent.
        event->ignore();
        return;
    }
    // Example: two notches up zoom by 1.25^2 = 1.5625; notches down give negative deltas and zoom
    // out.
    ZoomBy(std::pow(kWheelStep, delta / 120.0), event->position());
    event->accept();
}

void CPhotoCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && HasPicture()) {
        m_dragging = true;
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CPhotoCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = event->position() - m_dragFrom;
    // The start point moves with each step, so each pan is only the move since the last event.
    m_dragFrom = event->position();
    PanBy(delta);
}

void CPhotoCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        unsetCursor();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CPhotoCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!HasPicture())
        return;
    // Fitted and shrunk, a double click shows the photo at 100% around the click; otherwise it
    // fits again.
    if (m_fit && FitZoom() < 1.0)
        SetZoom(1.0, event->position());
    else
        Fit();
}
