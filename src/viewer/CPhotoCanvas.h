#pragma once

#include "viewer/COrientation.h"
#include "viewer/CPhotoDecoder.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <array>

// Shows one photo: fitted to the window or zoomed (the wheel zooms around the cursor, dragging
// pans, a double click switches between fit and 100 %), with brightness and contrast applied to
// what is drawn only. It draws from the best picture it has: the fitted one, then the full
// resolution or its half once decoded, only the part on screen. An extra orientation shows a turn
// before the decoded pictures have it.
class CPhotoCanvas final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPhotoCanvas)

public:
    static constexpr double MaxZoom = 16.0;

    explicit CPhotoCanvas(QWidget* parent = nullptr);

    // A new photo (fitted), or with `keepView` a better picture of the one shown.
    void SetPicture(const CPhotoDecoder::SPicture& picture, bool keepView = false);
    // No photo: `message` instead ("Loading…", an error).
    void SetMessage(const QString& message);
    bool HasPicture() const { return !m_picture.image.isNull(); }
    const CPhotoDecoder::SPicture& Picture() const { return m_picture; }
    // Turned on top of the picture; the view fits again.
    void SetExtraOrientation(const COrientation& orientation);
    COrientation ExtraOrientation() const { return m_extra; }
    // The photo's full size as shown here.
    QSize PhotoSize() const;

    // A caption drawn over the top left corner (lines separated by '\n').
    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }

    // Brightness and contrast, -100..100 each; 0 shows the photo as it is.
    void SetAdjustment(int brightness, int contrast);
    int Brightness() const { return m_brightness; }
    int Contrast() const { return m_contrast; }

    bool IsFitted() const { return m_fit; }
    double Zoom() const { return m_zoom; }
    double FitZoom() const;
    // The photo point at the centre of the window.
    QPointF Center() const { return m_center; }
    // Zooms to `zoom` keeping the photo point under `anchor` (window coordinates) where it is.
    void SetZoom(double zoom, const QPointF& anchor);
    void ZoomBy(double factor, const QPointF& anchor);
    void ZoomBy(double factor) { ZoomBy(factor, QPointF(width() / 2.0, height() / 2.0)); }
    void Fit();
    void ActualSize();
    void PanBy(const QPointF& windowDelta);
    // The view as fractions (zoom against fit, centre against the photo's size), for linking views
    // of photos of different sizes.
    double RelativeZoom() const;
    QPointF RelativeCenter() const;
    void SetRelativeView(double relativeZoom, const QPointF& relativeCenter);
    // Zoomed in further than the fitted picture has pixels for: the full resolution would show more.
    bool NeedsFull() const;
    // Which picture the last paint drew from: 0 fitted, 1 full, 2 half.
    int LastSource() const { return m_lastSource; }

Q_SIGNALS:
    // The view was zoomed, panned, fitted or resized; not for SetRelativeView, which follows
    // another view.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Clamp();
    void DrawPhoto(QPainter& painter);
    void ApplyAdjustment(QImage& frame) const;
    void DrawCaption(QPainter& painter);

    CPhotoDecoder::SPicture m_picture;
    COrientation m_extra;
    QString m_message;
    QString m_caption;
    double m_zoom = 1.0;
    QPointF m_center;
    bool m_fit = true;
    int m_brightness = 0;
    int m_contrast = 0;
    std::array<uchar, 256> m_lut{};
    QImage m_frame;
    bool m_dragging = false;
    QPointF m_dragFrom;
    int m_lastSource = 0;
};
