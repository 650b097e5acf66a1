/*
 * A table model for the photos of one folder. Each row holds the file record, a thumbnail key, the
 * decoded thumbnail and the text of its tooth tags. A fill runs BeginFill, appends the rows, then
 * EndFill, which takes any cached thumbnails, reads the tags in one batch, resets the views and
 * queues the missing decodes with m_loader. Decoded images come back through OnThumbnailReady,
 * which finds the row through a key-to-row hash that is rebuilt lazily. Changed rows are gathered
 * into one range that a single-shot timer reports as one dataChanged. Any step that reorders rows
 * or changes keys marks the hash stale, and flushes the pending range first when row numbers
 * shift.
 */
#include "CDateImageModel.h"

#include "teeth/CToothFindings.h"
#include "teeth/IToothTagStore.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {
constexpr int kChangedIntervalMs = 40;
}

CDateImageModel::CDateImageModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Thumbnails arrive here only by key, never by row, so a decode that finishes after the rows
    // moved still lands on the right row.
    connect(&m_loader, &CThumbnailLoader::thumbnailReady, this, &CDateImageModel::OnThumbnailReady);
    // Single-shot: OnThumbnailReady starts it only when it is idle, so a burst of decodes gives
    // one flush.
    m_changedTimer.setSingleShot(true);
    m_changedTimer.setInterval(kChangedIntervalMs);
    connect(&m_changedTimer, &QTimer::timeout, this, &CDateImageModel::FlushChangedRows);
}

CDateImageModel::~CDateImageModel()
{
    // Pending decodes are cancelled before the rows they would update are destroyed.
    m_loader.Cancel();
}

void CDateImageModel::SetFolder(const QString& folder)
{
    m_strFolder = folder;
    // A separator is added so PathAt can simply join the folder and the name; an empty folder
    // stays empty, so paths are the bare names.
    if (!m_strFolder.isEmpty() && !m_strFolder.endsWith(QLatin1Char('/')) && !m_strFolder.endsWith(QLatin1Char('\\')))
        m_strFolder += QLatin1Char('/');
}

void CDateImageModel::SetTagSource(IToothTagStore* tags, ENotation notation)
{
    m_tags = tags;
    m_notation = notation;
    // Re-reads every row with the new store and notation; ReadTags returns at once for an empty
    // model (last is -1) or a null store.
    ReadTags(0, int(m_rows.size()) - 1);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColCount - 1));
}

QString CDateImageModel::TagsText(const QString& path, const QHash<QString, SToothTags>& tags) const
{
    const auto found = tags.constFind(path);
    if (found == tags.cend())
        return QString();
    // Teeth come before findings; with both present the text reads "teeth · findings", and a path
    // the store did not return gives an empty text.
    QStringList parts;
    if (!found->teeth.isEmpty())
        parts.append(CToothNotation::Join(found->teeth, m_notation));
    if (!found->findings.isEmpty())
        parts.append(CToothFindings::Names(found->findings));
    return parts.join(QStringLiteral(" · "));
}

void CDateImageModel::ReadTags(int first, int last)
{
    // With no store the tag texts stay as they were.
    if (!m_tags || first > last)
        return;
    QStringList paths;
    for (int row = qMax(0, first); row <= last && row < m_rows.size(); ++row)
        paths.append(PathAt(row));
    // One TagsOf call covers the whole range, which is clipped to the existing rows.
    const QHash<QString, SToothTags> tags = m_tags->TagsOf(paths);
    for (int row = qMax(0, first); row <= last && row < m_rows.size(); ++row)
        m_rows[row].tags = TagsText(PathAt(row), tags);
}

int CDateImageModel::FindPath(const QString& path) const
{
    // An exact, case-sensitive path match, unlike the case-insensitive FindRow.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (PathAt(row) == path)
            return row;
    }
    return -1;
}

void CDateImageModel::UpdateTags(const QString& path)
{
    const int row = FindPath(path);
    if (row < 0)
        return;
    ReadTags(row, row);
    Q_EMIT dataChanged(index(row, 0), index(row, ColCount - 1));
}

void CDateImageModel::ReloadThumbnail(const QString& path)
{
    const int row = FindPath(path);
    if (row < 0)
        return;
    // Pending thumbnail changes are reported before this row's thumbnail is cleared.
    FlushChangedRows();
    m_loader.Forget(m_rows[row].key);
    // A key of its own: a decode of the old picture still running is not taken for the new one.
    m_rows[row].key = KeyOf(m_rows[row].file) + QStringLiteral("\n#") + QString::number(++m_nReloads);
    m_rows[row].thumb = QImage();
    // The row's key changed, so the key-to-row hash is stale.
    m_bRowOfKeyValid = false;
    Q_EMIT dataChanged(index(row, ColName), index(row, ColName), {ThumbnailRole});
    if (m_bThumbnails) {
        // Request and then Prioritize, so this row's decode runs ahead of those already queued.
        m_loader.Request({{m_rows[row].key, PathAt(row)}});
        m_loader.Prioritize({m_rows[row].key});
    }
}

void CDateImageModel::SetThumbnailsEnabled(bool on)
{
    if (m_bThumbnails == on)
        return;
    m_bThumbnails = on;
    // Enabling queues every row that still lacks a thumbnail; disabling drops the queued work.
    if (on)
        QueueThumbnails(0, int(m_rows.size()) - 1);
    else
        m_loader.Cancel();
}

// The path and what changes when a photo is replaced under the same name, so a cached thumbnail
// of the old picture is never shown for the new one.
QString CDateImageModel::KeyOf(const S_IMAGE_FILE& file) const
{
    // Folder "C:/p/", name "a.jpg", create time t and 12.5 KB give "C:/p/a.jpg\nt\n12.500"; the
    // size keeps three decimals.
    return m_strFolder + file.strName + QLatin1Char('\n') + file.strCreateTime + QLatin1Char('\n') +
           QString::number(file.dSizeKB, 'f', 3);
}

void CDateImageModel::BeginFill()
{
    // Decodes for the old rows would only delay the new ones.
    m_loader.Cancel();
    // The pending changed range refers to rows about to be cleared, so it is dropped rather than
    // flushed.
    beginResetModel();
    m_nChangedFirst = m_nChangedLast = -1;
    m_rows.clear();
    m_bRowOfKeyValid = false;
}

void CDateImageModel::EndFill()
{
    // Rows the loader already has cached get their image now, so QueueThumbnails skips them
    // because their thumb is no longer null.
    for (SRow& row : m_rows)
        m_loader.Cached(row.key, &row.thumb);
    ReadTags(0, int(m_rows.size()) - 1);
    endResetModel();
    Q_EMIT filled(int(m_rows.size()));
    if (m_bThumbnails)
        QueueThumbnails(0, int(m_rows.size()) - 1);
}

void CDateImageModel::FillFromVector(const QList<S_IMAGE_FILE>& files)
{
    FillFromVectors({&files});
}

void CDateImageModel::FillFromVectors(const QList<const QList<S_IMAGE_FILE>*>& days)
{
    BeginFill();
    // Rows are counted first so the list allocates once; null day pointers count as empty and are
    // skipped.
    qsizetype total = 0;
    for (const QList<S_IMAGE_FILE>* day : days)
        total += day ? day->size() : 0;
    m_rows.reserve(total);
    for (const QList<S_IMAGE_FILE>* day : days) {
        if (!day)
            continue;
        for (const S_IMAGE_FILE& file : *day)
            m_rows.append({file, KeyOf(file), QImage(), QString()});
    }
    EndFill();
}

void CDateImageModel::AppendImageFile(const S_IMAGE_FILE& file)
{
    const int row = int(m_rows.size());
    // Always inserts at the end, so existing row numbers and the key-to-row hash stay correct.
    beginInsertRows(QModelIndex(), row, row);
    SRow added{file, KeyOf(file), QImage(), QString()};
    // A photo stored again under its name must not show the old thumbnail.
    m_loader.Forget(added.key);
    m_rows.append(added);
    ReadTags(row, row);
    // A valid hash only needs the new entry; a stale one is rebuilt later anyway.
    if (m_bRowOfKeyValid)
        m_rowOfKey.insert(added.key, row);
    endInsertRows();
    if (m_bThumbnails) {
        m_loader.Request({{added.key, PathAt(row)}});
        m_loader.Prioritize({added.key});
    }
}

int CDateImageModel::FindRow(const QString& name) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        // The first row whose name matches, ignoring case.
        if (m_rows[row].file.strName.compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

bool CDateImageModel::RemoveRowByName(const QString& name)
{
    const int row = FindRow(name);
    if (row < 0)
        return false;
    RemoveRowAt(row);
    return true;
}

void CDateImageModel::RemoveRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Pending changes are reported while their row numbers still point at the same rows.
    FlushChangedRows();
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    m_bRowOfKeyValid = false;
    endRemoveRows();
}

Qt::ItemFlags CDateImageModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList CDateImageModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* CDateImageModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // Views pass one index per column, so each row is taken only once.
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Sorted so the URLs follow the table order, not the order of selection.
    std::sort(rows.begin(), rows.end());
    QList<QUrl> urls;
    for (int row : std::as_const(rows))
        urls << QUrl::fromLocalFile(PathAt(row));
    // No valid index gives no drag data at all.
    if (urls.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

Qt::DropActions CDateImageModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

QString CDateImageModel::PathAt(int row) const
{
    // An out-of-range row gives an empty path.
    if (row < 0 || row >= m_rows.size())
        return QString();
    return m_strFolder + m_rows[row].file.strName;
}

void CDateImageModel::QueueThumbnails(int first, int last)
{
    QList<CThumbnailLoader::SJob> jobs;
    for (int row = qMax(0, first); row <= last && row < m_rows.size(); ++row) {
        // Only rows without a thumbnail are queued, within the clipped range.
        if (m_rows[row].thumb.isNull())
            jobs.append({m_rows[row].key, PathAt(row)});
    }
    if (!jobs.isEmpty())
        m_loader.Request(jobs);
}

void CDateImageModel::PrioritizeRows(int first, int last)
{
    // Does nothing while thumbnails are off, so no decode is started.
    if (!m_bThumbnails)
        return;
    QStringList keys;
    for (int row = qMax(0, first); row <= last && row < m_rows.size(); ++row) {
        if (m_rows[row].thumb.isNull())
            keys.append(m_rows[row].key);
    }
    m_loader.Prioritize(keys);
}

int CDateImageModel::RowOfKey(const QString& key) const
{
    // Rebuilt on first use after any change that marked it stale; if two rows share a key, the
    // later row wins.
    if (!m_bRowOfKeyValid) {
        m_rowOfKey.clear();
        m_rowOfKey.reserve(m_rows.size());
        for (int row = 0; row < m_rows.size(); ++row)
            m_rowOfKey.insert(m_rows[row].key, row);
        m_bRowOfKeyValid = true;
    }
    return m_rowOfKey.value(key, -1);
}

void CDateImageModel::OnThumbnailReady(const QString& key, const QImage& image)
{
    const int row = RowOfKey(key);
    // A key that no row holds any more, such as an old decode after ReloadThumbnail, is ignored.
    if (row < 0)
        return;
    m_rows[row].thumb = image;
    // The range only widens: rows 5, 2 and 9 arriving in turn give 2..9, reported in one
    // dataChanged.
    m_nChangedFirst = m_nChangedFirst < 0 ? row : qMin(m_nChangedFirst, row);
    m_nChangedLast = qMax(m_nChangedLast, row);
    if (!m_changedTimer.isActive()) {
        // After a quiet spell the first thumbnails show as soon as this batch is in; later ones
        // are reported a few times a second.
        const bool quiet = !m_flushClock.isValid() || m_flushClock.elapsed() >= kChangedIntervalMs;
        m_changedTimer.start(quiet ? 0 : kChangedIntervalMs);
    }
}

void CDateImageModel::FlushChangedRows()
{
    if (m_nChangedFirst < 0)
        return;
    m_flushClock.start();
    const int first = m_nChangedFirst;
    // Rows may have been removed since the range was recorded, so its end is clipped; a range left
    // empty emits nothing.
    const int last = qMin(m_nChangedLast, int(m_rows.size()) - 1);
    m_nChangedFirst = m_nChangedLast = -1;
    if (first <= last)
        Q_EMIT dataChanged(index(first, ColName), index(last, ColName), {ThumbnailRole});
}

int CDateImageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CDateImageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QString CDateImageModel::ColumnText(const S_IMAGE_FILE& file, int column)
{
    switch (column) {
    case ColName:
        return file.strName;
    case ColSize:
        return CImageStore::SizeText(file.dSizeKB);
    case ColCreateTime:
        return file.strCreateTime;
    case ColModifyTime:
        return file.strModifyTime;
    default:
        return QString();
    }
}

QString CDateImageModel::CellText(const SRow& row, int column)
{
    // The teeth column shows the tag text, every other column shows a field of the file.
    return column == ColTeeth ? row.tags : ColumnText(row.file, column);
}

QVariant CDateImageModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes of other models and child indexes before m_rows is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return CellText(row, index.column());
    case Qt::DecorationRole:
        if (index.column() == ColName && !m_fileIcon.isNull())
            return m_fileIcon;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColSize)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == ColCreateTime || index.column() == ColModifyTime)
            return QVariant(Qt::AlignCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case ThumbnailRole:
        // Null until the row's decode arrives.
        return row.thumb;
    case PathRole:
        return PathAt(index.row());
    case TagsRole:
        return row.tags;
    default:
        return {};
    }
}

QVariant CDateImageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return section == ColSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColName:
        return tr("Name");
    case ColSize:
        return tr("Size");
    case ColCreateTime:
        return tr("Create Time");
    case ColModifyTime:
        return tr("Modify Time");
    case ColTeeth:
        return tr("Teeth and findings");
    default:
        return {};
    }
}

void CDateImageModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColCount)
        return;
    FlushChangedRows();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are remembered by row key before sorting and mapped back afterwards
    // through RowOfKey; a key that is no longer found gives an invalid index.
    const QModelIndexList before = persistentIndexList();
    QList<QString> beforeKeys;
    beforeKeys.reserve(before.size());
    for (const QModelIndex& index : before)
        beforeKeys.append(index.row() < m_rows.size() ? m_rows[index.row()].key : QString());

    // Sizes sort by their value: as text "9.00 KB" would come after "10.00 KB".
    auto less = [column](const SRow& a, const SRow& b) {
        if (column == ColSize)
            return a.file.dSizeKB < b.file.dSizeKB;
        return CellText(a, column).compare(CellText(b, column), Qt::CaseInsensitive) < 0;
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&less](const SRow& a, const SRow& b) { return less(b, a); });
    // Every row may have moved, so the hash is rebuilt on the first RowOfKey below.
    m_bRowOfKeyValid = false;

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = RowOfKey(beforeKeys[i]);
        after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows on screen changed: the next PrioritizeRows from the view follows them.
}
