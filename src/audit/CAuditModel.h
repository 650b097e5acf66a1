#pragma once

#include "db/SAuditRow.h"

#include <QAbstractTableModel>
#include <QList>

// The rows of the audit page: one event a line, texts for people (local time, action names), and
// the stored values under Qt::UserRole so that a sorted column sorts by them.
class CAuditModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAuditModel)

public:
    enum EColumn
    {
        ColId,
        ColTime,
        ColAccount,
        ColPc,
        ColAction,
        ColPatient,
        ColPhoto,
        ColSha256,
        ColResult,
        ColDetail,
        ColCount
    };

    explicit CAuditModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void SetRows(QList<SAuditRow> rows);
    const QList<SAuditRow>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows as CSV (RFC 4180, UTF-8 with a byte order mark so spreadsheets read the names): the
    // stored values, times in UTC, with a header line.
    static QByteArray ToCsv(const QList<SAuditRow>& rows);

private:
    QList<SAuditRow> m_rows;
};
