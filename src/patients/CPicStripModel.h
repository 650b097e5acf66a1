#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QThreadPool>

class CThumbnailCache;

// The pictures of a patient record in display order: where each is read from, the name it has
// (or will have) in the patient's folder, and its thumbnail, made on a worker thread so a
// patient with many photos opens at once. Adding, removing and reordering set the modified
// flag that tells the dialog to save the list.
class CPicStripModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPicStripModel)

public:
    enum ERole
    {
        PathRole = Qt::UserRole + 1,
        StoredNameRole
    };

    explicit CPicStripModel(QObject* parent = nullptr);
    ~CPicStripModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Appends a picture when the file reads as one; false (nothing added) otherwise.
    bool AddPicture(const QString& path, const QString& storedName);
    // The same at `row` (clamped); a thumbnail given is shown at once instead of being made again.
    bool InsertPicture(int row, const QString& path, const QString& storedName, const QImage& thumbnail = QImage());
    bool Remove(int row);
    // The dragged picture and the one it was dropped on change places.
    bool Swap(int from, int to);
    // The first item stored under `name` (exact letter case unless told), -1 when none.
    int FindStoredName(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    QString Path(int row) const { return m_items.value(row).path; }
    QString StoredName(int row) const { return m_items.value(row).storedName; }
    QImage Thumbnail(int row) const { return m_items.value(row).thumbnail; }
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified) { m_bModified = modified; }
    // Inner area of a cell; thumbnails are fitted into it.
    void SetThumbnailSize(const QSize& size) { m_thumbSize = size; }
    QSize ThumbnailSize() const { return m_thumbSize; }
    // Waits for the thumbnails still being made (tests, and before the dialog goes).
    void WaitForThumbnails();

    // Thumbnails are kept in and read from `cache` (may be null), shared with the photo browsers.
    void SetThumbnailCache(CThumbnailCache* cache) { m_cache = cache; }

    // The picture at `path` as a thumbnail of `size`, on the road every thumbnail takes
    // (CPicture::DecodeFitted: upright, fitted), centred on a white ground.
    static QImage FitThumbnail(const QString& path, const QSize& size);
    static QImage FitThumbnail(const QImage& fitted, const QSize& size);

Q_SIGNALS:
    void thumbnailReady(int row);

private:
    struct SItem
    {
        QString path;
        QString storedName;
        QImage thumbnail;
        quint64 serial = 0;
    };
    void OnThumbnail(quint64 serial, const QImage& image);

    QList<SItem> m_items;
    bool m_bModified = false;
    QSize m_thumbSize{136, 77};
    quint64 m_nSerial = 0;
    CThumbnailCache* m_cache = nullptr;
    QThreadPool m_pool;
};
