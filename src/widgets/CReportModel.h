#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

class IReportCells;

// The list's model. It holds no cell data: every text, icon and kind is read from the page's
// rows (IReportCells), so a page can show an open recordset row by row without copying it.
class CReportModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CReportModel)

public:
    struct SColumn
    {
        QString caption;
        int item = 0;
        int width = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
        int flag = 0;
        // The caption is wider than the column: it is cut at its end, so shown from the left.
        bool captionCut = false;
    };

    explicit CReportModel(IReportCells& cells, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int AddColumn(const SColumn& column);
    void RemoveAllColumns();
    const SColumn& Column(int index) const { return m_columns.at(index); }
    // The record item index shown by a column, -1 for an unknown column.
    int ItemOfColumn(int column) const;
    // The list tells when a column became too narrow for its caption, or wide enough again.
    void SetCaptionCut(int column, bool cut);

    // Virtual rows: the view says how many, the model asks for their cells.
    void SetRowCount(int count);
    // Out-of-range requests change nothing and do not run `change`.
    void InsertRows(int first, int count, const std::function<void()>& change = {});
    void RemoveRows(int first, int count, const std::function<void()>& change = {});
    void RefreshCells();
    // One row's cells changed: only that row is repainted.
    void RefreshRow(int row);

private:
    IReportCells& m_cells;
    QList<SColumn> m_columns;
    int m_nRows = 0;
};
