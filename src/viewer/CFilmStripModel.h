#pragma once

#include "images/CThumbnailLoader.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStringList>

// The photos of a viewer's list as a row of thumbnails, made on first sight.
class CFilmStripModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFilmStripModel)

public:
    static constexpr QSize Cell{112, 63};
    enum ERole
    {
        PathRole = Qt::UserRole + 1,
    };

    explicit CFilmStripModel(const QStringList& paths, QObject* parent = nullptr);

    QStringList Paths() const { return m_paths; }
    QString PathAt(int row) const { return m_paths.value(row); }
    // The photo of a row now has another file (saved turned beside the original).
    void ReplacePath(int row, const QString& path);
    // The row's file changed: its thumbnail is made again.
    void Refresh(int row);
    // The row's photo is gone (deleted, or moved where this list does not follow).
    void RemoveRow(int row);
    CThumbnailLoader& Loader() { return m_loader; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void OnThumbnail(const QString& key, const QImage& image);

    QStringList m_paths;
    // Thumbnails are asked for when a row is first drawn; the loader keeps them.
    CThumbnailLoader m_loader;
    mutable QSet<QString> m_asked;
    // The thumbnails as icons that look the same chosen or not: the strip frames the chosen one.
    QHash<QString, QIcon> m_icons;
};
