/*
 * Keeps a two-level tree, a list of top nodes each owning a list of days, and serves it to views
 * as a one-column item model. Every change is wrapped in the matching begin/end reset, insert or
 * remove calls, so attached views stay in step. Lookups by key or label scan the lists in order
 * and return the first match. Each day's display label is made once by CImageStore::FormatDayLabel
 * when the day is added.
 */
#include "CDateTreeModel.h"

#include "CImageStore.h"

// Day nodes keep their top node's row + 1 as internal id; top nodes keep 0.
CDateTreeModel::CDateTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void CDateTreeModel::SetIcons(const QIcon& top, const QIcon& day)
{
    m_topIcon = top;
    m_dayIcon = day;
}

void CDateTreeModel::Clear()
{
    beginResetModel();
    m_tops.clear();
    endResetModel();
}

int CDateTreeModel::AddTop(const QString& label)
{
    // The new row is the current size, so the top node goes at the end.
    const int row = int(m_tops.size());
    beginInsertRows(QModelIndex(), row, row);
    m_tops.append({label, {}});
    endInsertRows();
    return row;
}

QModelIndex CDateTreeModel::AppendDay(int top, const QString& dayKey, const QString& key)
{
    // A top row out of range adds nothing and returns an invalid index.
    if (top < 0 || top >= m_tops.size())
        return {};
    const int row = int(m_tops[top].days.size());
    beginInsertRows(index(top, 0), row, row);
    m_tops[top].days.append({dayKey, key, CImageStore::FormatDayLabel(dayKey)});
    endInsertRows();
    return index(row, 0, index(top, 0));
}

QModelIndex CDateTreeModel::InsertDay(int top, const QString& dayKey, const QString& key)
{
    if (top < 0 || top >= m_tops.size())
        return {};
    const QList<SDay>& days = m_tops[top].days;
    // Day keys are compared as strings, and the walk stops at the first day that is not later. For
    // example, with 20240131 and 20240115 listed, 20240120 lands at row 1; a key equal to an
    // existing one goes before it.
    int row = 0;
    while (row < days.size() && days[row].dayKey > dayKey)
        ++row;
    beginInsertRows(index(top, 0), row, row);
    m_tops[top].days.insert(row, {dayKey, key, CImageStore::FormatDayLabel(dayKey)});
    endInsertRows();
    return index(row, 0, index(top, 0));
}

bool CDateTreeModel::RemoveDay(const QString& key)
{
    const QModelIndex day = DayIndex(key);
    if (!day.isValid())
        return false;
    // The top row is read before the removal, since `day` refers to the row being removed.
    const int top = day.parent().row();
    beginRemoveRows(day.parent(), day.row(), day.row());
    m_tops[top].days.removeAt(day.row());
    endRemoveRows();
    return true;
}

int CDateTreeModel::FindTop(const QString& label) const
{
    for (int row = 0; row < m_tops.size(); ++row) {
        if (m_tops[row].label == label)
            return row;
    }
    return -1;
}

QModelIndex CDateTreeModel::DayIndex(const QString& key) const
{
    for (int top = 0; top < m_tops.size(); ++top) {
        const QList<SDay>& days = m_tops[top].days;
        for (int row = 0; row < days.size(); ++row) {
            if (days[row].key == key)
                return index(row, 0, index(top, 0));
        }
    }
    return {};
}

QString CDateTreeModel::Label(const QModelIndex& index) const
{
    return data(index, Qt::DisplayRole).toString();
}

QString CDateTreeModel::KeyOf(const QModelIndex& index) const
{
    if (!index.isValid() || IsTop(index))
        return QString();
    // A day's parent row selects its top node, and its own row selects the day within that node.
    return m_tops[index.parent().row()].days[index.row()].key;
}

QString CDateTreeModel::DayKeyOf(const QModelIndex& index) const
{
    if (!index.isValid() || IsTop(index))
        return QString();
    return m_tops[index.parent().row()].days[index.row()].dayKey;
}

QStringList CDateTreeModel::KeysUnder(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    if (!IsTop(index))
        return {KeyOf(index)};
    QStringList keys;
    for (const SDay& day : m_tops[index.row()].days)
        keys.append(day.key);
    return keys;
}

QString CDateTreeModel::TopLabel(const QModelIndex& index) const
{
    if (!index.isValid())
        return QString();
    // A day resolves to the label of its parent top node.
    return m_tops[IsTop(index) ? index.row() : index.parent().row()].label;
}

QModelIndex CDateTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_tops.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Only a top node can be a parent; asked for a day's children, this returns an invalid index.
    if (parent.internalId() != 0 || parent.row() >= m_tops.size())
        return {};
    if (row >= m_tops[parent.row()].days.size())
        return {};
    // For example, any day under top row 0 gets id 1, and parent() subtracts 1 to get back to row
    // 0.
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex CDateTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int CDateTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_tops.size());
    // Day nodes report no children, so the tree stops at two levels.
    if (parent.column() != 0 || parent.internalId() != 0)
        return 0;
    return int(m_tops[parent.row()].days.size());
}

int CDateTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CDateTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool top = index.internalId() == 0;
    if (top) {
        const STop& node = m_tops[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return node.label;
        case Qt::DecorationRole:
            // A null icon gives no decoration at all, rather than an empty one.
            return m_topIcon.isNull() ? QVariant() : QVariant(m_topIcon);
        default:
            return {};
        }
    }
    // The internal id minus 1 is the row of the top node that holds this day.
    const SDay& day = m_tops[int(index.internalId() - 1)].days[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return day.label;
    case Qt::DecorationRole:
        return m_dayIcon.isNull() ? QVariant() : QVariant(m_dayIcon);
    case KeyRole:
        return day.key;
    case DayKeyRole:
        return day.dayKey;
    default:
        return {};
    }
}
