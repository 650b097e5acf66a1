#pragma once

#include <QIcon>
#include <QString>
#include <Qt>

// Where a report list's cells come from: a page's rows, addressed by row and record item (the
// page's own column numbering). CReportModel reads only this, never the widget that shows it.
class IReportCells
{
public:
    enum EItemKind
    {
        ItemText = 0,
        ItemButton = 1,
        ItemHyperlink = 2
    };
    // Model role that carries a cell's EItemKind.
    static constexpr int ItemKindRole = Qt::UserRole + 1;

    virtual ~IReportCells() = default;

    virtual QString GetItemText(int row, int item) const = 0;
    virtual QIcon GetItemIcon(int, int) const { return QIcon(); }
    virtual EItemKind GetItemKind(int, int) const { return ItemText; }
    // A click on a column's caption: the rows are read again in that order.
    virtual void OnSortOrderChanged(int, Qt::SortOrder) {}
};
