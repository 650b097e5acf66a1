/*
 * Presents an IReportCells source as a flat table model. It stores only the row count and a list
 * of columns, each mapping a view column to an item number, and reads text, icon and kind from the
 * source whenever the view asks. Columns are added one at a time or removed all together. Rows
 * change through SetRowCount, which resets the view, or through InsertRows and RemoveRows, which
 * run the caller's change between the begin and end notifications. Sorting is left to the source,
 * after which every cell is announced as changed.
 */
#include "CReportModel.h"

#include "widgets/IReportCells.h"

#include <QIcon>

CReportModel::CReportModel(IReportCells& cells, QObject* parent) : QAbstractTableModel(parent), m_cells(cells) {}

int CReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nRows;
}

int CReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CReportModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SColumn& column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QString text = m_cells.GetItemText(index.row(), column.item);
        if (role == Qt::ToolTipRole)
            return text.isEmpty() ? QVariant() : QVariant(text);
        return text;
    }
    case Qt::DecorationRole: {
        const QIcon icon = m_cells.GetItemIcon(index.row(), column.item);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::TextAlignmentRole:
        // Every cell is centred vertically; the column decides the horizontal alignment.
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case IReportCells::ItemKindRole:
        return static_cast<int>(m_cells.GetItemKind(index.row(), column.item));
    default:
        return {};
    }
}

QVariant CReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole) {
        // A caption wider than its column is cut at its end, never at both ends.
        const SColumn& column = m_columns.at(section);
        return QVariant::fromValue((column.captionCut ? Qt::AlignLeft : column.alignment) | Qt::AlignVCenter);
    }
    // The tooltip gives the whole caption, which a narrow column may cut.
    if (role == Qt::ToolTipRole)
        return m_columns.at(section).caption;
    return {};
}

Qt::ItemFlags CReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CReportModel::sort(int column, Qt::SortOrder order)
{
    // The rows keep their number; their cells are read again in the new order.
    if (column >= 0 && column < m_columns.size()) {
        // The source receives the column's item number, not its position in the view.
        m_cells.OnSortOrderChanged(m_columns.at(column).item, order);
        RefreshCells();
    }
}

int CReportModel::AddColumn(const SColumn& column)
{
    const int index = static_cast<int>(m_columns.size());
    beginInsertColumns(QModelIndex(), index, index);
    m_columns.append(column);
    endInsertColumns();
    return index;
}

void CReportModel::RemoveAllColumns()
{
    // Skipping an empty list avoids a begin call whose last column would be -1.
    if (m_columns.isEmpty())
        return;
    beginRemoveColumns(QModelIndex(), 0, static_cast<int>(m_columns.size()) - 1);
    m_columns.clear();
    endRemoveColumns();
}

int CReportModel::ItemOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).item : -1;
}

void CReportModel::SetCaptionCut(int column, bool cut)
{
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).captionCut == cut)
        return;
    m_columns[column].captionCut = cut;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void CReportModel::SetRowCount(int count)
{
    beginResetModel();
    // A negative count gives 0 rows.
    m_nRows = qMax(0, count);
    endResetModel();
}

void CReportModel::InsertRows(int first, int count, const std::function<void()>& change)
{
    // first may equal the row count, which appends: with 5 rows, InsertRows(5, 2) adds rows 5 and
    // 6, leaving 7.
    if (count <= 0 || first < 0 || first > m_nRows)
        return;
    beginInsertRows(QModelIndex(), first, first + count - 1);
    // The change runs between begin and end, so the source is altered while the view knows rows
    // are arriving.
    if (change)
        change();
    m_nRows += count;
    endInsertRows();
}

void CReportModel::RemoveRows(int first, int count, const std::function<void()>& change)
{
    // With 5 rows, RemoveRows(3, 2) removes rows 3 and 4; RemoveRows(4, 2) does nothing.
    if (count <= 0 || first < 0 || first + count > m_nRows)
        return;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    if (change)
        change();
    m_nRows -= count;
    endRemoveRows();
}

void CReportModel::RefreshRow(int row)
{
    if (row < 0 || row >= m_nRows || m_columns.isEmpty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CReportModel::RefreshCells()
{
    if (m_nRows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_nRows - 1, static_cast<int>(m_columns.size()) - 1));
}
