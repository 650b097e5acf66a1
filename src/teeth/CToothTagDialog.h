#pragma once

#include "teeth/CToothNotation.h"
#include "teeth/SToothTags.h"

#include <QDialog>
#include <QMap>

class CToothChart;
class IToothTagStore;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;

// Ticks the teeth a photo shows and its findings, with a note. OK stores them in the tag store;
// when that fails the dialog says so and stays open, so nothing typed is lost.
class CToothTagDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CToothTagDialog)

public:
    CToothTagDialog(const QString& photoPath, IToothTagStore& store, ENotation notation, QWidget* parent = nullptr);

    // What the dialog holds now (normalized).
    SToothTags Tags() const;
    void SetTags(const SToothTags& tags);

    CToothChart* Chart() const { return m_chart; }
    QCheckBox* FindingBox(EFinding finding) const { return m_findings.value(finding); }
    QPlainTextEdit* NoteEdit() const { return m_note; }

    // Runs the dialog for one photo; true when new tags were stored.
    static bool Edit(const QString& photoPath, IToothTagStore& store, ENotation notation, QWidget* parent);

public Q_SLOTS:
    void accept() override;

private:
    void UpdateSummary();

    QString m_path;
    IToothTagStore& m_store;
    ENotation m_notation;
    CToothChart* m_chart = nullptr;
    QMap<EFinding, QCheckBox*> m_findings;
    QPlainTextEdit* m_note = nullptr;
    QLabel* m_summary = nullptr;
};
