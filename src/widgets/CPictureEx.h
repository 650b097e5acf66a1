#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QLabel>
#include <QSize>
#include <QString>

class QMovie;

// A label that shows a picture: an animated GIF plays through QMovie, anything else (or a GIF of
// one frame) shows as a still picture. The label takes the picture's size. The program's one
// animated picture class (the search window's animation).
class CPictureEx final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPictureEx)

public:
    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // A picture compiled into the program (":/...").
    bool LoadResource(const QString& name);
    bool LoadFile(const QString& path);
    bool LoadMemory(const QByteArray& data);
    // Starts showing: plays an animation, or shows the still picture. False when nothing is loaded.
    bool Draw();
    void Stop();
    void Unload();

    bool IsLoaded() const { return !m_size.isEmpty(); }
    bool IsAnimated() const { return m_movie != nullptr; }
    bool IsPlaying() const;
    int FrameCount() const { return m_nFrames; }
    QSize PictureSize() const { return m_size; }

private:
    QByteArray m_data;
    QBuffer m_buffer;
    QMovie* m_movie = nullptr;
    QPixmap m_still;
    QSize m_size;
    int m_nFrames = 0;
};
