/*
 * Decodes a picture into a list of pixmaps with per-frame delays and shows them in the label. A
 * precise single-shot timer advances the frames, and ShowFrame restarts it for each frame. Every
 * Load variant ends in LoadMemory, which drops the old picture first. Draw then shows the current
 * frame and, when there is more than one frame, starts the cycle.
 */
#include "CPictureEx.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTimer>

CPictureEx::CPictureEx(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // A coarse timer may fire early; a frame is never cut short of its delay.
    m_timer->setTimerType(Qt::PreciseTimer);
    // Wraps from the last frame back to 0, so the animation loops.
    connect(m_timer, &QTimer::timeout, this, [this] { ShowFrame((m_nCurrent + 1) % int(m_frames.size())); });
}

CPictureEx::~CPictureEx() = default;

bool CPictureEx::LoadResource(const QString& name)
{
    return LoadFile(name);
}

bool CPictureEx::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Unload();
        return false;
    }
    return LoadMemory(file.readAll());
}

bool CPictureEx::LoadMemory(const QByteArray& data)
{
    Unload();
    // QBuffer needs a non-const QByteArray, hence the copy.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const bool gif = reader.format() == "gif";
    // Every frame decoded once: the pictures shown here are small, and a frame must be ready the
    // moment its turn comes.
    QImage image;
    while (reader.read(&image)) {
        const int given = reader.nextImageDelay();
        // A given delay of 20 ms is below 50 and becomes 100; a delay of 60 stays 60.
        m_frames.append({QPixmap::fromImage(image), given < kShortestDelayMs ? kDefaultDelayMs : given});
        if (!gif)
            break;
    }
    if (m_frames.isEmpty()) {
        Unload();
        return false;
    }
    if (m_frames.size() == 1)
        m_frames.first().delayMs = 0;
    m_size = m_frames.first().pixmap.size();
    resize(m_size);
    return true;
}

int CPictureEx::FrameDelay(int frame) const
{
    return frame >= 0 && frame < m_frames.size() ? m_frames[frame].delayMs : 0;
}

void CPictureEx::ShowFrame(int frame)
{
    m_nCurrent = frame;
    setPixmap(m_frames[frame].pixmap);
    if (IsAnimated())
        m_timer->start(m_frames[frame].delayMs);
    Q_EMIT frameShown(frame);
}

bool CPictureEx::Draw()
{
    if (m_frames.isEmpty())
        return false;
    // Resumes at the frame where Stop left it, or at frame 0 after a load.
    ShowFrame(m_nCurrent);
    return true;
}

void CPictureEx::Stop()
{
    m_timer->stop();
}

bool CPictureEx::IsPlaying() const
{
    return m_timer->isActive();
}

void CPictureEx::Unload()
{
    m_timer->stop();
    clear();
    m_frames.clear();
    m_size = QSize();
    m_nCurrent = 0;
}
