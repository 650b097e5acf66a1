#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class CADODatabase;
class QLabel;
class QLineEdit;
class QListWidget;

// Chooses a patient: a line to type part of a name or number and the patients that match, newest
// first; with `offerNone`, "Not filed to a patient" is the first choice.
class CPatientPicker final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatientPicker)

public:
    CPatientPicker(CADODatabase& db, const QString& title, const QString& prompt, bool offerNone,
                   QWidget* parent = nullptr);

    // The chosen patient's ID, "" for not filed; nothing when cancelled. Runs through
    // CMessageBox::Exec, so a test answers it in advance.
    static std::optional<QString> Choose(CADODatabase& db, const QString& title, const QString& prompt, bool offerNone,
                                         QWidget* parent);

    QLineEdit* Filter() const { return m_pFilter; }
    QListWidget* List() const { return m_pList; }
    // Chooses the row of patient `id` ("" for not filed); false when it is not listed.
    bool Select(const QString& id);
    std::optional<QString> Chosen() const;

private:
    void Fill();

    CADODatabase& m_db;
    bool m_bOfferNone;
    QLineEdit* m_pFilter = nullptr;
    QListWidget* m_pList = nullptr;
};
