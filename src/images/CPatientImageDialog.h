#pragma once

#include "CImageBrowserDialog.h"
#include "core/CPhotoNotifier.h"
#include "db/CSqlCondition.h"
#include "teeth/SToothTags.h"

#include <QMap>

class QComboBox;
class QLineEdit;
#include <QStringList>

#include <functional>
#include <optional>

// The photos of every patient (or of the patients a query found), one tree node per patient
// with its days under it; the list can be narrowed to the photos of one tooth and one finding. Opened by the directory
// page's Patient photo command and by the patient query; the program's top opens it and gives it the query as its Find.
class CPatientImageDialog final : public CImageBrowserDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatientImageDialog)

public:
    // Runs the patient query dialog; returns its condition, or nothing when it was cancelled.
    using FindHandler = std::function<std::optional<CSqlCondition>(QWidget* parent)>;
    // Files pictures into patient `id` in one step; the stored paths, or none with `error` set.
    using AddFilesHandler = std::function<QStringList(const QString& id, const QStringList& paths, QString& error)>;

    // The patients' photos are in their folders under `patientRoot`.
    CPatientImageDialog(const SPieces& pieces, const QString& patientRoot, QWidget* parent = nullptr);
    ~CPatientImageDialog() override;

    // Where Find asks for a condition (the patient query dialog); unset disables the command.
    void SetFindHandler(FindHandler handler);
    // Where picture files dropped on a patient go; unset, the browser takes no drops.
    void SetAddFilesHandler(AddFilesHandler handler);

    // The first Refresh lists the patients of this condition instead of all of them.
    void SetInitialCondition(const std::optional<CSqlCondition>& where) { m_initialWhere = where; }
    void Refresh() override;
    void RefreshPatients(const std::optional<CSqlCondition>& where);
    QStringList PatientLabels() const { return m_labels; }
    // A photo of patient `id` (named `name`, when the notice says) was stored or deleted at `path`;
    // queued like the device's.
    void OnImageChanged(const QString& path, const QString& id, const QString& name, EPhotoChange change);
    // Picture files dropped on a patient's node (or on the list of the patient shown) are filed
    // for that patient in one step; false with a message when none could be.
    bool AddFilesToPatient(const QString& label, const QStringList& paths);
    // The patient a drop at `pos` (dialog coordinates) goes to: the node under it in the tree, else
    // the patient shown in the list; empty when none.
    QString DropTarget(const QPoint& pos) const;

    // Lists only photos tagged with this tooth (written in the photo context's notation; empty for
    // any) and this finding (none for any). False when the text names no tooth: nothing changes.
    bool SetFilter(const QString& tooth, std::optional<EFinding> finding);
    QLineEdit* ToothFilter() const { return m_toothFilter; }
    QComboBox* FindingFilter() const { return m_findingFilter; }
    // The earliest photo of the same patient, on another day, showing one of the teeth of `path`
    // (any photo of another day when it has no tags or none shares a tooth); empty when none.
    QString EarlierPhotoOf(const QString& path) const;

protected:
    void OnCommand(int id) override;
    bool IsCommandAvailable(int id) const override;
    void OnNodeSelected(const QModelIndex& node) override;
    QString DeleteKeyPrefix() const override;
    QString DeleteQuestion(int count) const override;
    QString DeletedText(int count) const override;
    QString DayDeleteQuestion(int count, const QString& day, const QModelIndex& node) const override;
    QString DayDeletedText(int count, const QString& day, const QModelIndex& node) const override;
    QString DayMovePrompt(int count, const QString& day, const QModelIndex& node) const override;
    QString FolderOfNode(const QModelIndex& node) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildFilter();
    void ApplyFilterControls();
    void BeforeAfter();

    struct SNotice
    {
        QString path;
        QString id;
        QString name;
    };
    void ApplyNotice(int serial, EPhotoChange change);
    void ShowPatientOf(const QModelIndex& node);
    static QString NameOfLabel(const QString& label);
    // The one place that names a listed patient's photo folder (ends with the separator); empty
    // when the patient has none that may be used.
    QString FolderOfLabel(const QString& label) const;
    // Row in the labels of patient `id` (and `name` when given), -1 when not listed.
    int FindLabel(const QString& id, const QString& name) const;

    QString m_strPatientRoot;
    FindHandler m_find;
    AddFilesHandler m_addFiles;
    QStringList m_labels;
    // Label -> the patient's own folder (CTablePatient::GetFolder), read when the list is built.
    QMap<QString, QString> m_folders;
    std::optional<CSqlCondition> m_initialWhere;
    bool m_bFirstRefresh = true;
    bool m_bRebuilding = false;
    QMap<int, SNotice> m_notices;
    QLineEdit* m_toothFilter = nullptr;
    QComboBox* m_findingFilter = nullptr;
    int m_nLastSerial = 0;
};
