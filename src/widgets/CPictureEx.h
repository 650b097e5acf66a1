#pragma once

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class QTimer;

// A label that shows a picture: an animated GIF plays, anything else (or a GIF of one frame)
// shows as a still picture. The label takes the picture's size. The program's one animated
// picture class (the search window's animation).
//
// It plays the frames itself rather than through QMovie: a frame whose delay is 0 to 4
// hundredths of a second is shown for 100 ms, as the desktop's browsers and viewers do, instead of
// racing through at that delay.
class CPictureEx final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPictureEx)

public:
    // Delays shorter than this stand for "no delay given"...
    static constexpr int kShortestDelayMs = 50;
    // ...and play at this one.
    static constexpr int kDefaultDelayMs = 100;

    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // A picture compiled into the program (":/...").
    bool LoadResource(const QString& name);
    bool LoadFile(const QString& path);
    bool LoadMemory(const QByteArray& data);
    // Starts showing: plays an animation (over and over), or shows the still picture. False when
    // nothing is loaded.
    bool Draw();
    void Stop();
    void Unload();

    bool IsLoaded() const { return !m_size.isEmpty(); }
    bool IsAnimated() const { return m_frames.size() > 1; }
    bool IsPlaying() const;
    int FrameCount() const { return int(m_frames.size()); }
    QSize PictureSize() const { return m_size; }
    // How long frame `frame` stays on screen, in milliseconds; 0 for a still picture.
    int FrameDelay(int frame) const;
    int CurrentFrame() const { return m_nCurrent; }

Q_SIGNALS:
    void frameShown(int frame);

private:
    void ShowFrame(int frame);

    struct SFrame
    {
        QPixmap pixmap;
        int delayMs = 0;
    };
    QList<SFrame> m_frames;
    QTimer* m_timer = nullptr;
    QSize m_size;
    int m_nCurrent = 0;
};
