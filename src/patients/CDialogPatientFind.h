#pragma once

#include "CPatientQuery.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Query Builder": number, name, phone, doctor and a range of creation days. It does not run the
// query; it hands its caller a condition with bound values (see CPatientQuery).
class CDialogPatientFind final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDialogPatientFind)

public:
    explicit CDialogPatientFind(QWidget* parent = nullptr);

    // The one call for every user of the dialog (patient page, patient image browser): runs it
    // modally and returns the condition, or nothing when it was cancelled.
    static std::optional<CSqlCondition> Run(QWidget* parent);

    // After Query: what was asked and its condition.
    const CPatientQuery& GetQuery() const { return m_query; }
    CSqlCondition GetCondition() const { return m_query.Condition(); }

    // The Query button: ends with Accepted unless nothing was entered.
    void OnQuery();

private:
    void OnDateQueryToggled(bool on);
    void ReadControls();
    void ShowValues();

    CPatientQuery m_query;
    QLineEdit* m_pID = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pPhone = nullptr;
    QLineEdit* m_pDoctor = nullptr;
    QCheckBox* m_pDateQuery = nullptr;
    QLabel* m_pFromLabel = nullptr;
    QLabel* m_pToLabel = nullptr;
    QDateEdit* m_pFrom = nullptr;
    QDateEdit* m_pTo = nullptr;
};
