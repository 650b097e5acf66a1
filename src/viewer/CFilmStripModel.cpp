/*
 * Shows a list of photo paths as rows whose icon is a thumbnail, asked for only when a row is
 * first drawn. On the first icon query for a path, data() marks the path in m_asked, asks the
 * loader, and returns a grey placeholder of the final cell size. OnThumbnail turns the loader's
 * image into an icon, caches it in m_icons under the path, and repaints every row holding that
 * path. ReplacePath, Refresh and RemoveRow drop that cached state, so the next draw asks again.
 */
#include "CFilmStripModel.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

CFilmStripModel::CFilmStripModel(const QStringList& paths, QObject* parent)
    : QAbstractListModel(parent), m_paths(paths), m_loader(nullptr, 1)
{
    m_loader.SetCellSize(Cell);
    connect(&m_loader, &CThumbnailLoader::thumbnailReady, this, &CFilmStripModel::OnThumbnail);
}

void CFilmStripModel::ReplacePath(int row, const QString& path)
{
    // A row outside the list is ignored.
    if (row < 0 || row >= m_paths.size())
        return;
    // The old path's state goes, so another row still showing that path will ask for its thumbnail
    // again when drawn.
    m_asked.remove(m_paths[row]);
    m_icons.remove(m_paths[row]);
    m_paths[row] = path;
    Q_EMIT dataChanged(index(row), index(row));
}

void CFilmStripModel::Refresh(int row)
{
    if (row < 0 || row >= m_paths.size())
        return;
    // The loader is told to forget the path before the marks are cleared, so the request data()
    // makes on the next draw does not get the old thumbnail back.
    m_loader.Forget(m_paths[row]);
    m_asked.remove(m_paths[row]);
    m_icons.remove(m_paths[row]);
    Q_EMIT dataChanged(index(row), index(row));
}

void CFilmStripModel::RemoveRow(int row)
{
    if (row < 0 || row >= m_paths.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    const QString path = m_paths.takeAt(row);
    // One path can fill several rows; its icon and mark stay while any other row still shows it.
    if (!m_paths.contains(path)) {
        m_asked.remove(path);
        m_icons.remove(path);
    }
    endRemoveRows();
}

int CFilmStripModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant CFilmStripModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_paths.size())
        return {};
    const QString& path = m_paths[index.row()];
    switch (role) {
    case Qt::DecorationRole: {
        const auto icon = m_icons.constFind(path);
        if (icon != m_icons.cend())
            return *icon;
        // Without this mark, a row drawn many times before its thumbnail arrives would be
        // requested each time; the mark is mutable because data() is const.
        if (!m_asked.contains(path)) {
            m_asked.insert(path);
            const_cast<CThumbnailLoader&>(m_loader).Request({{path, path}});
        }
        // A grey cell meanwhile, so the row is laid out at its final size from the start.
        static const QIcon placeholder = [] {
            QPixmap cell(Cell);
            cell.fill(QColor(0x3a, 0x3a, 0x3a));
            return QIcon(cell);
        }();
        return placeholder;
    }
    case Qt::ToolTipRole:
        return QFileInfo(path).fileName();
    case PathRole:
        return path;
    default:
        return {};
    }
}

void CFilmStripModel::OnThumbnail(const QString& key, const QImage& image)
{
    const QPixmap pixmap = QPixmap::fromImage(image);
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    m_icons.insert(key, icon);
    // Every row with that path is repainted, and only its icon role is reported changed.
    for (int row = 0; row < m_paths.size(); ++row) {
        if (m_paths[row] == key)
            Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
    }
}
