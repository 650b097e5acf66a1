#include "CPictureEx.h"

#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QPixmap>

CPictureEx::CPictureEx(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

CPictureEx::~CPictureEx()
{
    Unload();
}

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
    m_data = data;
    // Only a GIF of several frames plays; everything else shows still.
    QBuffer probe(&m_data);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe);
    const bool gif = reader.format() == "gif";
    const int frames = gif ? reader.imageCount() : 1;
    if (gif && frames > 1) {
        m_buffer.setBuffer(&m_data);
        m_buffer.open(QIODevice::ReadOnly);
        m_movie = new QMovie(&m_buffer, QByteArray("gif"), this);
        if (!m_movie->isValid() || !m_movie->jumpToFrame(0)) {
            Unload();
            return false;
        }
        m_size = m_movie->currentImage().size();
        m_nFrames = m_movie->frameCount() > 0 ? m_movie->frameCount() : frames;
    } else {
        QImage image;
        if (!reader.read(&image)) {
            Unload();
            return false;
        }
        m_still = QPixmap::fromImage(image);
        m_size = image.size();
        m_nFrames = 1;
    }
    resize(m_size);
    return true;
}

bool CPictureEx::Draw()
{
    if (m_movie) {
        setMovie(m_movie);
        m_movie->start();
        return true;
    }
    if (m_still.isNull())
        return false;
    setPixmap(m_still);
    return true;
}

void CPictureEx::Stop()
{
    if (m_movie)
        m_movie->stop();
}

bool CPictureEx::IsPlaying() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void CPictureEx::Unload()
{
    if (m_movie) {
        m_movie->stop();
        setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    m_buffer.close();
    clear();
    m_still = QPixmap();
    m_data.clear();
    m_size = QSize();
    m_nFrames = 0;
}
