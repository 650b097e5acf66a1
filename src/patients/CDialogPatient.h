#pragma once

#include "core/CPhotoNotifier.h"
#include "db/CTablePatient.h"
#include "images/SPhotoListContext.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

class CADODatabase;
class CAuditLog;
class CConnectedCameras;
class CDataFolder;
class CLastAction;
class CNotice;
class CTrashRecords;
class IPhotoActions;
class CHttpState;
class CPicPanel;
class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QVBoxLayout;

// The patient record: personal data, clinical notes, doctor, the bound camera and the strip of the
// patient's photos. OK copies new pictures in, deletes removed ones, moves the folder on a rename
// (never into another patient's), moves the binding away from any other patient and saves. While
// open it follows photos stored into or deleted from the patient's folder.
class CDialogPatient final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDialogPatient)

public:
    // What a record touches: the patient table and folders, the connected cameras it may bind, the
    // notices of photos filed meanwhile, and the photo root where the first picture pick starts.
    struct SPieces
    {
        CADODatabase& db;
        const CDataFolder& folders;
        const CConnectedCameras& cameras;
        CPhotoNotifier& photos;
        const CHttpState& http;
        // Where deleted patients and photos go.
        CTrashRecords& trash;
        // The program's last move or delete, which Ctrl+Z takes back.
        CLastAction& last;
        // Where the patient list records what is done to patients; none in tools and tests.
        CAuditLog* audit = nullptr;
    };

    // `id` empty: a new patient.
    // `context`: tags, notation and thumbnail cache for the strip and the viewer it opens.
    explicit CDialogPatient(const SPieces& pieces, const QString& id = QString(), QWidget* parent = nullptr,
                            const SPhotoListContext& context = SPhotoListContext());
    ~CDialogPatient() override;

    // After Accepted: the patient as saved (its ID for a new one).
    const CTablePatient& GetPatient() const { return m_patient; }
    CPicPanel* GetPicPanel() const { return m_pPanel; }

    // The buttons, also for tests: OK saves and ends with Accepted; Add images appends the files.
    void OnOK();
    void AddImages(const QStringList& paths);
    // Takes the chosen picture off the strip and says so with Undo (and Ctrl+Z); on OK a stored
    // photo taken off goes to the trash.
    void OnDeleteImages();
    // Puts the picture taken off last back in its place; false when there is none.
    bool UndoDeleteImage();
    CNotice* Notice() const { return m_pNotice; }
    // After OK: the trash entry of the photos taken off the record, and how many they were.
    QString TrashEntry() const { return m_trashEntry; }
    int TrashedCount() const { return m_nTrashed; }
    // A photo stored into or deleted from a patient's folder (the photo notices).
    void OnImageNotice(const QString& path, EPhotoChange change);
    // Opens the strip's picture at `path` in the viewer, next and previous through the strip.
    void OpenPicture(const QString& path);
    // Adds Export... (the strip's photos, the whole patient) and Print... (the chosen photo, or all).
    void SetPhotoActions(IPhotoActions& actions);
    // The strip's photos, in its order.
    QStringList StripPaths() const;

protected:
    // Picture files dropped on the record join the strip together, as Add images does.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void ShowRecord();
    void ReadControls();
    void FillDevices();
    void OnAddImages();

    SPieces m_pieces;
    CTablePatient m_patient;
    bool m_bNew = true;
    QLineEdit* m_pName = nullptr;
    QButtonGroup* m_pSex = nullptr;
    QLineEdit* m_pAge = nullptr;
    QButtonGroup* m_pMarried = nullptr;
    QLineEdit* m_pPhone = nullptr;
    QLineEdit* m_pCompany = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pAllergy = nullptr;
    QLineEdit* m_pDoctor = nullptr;
    QList<QPlainTextEdit*> m_notes;
    CPicPanel* m_pPanel = nullptr;
    QListWidget* m_pDevices = nullptr;
    QLineEdit* m_pBindDevice = nullptr;
    QVBoxLayout* m_pImageButtons = nullptr;
    SPhotoListContext m_context;
    CNotice* m_pNotice = nullptr;
    struct STakenOff
    {
        int row = 0;
        QString path;
        QString storedName;
        QImage thumbnail;
    };
    // The pictures taken off the strip, the last one last, for Undo.
    QList<STakenOff> m_takenOff;
    QString m_trashEntry;
    int m_nTrashed = 0;
};
