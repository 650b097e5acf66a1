#include "CUploadBuffers.h"

namespace {
// Buffers kept for the next connections: as many as uploads commonly run side by side.
constexpr qsizetype kSpareBuffers = 8;
} // namespace

QByteArray CUploadBuffers::Take(qsizetype size)
{
    for (qsizetype i = m_spare.size() - 1; i >= 0; --i) {
        if (m_spare[i].size() == size)
            return m_spare.takeAt(i);
    }
    return QByteArray(size, Qt::Uninitialized);
}

void CUploadBuffers::GiveBack(QByteArray&& buffer)
{
    if (m_spare.size() < kSpareBuffers && buffer.isDetached())
        m_spare.append(std::move(buffer));
    buffer = QByteArray();
}

CSplicePipe* CUploadBuffers::Pipe()
{
    if (m_bSpliceRefused)
        return nullptr;
    if (!m_pipe.Open()) {
        m_bSpliceRefused = true;
        return nullptr;
    }
    return &m_pipe;
}
