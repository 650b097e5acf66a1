#pragma once

#include "CImageStore.h"
#include "CThumbnailLoader.h"
#include "teeth/CToothNotation.h"
#include "teeth/SToothTags.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>

class IToothTagStore;

// The photos of the days chosen in the date tree: name, size, creation and modification time,
// their teeth and findings, and a thumbnail that arrives from the loader after the rows are in. Rows are copies of the
// day index's records; the folder of the shown photos is the same for every row.
class CDateImageModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDateImageModel)

public:
    enum EColumn
    {
        ColName,
        ColSize,
        ColCreateTime,
        ColModifyTime,
        ColTeeth,
        ColCount
    };
    enum ERole
    {
        // QImage: the picture fitted to the 160 x 90 cell (drawn centred in it), null until decoded.
        ThumbnailRole = Qt::UserRole + 1,
        PathRole,
        // The teeth and findings in short ("16, 17 · Caries"); empty without tags.
        TagsRole
    };

    explicit CDateImageModel(QObject* parent = nullptr);
    ~CDateImageModel() override;

    // Ends with the path separator.
    void SetFolder(const QString& folder);
    QString Folder() const { return m_strFolder; }
    // Shown beside every name in the details table.
    void SetFileIcon(const QIcon& icon) { m_fileIcon = icon; }
    // Where the rows' tags are read and how teeth are written; rows read them when they come in.
    void SetTagSource(IToothTagStore* tags, ENotation notation);
    // The photo's tags changed: its row reads them again.
    void UpdateTags(const QString& path);
    // The photo's file changed in place: its thumbnail is made again.
    void ReloadThumbnail(const QString& path);
    int FindPath(const QString& path) const;
    // Thumbnails load only while they are shown; turning them on queues the rows without one.
    void SetThumbnailsEnabled(bool on);
    bool ThumbnailsEnabled() const { return m_bThumbnails; }

    // Replace every row (thumbnails still loading for the old rows are cancelled first).
    void FillFromVector(const QList<S_IMAGE_FILE>& files);
    void FillFromVectors(const QList<const QList<S_IMAGE_FILE>*>& days);
    // One row at the end, its thumbnail queued ahead of the others.
    void AppendImageFile(const S_IMAGE_FILE& file);
    // The first row of that name (any case); false when none.
    bool RemoveRowByName(const QString& name);
    void RemoveRowAt(int row);
    int FindRow(const QString& name) const;

    const S_IMAGE_FILE& Record(int row) const { return m_rows.at(row).file; }
    QString PathAt(int row) const;
    // Moves the thumbnails of these rows (the ones on screen) ahead of the rest.
    void PrioritizeRows(int first, int last);
    CThumbnailLoader& Loader() { return m_loader; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Rows dragged out of the browser carry their files as URLs, which file managers, mail and
    // other programs take; the photos are copied, never moved.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    static QString ColumnText(const S_IMAGE_FILE& file, int column);

Q_SIGNALS:
    // After every fill: the number of rows, for "Total %d images".
    void filled(int count);

private:
    struct SRow
    {
        S_IMAGE_FILE file;
        QString key;
        QImage thumb;
        QString tags;
    };
    void ReadTags(int first, int last);
    static QString CellText(const SRow& row, int column);
    QString TagsText(const QString& path, const QHash<QString, SToothTags>& tags) const;
    QString KeyOf(const S_IMAGE_FILE& file) const;
    void BeginFill();
    void EndFill();
    void QueueThumbnails(int first, int last);
    void OnThumbnailReady(const QString& key, const QImage& image);
    int RowOfKey(const QString& key) const;
    void FlushChangedRows();

    QString m_strFolder;
    QIcon m_fileIcon;
    IToothTagStore* m_tags = nullptr;
    ENotation m_notation = ENotation::Fdi;
    int m_nReloads = 0;
    bool m_bThumbnails = true;
    QList<SRow> m_rows;
    CThumbnailLoader m_loader;
    // Rows whose thumbnail arrived; reported together a few times a second, so the view repaints
    // once for many thumbnails.
    int m_nChangedFirst = -1;
    int m_nChangedLast = -1;
    QTimer m_changedTimer;
    QElapsedTimer m_flushClock;
    // Row of each key, rebuilt lazily after rows moved.
    mutable QHash<QString, int> m_rowOfKey;
    mutable bool m_bRowOfKeyValid = false;
};
