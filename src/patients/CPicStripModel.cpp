/*
 * Holds the pictures shown in a strip, each with its source path, stored name, thumbnail and
 * serial number, and serves them to views through the list model roles. InsertPicture checks the
 * file header, adds the row at once and queues a thumbnail task on a one-thread pool. The task
 * posts its image back to OnThumbnail, which finds the item by serial because rows may have moved
 * or gone meanwhile. Inserts, Remove and Swap set the modified flag.
 */
#include "CPicStripModel.h"

#include "images/CPicture.h"
#include "images/CThumbnailCache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRect>

CPicStripModel::CPicStripModel(QObject* parent) : QAbstractListModel(parent)
{
    // One worker: thumbnails arrive in strip order and never compete with the interface for both cores.
    m_pool.setMaxThreadCount(1);
}

CPicStripModel::~CPicStripModel()
{
    // Drops thumbnail tasks not yet started, so the wait below covers at most the one running.
    m_pool.clear();
    m_pool.waitForDone();
}

int CPicStripModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant CPicStripModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const SItem& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Without a stored name the path's file name is shown, e.g. /photos/a.jpg shows a.jpg.
        return item.storedName.isEmpty() ? QFileInfo(item.path).fileName() : item.storedName;
    case Qt::ToolTipRole:
    case PathRole:
        return item.path;
    case StoredNameRole:
        return item.storedName;
    case Qt::DecorationRole:
        return item.thumbnail.isNull() ? QVariant() : QVariant(item.thumbnail);
    default:
        return {};
    }
}

QImage CPicStripModel::FitThumbnail(const QString& path, const QSize& size)
{
    return FitThumbnail(CPicture::DecodeFitted(path, size), size);
}

QImage CPicStripModel::FitThumbnail(const QImage& fitted, const QSize& size)
{
    QImage thumb(size, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    if (fitted.isNull())
        return thumb;
    const QRect at = CPicture::FitRect(fitted.size(), size);
    QPainter painter(&thumb);
    // When FitRect kept the picture's own size, it is drawn pixel for pixel at its offset;
    // otherwise it is scaled into the rectangle.
    if (at.size() == fitted.size())
        painter.drawImage(at.topLeft(), fitted);
    else
        painter.drawImage(at, fitted);
    return thumb;
}

bool CPicStripModel::AddPicture(const QString& path, const QString& storedName)
{
    return InsertPicture(static_cast<int>(m_items.size()), path, storedName);
}

bool CPicStripModel::InsertPicture(int row, const QString& path, const QString& storedName, const QImage& thumbnail)
{
    // The header tells whether it is a picture; the pixels are read on the worker.
    QImageReader probe(path);
    if (!probe.canRead())
        return false;
    // Out-of-range rows are clamped: -3 becomes 0, and 9 with four items becomes 4, an append.
    row = qBound(0, row, static_cast<int>(m_items.size()));
    beginInsertRows(QModelIndex(), row, row);
    // Each item gets a new serial, so a late thumbnail cannot land on another picture.
    m_items.insert(row, SItem{path, storedName, thumbnail, ++m_nSerial});
    endInsertRows();
    m_bModified = true;
    if (!thumbnail.isNull())
        return true;

    // Size and cache are copied now, so a later SetThumbnailSize or SetThumbnailCache leaves tasks
    // already queued as they were.
    const quint64 serial = m_nSerial;
    const QSize size = m_thumbSize;
    m_pool.start([this, serial, path, size, cache = m_cache] {
        const QImage thumb = FitThumbnail(CThumbnailCache::Fitted(cache, path, size), size);
        // Posted to the model's thread; a model already gone has waited for this task first.
        QMetaObject::invokeMethod(
            this, [this, serial, thumb] { OnThumbnail(serial, thumb); }, Qt::QueuedConnection);
    });
    return true;
}

void CPicStripModel::OnThumbnail(quint64 serial, const QImage& image)
{
    // Looks up by serial, not row: Swap or an insert may have moved the item; if it was removed,
    // the image is dropped with no signal.
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items[row].serial == serial) {
            m_items[row].thumbnail = image;
            const QModelIndex at = index(row);
            Q_EMIT dataChanged(at, at, {Qt::DecorationRole});
            Q_EMIT thumbnailReady(row);
            return;
        }
    }
}

void CPicStripModel::WaitForThumbnails()
{
    m_pool.waitForDone();
}

bool CPicStripModel::Remove(int row)
{
    if (row < 0 || row >= m_items.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_items.removeAt(row);
    endRemoveRows();
    m_bModified = true;
    return true;
}

bool CPicStripModel::Swap(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_items.size() || to >= m_items.size())
        return false;
    m_items.swapItemsAt(from, to);
    // Only two rows change, but the signal spans every row between them: Swap(5, 2) reports rows 2
    // to 5.
    Q_EMIT dataChanged(index(qMin(from, to)), index(qMax(from, to)));
    m_bModified = true;
    return true;
}

int CPicStripModel::FindStoredName(const QString& name, Qt::CaseSensitivity cs) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).storedName.compare(name, cs) == 0)
            return row;
    }
    return -1;
}
