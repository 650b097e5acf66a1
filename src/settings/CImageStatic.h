#pragma once

#include <QImage>
#include <QWidget>

// The QR code's frame: the picture centred on a white margin of 30 pixels, or, with no picture
// yet, a white square that says where the code will appear. A picture larger than the frame is
// drawn smaller, whole, never cut.
class CImageStatic final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CImageStatic)

public:
    enum
    {
        Margin = 30,
        EmptySide = 232
    };

    explicit CImageStatic(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    QImage Image() const { return m_image; }
    bool HasImage() const { return !m_image.isNull(); }

    // The white area for a picture of this size (or the empty square) centred in `area`.
    static QRect WhiteRect(const QRect& area, const QSize& picture);
    // The size the picture is drawn at in `area`: its own when it fits with its margin, else the
    // largest that does, in whole pixels per module of the code where that is large enough.
    static QSize DrawnSize(const QSize& area, const QImage& picture);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
