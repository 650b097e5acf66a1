#pragma once

#include "CSqlCondition.h"
#include "CTableBase.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The patients ("Patient") and the record of one patient. A patient may be bound to a camera by a
// binding key (the camera's stored name, or its code), so photos from that camera are filed under it.
class CTablePatient : public CTableBase
{
public:
    enum EField
    {
        FieldID,
        FieldDoctor,
        FieldName,
        FieldSex,
        FieldAge,
        FieldMarried,
        FieldPhone,
        FieldCompany,
        FieldAddress,
        FieldAllergy,
        FieldComplaint,
        FieldPresentIllness,
        FieldPastHistory,
        FieldSpecialExamined,
        FieldOralExamine,
        FieldPrimaryDiagnosis,
        FieldTreatmentPlan,
        FieldTreatmentHistory,
        FieldDoctorAdvice,
        FieldMedicalImage,
        FieldModifyDate,
        FieldCreateDate,
        FieldBindDevice,
        // Added after the first installations: the patient's own folder name under the patient
        // root; NULL in rows written before it (their folder is their name).
        FieldFolder,
        FieldCount
    };
    // How LoadLatestByDevice reads its value.
    enum class EBindKind
    {
        DeviceCode = 1,
        Key = 2
    };
    // The longest name the Name column holds; a name that becomes a folder is capped by it.
    static constexpr int kMaxNameLength = 50;

    explicit CTablePatient(CADODatabase& db);

    // The longest folder name of a patient ("<Name>_<ID>" fits).
    static constexpr int kMaxFolderLength = 100;

    // Adds the Folder column to a table made before it existed, keeping every row.
    bool EnsureTable(bool create = true) override;

    QString GetFieldName(int field) const override;
    // The same, without a table object.
    static QString ColumnName(int field);
    QString GetCreateSql() const override;
    bool OnTableCreated() override;
    void Clear() override;

    // Today's next number: the day as yyyyMMdd followed by a count of at least three digits.
    QString MakeNewId();
    // Inserts the record; both dates become the time of insertion.
    bool Add();
    // Saves the record under m_strID; ID and CreateDate stay, ModfiyDate becomes now.
    bool Modify();
    // A patient put back from the trash keeps the day it was first created (the list's order and
    // the latest binding go by it).
    bool SetCreateDate(const QDateTime& created);
    // Loads `id`, or m_strID when `id` is empty.
    bool Load(const QString& id = QString());
    // Loads the patient whose photos are in folder `folderName` under the patient root (the stored
    // folder, or the name for rows from before the Folder column); the newest when two share it.
    bool LoadByFolder(const QString& folderName);
    // Loads the latest-created patient bound to a camera: DeviceCode takes a camera code (its stored
    // name is the key when there is one), Key the key itself; an empty key falls back to m_strBindDevice.
    bool LoadLatestByDevice(EBindKind kind, const QString& value);
    // Whether any patient is bound to a camera at all. Answered from memory until the database
    // changes (through this program or, by SQLite's data_version, through any other), so requests
    // from cameras in a practice without bindings skip LoadLatestByDevice.
    static bool AnyBinding(CADODatabase& db);
    // Appends "ID-Name" of every patient matching `where` (newest ID first), or of every patient
    // (newest created first) when there is no condition.
    bool ListIdNames(const std::optional<CSqlCondition>& where, QStringList& list);
    // Unbinds every patient from its camera.
    void ClearAllBindings();
    // What closing the program does to bindings: on this PC's own database every binding goes; on
    // a server only those of `cameraCodes`, the cameras this PC holds a session with.
    void ClearBindingsAtClose(const QStringList& cameraCodes);
    // Every patient bound by `key` but `keep` (empty: every one) is unbound.
    bool ClearBinding(const QString& key, const QString& keep = QString());
    // Every patient bound by key `from` is bound by `to` instead (the camera was renamed).
    bool MoveBindings(const QString& from, const QString& to);
    // Deletes `id`, or m_strID when `id` is empty; an ID without a row counts as done.
    bool Delete(const QString& id = QString());

    // The patient's photo folder under `patientRoot`: the stored folder name, or the name for rows
    // from before the Folder column; `patientRoot` itself for a patient with neither. Empty when
    // the stored name cannot be a folder (file nothing then). Every caller that files, lists,
    // renames or deletes a patient's photos derives the folder here.
    QString GetFolder(const QString& patientRoot) const;
    // The folder name the record would get for its current name: the name itself when no other
    // patient's folder and no folder on disk has it (what existing installations have), else
    // "<Name>_<ID>". `ownFolder` is the patient's folder before a rename (it is in nobody's way),
    // empty for a new patient. Empty when the name cannot be a folder or even that one is taken.
    QString ChooseFolder(const QString& patientRoot, const QString& ownFolder = QString()) const;
    // Whether another patient (not m_strID) files its photos in folder `folderName`; their
    // MedicalImage lists are appended to `theirImages` when it is given.
    bool FolderUsedByOther(const QString& folderName, QString* theirImages = nullptr);

    // The fields of the patient list, in its column order.
    static const QList<int>& ListFields();

    QString m_strID;
    QString m_strDoctor;
    QString m_strName;
    int m_nSex = 2;
    int m_nAge = 0;
    int m_nMarried = 2;
    QString m_strPhone;
    QString m_strCompany;
    QString m_strAddress;
    QString m_strAllergy;
    QString m_strComplaint;
    QString m_strPresentIllness;
    QString m_strPastHistory;
    QString m_strSpecialExamined;
    QString m_strOralExamine;
    QString m_strPrimaryDiagnosis;
    QString m_strTreatmentPlan;
    QString m_strTreatmentHistory;
    QString m_strDoctorAdvice;
    // File names, each followed by a comma.
    QString m_strMedicalImage;
    QDateTime m_dtModify;
    QDateTime m_dtCreate;
    QString m_strBindDevice;
    // Folder name under the patient root; empty for rows from before the column (then the name).
    QString m_strFolder;

private:
    QString* TextMember(int field);
    int* IntMember(int field);
    void WriteFields(CADORecordset& rs, int first, int last);
    void ReadRow(const CADORecordset& rs);
    static QDateTime Now();
};
