#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

// The date tree: top nodes (the camera, or one per patient) with one node per day under them.
// Each day node carries its key in the browser's day index (the day key, or patient ID, "-",
// day key) and shows the day as 2024-01-31.
class CDateTreeModel final : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDateTreeModel)

public:
    enum ERole
    {
        KeyRole = Qt::UserRole + 1,
        DayKeyRole
    };

    explicit CDateTreeModel(QObject* parent = nullptr);

    void SetIcons(const QIcon& top, const QIcon& day);
    void Clear();
    // Appends a top node; returns its row.
    int AddTop(const QString& label);
    // Appends a day under a top node; returns its index.
    QModelIndex AppendDay(int top, const QString& dayKey, const QString& key);
    // Adds a day under a top node in its place among days listed newest first; returns its index.
    QModelIndex InsertDay(int top, const QString& dayKey, const QString& key);
    // Takes the day of this key out of the tree; false when there is none.
    bool RemoveDay(const QString& key);

    int TopCount() const { return int(m_tops.size()); }
    QModelIndex TopIndex(int top) const { return index(top, 0); }
    // Row of the top node with this label, -1 when none.
    int FindTop(const QString& label) const;
    QModelIndex DayIndex(const QString& key) const;

    static bool IsTop(const QModelIndex& index) { return index.isValid() && !index.parent().isValid(); }
    QString Label(const QModelIndex& index) const;
    // The day's key in the day index; empty for a top node.
    QString KeyOf(const QModelIndex& index) const;
    // The day itself (20240131); empty for a top node.
    QString DayKeyOf(const QModelIndex& index) const;
    // A top node: the keys of its days in tree order; a day: its own key.
    QStringList KeysUnder(const QModelIndex& index) const;
    // The label of the top node at or above `index`.
    QString TopLabel(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct SDay
    {
        QString dayKey;
        QString key;
        QString label;
    };
    struct STop
    {
        QString label;
        QList<SDay> days;
    };

    QList<STop> m_tops;
    QIcon m_topIcon;
    QIcon m_dayIcon;
};
