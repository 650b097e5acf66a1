/*
 * Adds or edits one patient in a dialog. The constructor builds the form and, for an existing id,
 * loads the record and fills the photo strip from its stored image list. Photos arrive by file
 * dialog, by drag and drop, or by CPhotoNotifier notices; removed ones are stacked so Ctrl+Z or
 * the notice's Undo can put them back. OnOK reloads the stored record, reads the controls, and
 * saves through CPatientFiles, passing the image list only when the strip changed. It then trashes
 * removed photos and handles each save result.
 */
#include "CDialogPatient.h"

#include "images/IPhotoWindows.h"
#include "teeth/IToothTagStore.h"

#include "CPatientFiles.h"
#include "CPicPanel.h"
#include "CPicStripModel.h"
#include "core/CConnectedCameras.h"
#include "core/CDataFolder.h"
#include "core/CHttpState.h"
#include "core/CTrashRecords.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/IPhotoActions.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// The clinical notes, in the order of their boxes.
const int kNoteFields[] = {
    CTablePatient::FieldComplaint,       CTablePatient::FieldPresentIllness,   CTablePatient::FieldPastHistory,
    CTablePatient::FieldSpecialExamined, CTablePatient::FieldOralExamine,      CTablePatient::FieldPrimaryDiagnosis,
    CTablePatient::FieldTreatmentPlan,   CTablePatient::FieldTreatmentHistory, CTablePatient::FieldDoctorAdvice,
};

// Any field not matched, FieldDoctorAdvice included, maps to the doctor's advice. kNoteFields and
// the note labels are both indexed by box number, so their orders must match.
QString* NoteMember(CTablePatient& p, int field)
{
    switch (field) {
    case CTablePatient::FieldComplaint:
        return &p.m_strComplaint;
    case CTablePatient::FieldPresentIllness:
        return &p.m_strPresentIllness;
    case CTablePatient::FieldPastHistory:
        return &p.m_strPastHistory;
    case CTablePatient::FieldSpecialExamined:
        return &p.m_strSpecialExamined;
    case CTablePatient::FieldOralExamine:
        return &p.m_strOralExamine;
    case CTablePatient::FieldPrimaryDiagnosis:
        return &p.m_strPrimaryDiagnosis;
    case CTablePatient::FieldTreatmentPlan:
        return &p.m_strTreatmentPlan;
    case CTablePatient::FieldTreatmentHistory:
        return &p.m_strTreatmentHistory;
    default:
        return &p.m_strDoctorAdvice;
    }
}

// Shared by every dialog in the process. It is set once a file is actually picked.
bool s_bPickedOnce = false;

// The mark beside a camera of the list: green while it is connected, grey when it is not.
QIcon StateMark(bool connected)
{
    // The 10 px circle sits 1 px inside the 12 px pixmap, so its antialiased edge is not clipped.
    QPixmap mark(12, 12);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(connected ? QColor(0x2e, 0xa0, 0x43) : QColor(0xa0, 0xa0, 0xa0));
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(mark);
}
} // namespace

CDialogPatient::CDialogPatient(const SPieces& pieces, const QString& id, QWidget* parent,
                               const SPhotoListContext& context)
    : QDialog(parent), m_pieces(pieces), m_patient(pieces.db), m_bNew(id.isEmpty()), m_context(context)
{
    setObjectName(QStringLiteral("patientDialog"));
    setWindowIcon(QIcon(m_bNew ? QStringLiteral(":/icons/patient-add.svg") : QStringLiteral(":/icons/edit.svg")));
    BuildControls();
    // The panel exists only after BuildControls.
    m_pPanel->GetStrip()->SetThumbnailCache(context.thumbnails);
    setAcceptDrops(true);
    if (m_bNew) {
        setWindowTitle(tr("Add"));
    } else {
        setWindowTitle(tr("Modify") + QStringLiteral(" - [") + id + QLatin1Char(']'));
        m_patient.m_strID = id;
        m_patient.Load(id);
        ShowRecord();
        // When the patient has no folder, no stored pictures are listed.
        const QString folder = m_patient.GetFolder(m_pieces.folders.Patient());
        if (!folder.isEmpty()) {
            for (const QString& name : CPatientFiles::SplitImageList(m_patient.m_strMedicalImage))
                m_pPanel->GetStrip()->AddPicture(folder + QLatin1Char('/') + name, name);
        }
        // Pictures loaded from the record do not count as a change, so an OK without edits leaves
        // the photo list alone.
        m_pPanel->GetStrip()->SetModified(false);
    }
    // This comes after ShowRecord so the bound camera is known. Changes to the camera set then
    // refill the list.
    FillDevices();
    connect(&m_pieces.cameras, &CConnectedCameras::changed, this, &CDialogPatient::FillDevices);
    connect(&m_pieces.photos, &CPhotoNotifier::patientPhotoChanged, this,
            [this](const QString& path, const QString&, EPhotoChange change) { OnImageNotice(path, change); });
}

CDialogPatient::~CDialogPatient() = default;

void CDialogPatient::BuildControls()
{
    // A limit of zero or less sets no maximum length.
    const auto edit = [this](const char* name, int limit) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        if (limit > 0)
            box->setMaxLength(limit);
        return box;
    };
    m_pName = edit("patientName", CTablePatient::kMaxNameLength);
    m_pAge = edit("patientAge", 3);
    // Together with the 3-character limit, this allows ages from 0 to 200.
    m_pAge->setValidator(new QIntValidator(0, 200, m_pAge));
    m_pPhone = edit("patientPhone", 100);
    m_pCompany = edit("patientCompany", 250);
    m_pAddress = edit("patientAddress", 250);
    m_pAllergy = edit("patientAllergy", 250);
    m_pDoctor = edit("patientDoctor", 50);

    // Each button's id is its index in `texts`, and ShowRecord and ReadControls use that id as the
    // stored value.
    const auto radios = [this](QButtonGroup*& group, const QStringList& texts, const char* name) {
        group = new QButtonGroup(this);
        auto* row = new QHBoxLayout;
        for (int i = 0; i < texts.size(); ++i) {
            auto* radio = new QRadioButton(texts[i], this);
            radio->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i));
            group->addButton(radio, i);
            row->addWidget(radio);
        }
        row->addStretch();
        return row;
    };

    auto* personal = new QFormLayout;
    personal->addRow(tr("Name:"), m_pName);
    personal->addRow(tr("Sex:"), radios(m_pSex, {tr("Man"), tr("Femate"), tr("Empty")}, "sex"));
    personal->addRow(tr("Age:"), m_pAge);
    personal->addRow(tr("Marriaged:"), radios(m_pMarried, {tr("Yes"), tr("No")}, "married"));
    personal->addRow(tr("Phone:"), m_pPhone);
    personal->addRow(tr("Company:"), m_pCompany);
    personal->addRow(tr("Address:"), m_pAddress);
    personal->addRow(tr("Allergies:"), m_pAllergy);
    personal->addRow(tr("Doctor:"), m_pDoctor);
    // A new patient starts on the third sex choice (id 2). ShowRecord replaces it when the
    // record's value matches a button.
    m_pSex->button(2)->setChecked(true);

    m_pDevices = new QListWidget(this);
    m_pDevices->setObjectName(QStringLiteral("bindingDevices"));
    m_pDevices->setToolTip(tr("The cameras connected now (green), and the camera bound to this patient"));
    m_pDevices->setMaximumHeight(90);
    m_pBindDevice = edit("selectedDevice", 100);
    // The box only changes through a pick in the list or through Unbind.
    m_pBindDevice->setReadOnly(true);
    auto* unbind = new QPushButton(tr("Unbind"), this);
    unbind->setObjectName(QStringLiteral("unbindButton"));
    connect(unbind, &QPushButton::clicked, this, [this] {
        m_pBindDevice->clear();
        m_pDevices->clearSelection();
    });
    // The camera picked in the list is the one to bind: a line becomes selected (click, keys), or a
    // line already selected is clicked or activated again.
    const auto pick = [this](const QListWidgetItem* item) {
        // Lines with an empty key are ignored.
        if (item && !item->data(Qt::UserRole).toString().isEmpty())
            m_pBindDevice->setText(item->data(Qt::UserRole).toString());
    };
    connect(m_pDevices, &QListWidget::itemSelectionChanged, this, [this, pick] {
        const QList<QListWidgetItem*> selected = m_pDevices->selectedItems();
        if (!selected.isEmpty())
            pick(selected.constFirst());
    });
    // Clicking a line that is already selected changes no selection, so these two signals cover
    // that case.
    connect(m_pDevices, &QListWidget::itemClicked, this, pick);
    connect(m_pDevices, &QListWidget::itemActivated, this, pick);
    auto* selected = new QHBoxLayout;
    selected->addWidget(m_pBindDevice, 1);
    selected->addWidget(unbind);
    personal->addRow(tr("Binding Device:"), m_pDevices);
    personal->addRow(tr("Selected Device:"), selected);

    const QStringList noteLabels = {tr("Complaint:"),      tr("Present illness:"),   tr("Past History:"),
                                    tr("Special:"),        tr("Oral Examine:"),      tr("Primary:"),
                                    tr("Treatment Plan:"), tr("Treatment History:"), tr("Physician Order:")};
    auto* notes = new QGridLayout;
    for (int i = 0; i < noteLabels.size(); ++i) {
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QStringLiteral("note%1").arg(i));
        box->setTabChangesFocus(true);
        box->setMinimumHeight(48);
        m_notes << box;
        // The boxes form three columns, each label above its box. Box 4 has its label at grid row
        // 2, column 1 and its box at row 3, column 1.
        notes->addWidget(new QLabel(noteLabels[i], this), (i / 3) * 2, i % 3);
        notes->addWidget(box, (i / 3) * 2 + 1, i % 3);
    }

    m_pPanel = new CPicPanel(this);
    connect(m_pPanel, &CPicPanel::openRequested, this, &CDialogPatient::OpenPicture);
    auto* addImages = new QPushButton(tr("Add images"), this);
    addImages->setObjectName(QStringLiteral("addImagesButton"));
    auto* deleteImages = new QPushButton(tr("Delete images"), this);
    deleteImages->setObjectName(QStringLiteral("deleteImagesButton"));
    connect(addImages, &QPushButton::clicked, this, &CDialogPatient::OnAddImages);
    connect(deleteImages, &QPushButton::clicked, this, &CDialogPatient::OnDeleteImages);
    m_pNotice = new CNotice(this);
    m_pNotice->setObjectName(QStringLiteral("recordNotice"));
    // Ctrl+Z puts back the picture taken off last (the text boxes keep their own Ctrl+Z).
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, &CDialogPatient::UndoDeleteImage);
    // Kept as a member so SetPhotoActions can insert more buttons later.
    m_pImageButtons = new QVBoxLayout;
    m_pImageButtons->addWidget(addImages);
    m_pImageButtons->addWidget(deleteImages);
    m_pImageButtons->addStretch();
    auto* images = new QHBoxLayout;
    images->addWidget(m_pPanel, 1);
    images->addLayout(m_pImageButtons);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // OK is not tied to accept: OnOK closes the dialog only after a successful save.
    connect(ok, &QPushButton::clicked, this, &CDialogPatient::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addLayout(personal, 2);
    top->addLayout(notes, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(new QLabel(tr("Medical Imaging:"), this));
    layout->addLayout(images);
    layout->addWidget(buttons);
}

void CDialogPatient::ShowRecord()
{
    m_pName->setText(m_patient.m_strName);
    // button() returns null for an id with no button, so an unknown stored value leaves the
    // current choice.
    if (QAbstractButton* b = m_pSex->button(m_patient.m_nSex))
        b->setChecked(true);
    // An age of zero or less is shown as an empty box.
    m_pAge->setText(m_patient.m_nAge > 0 ? QString::number(m_patient.m_nAge) : QString());
    if (QAbstractButton* b = m_pMarried->button(m_patient.m_nMarried))
        b->setChecked(true);
    m_pPhone->setText(m_patient.m_strPhone);
    m_pCompany->setText(m_patient.m_strCompany);
    m_pAddress->setText(m_patient.m_strAddress);
    m_pAllergy->setText(m_patient.m_strAllergy);
    m_pDoctor->setText(m_patient.m_strDoctor);
    for (int i = 0; i < m_notes.size(); ++i)
        m_notes[i]->setPlainText(*NoteMember(m_patient, kNoteFields[i]));
    m_pBindDevice->setText(m_patient.m_strBindDevice);
}

void CDialogPatient::ReadControls()
{
    m_patient.m_strName = m_pName->text().trimmed();
    // checkedId is -1 when nothing is checked, and the stored value is then kept.
    if (m_pSex->checkedId() >= 0)
        m_patient.m_nSex = m_pSex->checkedId();
    // An empty age box keeps the age already in the record.
    if (!m_pAge->text().trimmed().isEmpty())
        m_patient.m_nAge = m_pAge->text().trimmed().toInt();
    if (m_pMarried->checkedId() >= 0)
        m_patient.m_nMarried = m_pMarried->checkedId();
    m_patient.m_strPhone = m_pPhone->text().trimmed();
    // Company, allergies and doctor are stored untrimmed, unlike name, phone, address and device.
    m_patient.m_strCompany = m_pCompany->text();
    m_patient.m_strAddress = m_pAddress->text().trimmed();
    m_patient.m_strAllergy = m_pAllergy->text();
    m_patient.m_strDoctor = m_pDoctor->text();
    for (int i = 0; i < m_notes.size(); ++i)
        *NoteMember(m_patient, kNoteFields[i]) = m_notes[i]->toPlainText();
    m_patient.m_strBindDevice = m_pBindDevice->text().trimmed();
    // The trimmed values are written back so the boxes show what is saved.
    m_pName->setText(m_patient.m_strName);
    m_pPhone->setText(m_patient.m_strPhone);
    m_pAddress->setText(m_patient.m_strAddress);
    m_pBindDevice->setText(m_patient.m_strBindDevice);
}

void CDialogPatient::FillDevices()
{
    // The current line's key is remembered so the same camera can stay current after the rebuild.
    const QString current =
        m_pDevices->currentItem() ? m_pDevices->currentItem()->data(Qt::UserRole).toString() : QString();
    QStringList connected;
    const QHash<QString, QString>& devices = m_pieces.cameras.All();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        // Only the hash's values (the names) are listed, and blank names are skipped.
        if (!it.value().trimmed().isEmpty())
            connected << it.value().trimmed();
    }
    connected.sort(Qt::CaseInsensitive);
    const bool wasSelected = m_pDevices->currentItem() && m_pDevices->currentItem()->isSelected();
    // While the list is rebuilt, no selection signal may overwrite "Selected Device".
    const QSignalBlocker block(m_pDevices);
    m_pDevices->clear();
    const auto add = [this](const QString& key, bool on) {
        auto* item = new QListWidgetItem(StateMark(on), on ? key : tr("%1 (not connected)").arg(key), m_pDevices);
        item->setData(Qt::UserRole, key);
        item->setToolTip(on ? tr("%1 is connected now.").arg(key)
                            : tr("%1 is bound to this patient but not connected now.").arg(key));
    };
    for (const QString& name : std::as_const(connected))
        add(name, true);
    // The camera the record is bound to stays in sight while it is not connected.
    const QString bound = m_patient.m_strBindDevice.trimmed();
    // The bound camera is compared without letter case, so it is not listed twice.
    if (!bound.isEmpty() && !connected.contains(bound, Qt::CaseInsensitive))
        add(bound, false);
    int keep = -1;
    for (int row = 0; row < m_pDevices->count() && !current.isEmpty(); ++row) {
        // The key must match exactly; if several lines match, the last one is kept.
        if (m_pDevices->item(row)->data(Qt::UserRole).toString() == current)
            keep = row;
    }
    // The first line is where the keys start, not a choice: it is not shown selected, so that
    // picking it (even as the only line) selects it and fills "Selected Device".
    const int row = keep >= 0 ? keep : (m_pDevices->count() == 0 ? -1 : 0);
    m_pDevices->setCurrentRow(row, keep >= 0 && wasSelected ? QItemSelectionModel::ClearAndSelect
                                                            : QItemSelectionModel::NoUpdate);
}

void CDialogPatient::OnAddImages()
{
    // The first pick of the run starts among the cameras' photos.
    const QString start = s_bPickedOnce ? QString() : m_pieces.http.Root();
    const QString filter = tr("image file") +
                           QStringLiteral(" (*.jpg *.png *.bmp);;JPG (*.jpg);;png (*.png);;BMP (*.bmp);;") +
                           tr("All files") + QStringLiteral(" (*)");
    const QString path = QFileDialog::getOpenFileName(this, tr("Add images"), start, filter);
    // A cancelled pick leaves the start folder for next time unchanged.
    if (path.isEmpty())
        return;
    s_bPickedOnce = true;
    AddImages({path});
}

void CDialogPatient::AddImages(const QStringList& paths)
{
    // An empty stored name marks a picture added in this dialog rather than one already filed.
    for (const QString& path : paths)
        m_pPanel->GetStrip()->AddPicture(path, QString());
}

QStringList CDialogPatient::StripPaths() const
{
    QStringList paths;
    const CPicStripModel* strip = m_pPanel->GetStrip();
    for (int row = 0; row < strip->rowCount(); ++row)
        paths << strip->Path(row);
    return paths;
}

void CDialogPatient::SetPhotoActions(IPhotoActions& actions)
{
    auto* exportButton = new QPushButton(tr("Export..."), this);
    exportButton->setObjectName(QStringLiteral("exportImagesButton"));
    exportButton->setToolTip(tr("Export every photo of the patient"));
    auto* printButton = new QPushButton(tr("Print..."), this);
    printButton->setObjectName(QStringLiteral("printImagesButton"));
    printButton->setToolTip(tr("Print the chosen photo, or every photo when none is chosen"));
    // Above the stretch, below Delete images.
    m_pImageButtons->insertWidget(2, exportButton);
    m_pImageButtons->insertWidget(3, printButton);
    connect(exportButton, &QPushButton::clicked, this,
            [this, &actions] { actions.ExportPhotos(this, StripPaths(), m_patient.m_strID); });
    connect(printButton, &QPushButton::clicked, this, [this, &actions] {
        const int row = m_pPanel->SelectedRow();
        // With a selected photo only that one is printed; otherwise every photo in strip order is.
        actions.PrintPhotos(this, row >= 0 ? QStringList{m_pPanel->GetStrip()->Path(row)} : StripPaths(),
                            m_patient.m_strID);
    });
}

namespace {
QStringList DroppedPictures(const QMimeData* data)
{
    QStringList paths;
    // Null data or data without URLs gives an empty list.
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // Only local files that CPatientFiles accepts as pictures are kept.
        if (url.isLocalFile() && CPatientFiles::IsPicture(url.toLocalFile()))
            paths << url.toLocalFile();
    }
    return paths;
}
} // namespace

void CDialogPatient::dragEnterEvent(QDragEnterEvent* event)
{
    // The strip's own thumbnails swap places inside it; only files from outside are added.
    if (event->source() == nullptr && !DroppedPictures(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CDialogPatient::dragMoveEvent(QDragMoveEvent* event)
{
    // This repeats the enter test so the drop stays allowed while the cursor moves.
    if (event->source() == nullptr && !DroppedPictures(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CDialogPatient::dropEvent(QDropEvent* event)
{
    // The list is built again from the dropped data; if it holds no picture, the drop is ignored.
    const QStringList paths = DroppedPictures(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    AddImages(paths);
}

void CDialogPatient::OnDeleteImages()
{
    const int row = m_pPanel->SelectedRow();
    if (row < 0)
        return;
    const CPicStripModel* strip = m_pPanel->GetStrip();
    // Row, path, stored name and thumbnail are saved before removal so that undo can put the
    // picture back at the same place.
    const STakenOff taken{row, strip->Path(row), strip->StoredName(row), strip->Thumbnail(row)};
    m_pPanel->RemoveSelected();
    // The entries form a stack, so repeated undos restore pictures in reverse order of removal.
    m_takenOff.append(taken);
    // A filed photo is named by its stored name, and a newly added one by its path.
    const QString name = QFileInfo(taken.storedName.isEmpty() ? taken.path : taken.storedName).fileName();
    // A photo of the patient's folder goes to the trash on OK; one added in this record never was filed.
    m_pNotice->Show(taken.storedName.isEmpty()
                        ? tr("%1 taken off the record.").arg(name)
                        : tr("%1 taken off the record. It goes to the trash when you press OK.").arg(name));
    // The notice's Undo button does the same as Ctrl+Z.
    m_pNotice->AddButton(tr("Undo"), [this] { UndoDeleteImage(); });
}

bool CDialogPatient::UndoDeleteImage()
{
    if (m_takenOff.isEmpty())
        return false;
    // The entry leaves the stack even if it cannot be put back below.
    const STakenOff taken = m_takenOff.takeLast();
    CPicStripModel* strip = m_pPanel->GetStrip();
    if (!strip->InsertPicture(taken.row, taken.path, taken.storedName, taken.thumbnail)) {
        CMessageBox::Warning(this,
                             tr("The picture %1 can no longer be read.").arg(QDir::toNativeSeparators(taken.path)));
        return false;
    }
    // The selection is clamped to the last row, for a strip that is shorter than when the picture
    // left.
    m_pPanel->Select(qMin(taken.row, strip->rowCount() - 1));
    // This notice closes after 4000 ms.
    m_pNotice->Show(tr("%1 is back on the record.").arg(QFileInfo(taken.path).fileName()), QPixmap(), 4000);
    return true;
}

void CDialogPatient::OnOK()
{
    if (!m_bNew) {
        // Columns the dialog does not show keep their stored values.
        m_patient.Load(m_patient.m_strID);
    }
    ReadControls();
    // A name that is empty after trimming blocks the save and returns focus to the name box.
    if (m_patient.m_strName.isEmpty()) {
        m_pName->setFocus();
        m_pName->selectAll();
        return;
    }
    QList<CPatientFiles::SImage> images;
    CPicStripModel* strip = m_pPanel->GetStrip();
    for (int row = 0; row < strip->rowCount(); ++row)
        images.append({strip->Path(row), strip->StoredName(row)});
    const QString root = m_pieces.folders.Patient();
    QDir().mkpath(root);
    // A new patient has no earlier folder, so the tag move below is skipped for it.
    const QString folderBefore = m_bNew ? QString() : m_patient.GetFolder(root);
    QStringList removed;
    const CPatientFiles::EResult result =
        CPatientFiles::Save(m_patient, m_bNew, root, strip->IsModified() ? &images : nullptr, &removed);
    // Photos taken off the record go into the trash, where a restore lists them again.
    if (!removed.isEmpty() &&
        (result == CPatientFiles::EResult::Saved || result == CPatientFiles::EResult::SavedFolderKept)) {
        m_trashEntry = m_pieces.trash.PutPatientPhotos(m_patient.m_strID, m_patient.GetFolder(root), removed);
        CTrash::SEntry put;
        // m_nTrashed becomes the entry's photo count, or 0 when the entry cannot be found.
        m_nTrashed = m_pieces.trash.Trash().Find(m_trashEntry, put) ? put.photoCount : 0;
    }
    switch (result) {
    case CPatientFiles::EResult::Saved: {
        // A renamed patient's photos moved with the folder; their teeth go with them.
        const QString folderAfter = m_patient.GetFolder(root);
        // Tags move only when there is a tag store, the old folder was known and was not the root
        // itself, and the folder changed.
        if (m_context.tags && !folderBefore.isEmpty() && folderBefore != root && folderAfter != folderBefore)
            m_context.tags->FolderMoved(folderBefore, folderAfter);
        accept();
        return;
    }
    case CPatientFiles::EResult::SavedFolderKept:
        CMessageBox::Warning(this, tr("The patient was saved, but the photo folder could not be renamed. The "
                                      "photos stay in the folder %1.")
                                       .arg(QDir::toNativeSeparators(m_patient.GetFolder(root))));
        accept();
        return;
    case CPatientFiles::EResult::NameInvalid:
        CMessageBox::Warning(this, tr("A name cannot hold / \\ : * ? \" < > | and cannot be only dots."));
        m_pName->setFocus();
        m_pName->selectAll();
        return;
    case CPatientFiles::EResult::FolderTaken:
        CMessageBox::Warning(this, tr("No photo folder can be made for this name. Choose another name."));
        // The dialog stays open so that another name can be tried.
        return;
    case CPatientFiles::EResult::SaveFailed:
        CMessageBox::Critical(this, tr("Fail to save"));
        return;
    }
}

void CDialogPatient::OnImageNotice(const QString& path, EPhotoChange change)
{
    // A patient not saved yet has no folder to watch.
    if (m_bNew || m_patient.m_strID.isEmpty())
        return;
    const QString folder = m_patient.GetFolder(m_pieces.folders.Patient());
    // Notices for paths outside this patient's folder are ignored.
    if (folder.isEmpty() || !CPhotoNotifier::IsInFolder(path, folder))
        return;
    // Queued, so whoever stored the photo finishes before the strip reads it.
    QMetaObject::invokeMethod(
        this,
        [this, path, change, name = QFileInfo(path).fileName()] {
            CPicStripModel* strip = m_pPanel->GetStrip();
            if (change == EPhotoChange::Stored) {
                // A stored photo is added unless the strip already holds its stored name. Any
                // other change removes it through the selection, so the selection moves to that
                // row first.
                if (strip->FindStoredName(name) < 0)
                    strip->AddPicture(path, name);
            } else {
                const int row = strip->FindStoredName(name);
                if (row >= 0) {
                    m_pPanel->Select(row);
                    m_pPanel->RemoveSelected();
                }
            }
        },
        Qt::QueuedConnection);
}

void CDialogPatient::OpenPicture(const QString& path)
{
    // The viewer goes through the strip in its order.
    CPicStripModel* strip = m_pPanel->GetStrip();
    QStringList paths;
    for (int row = 0; row < strip->rowCount(); ++row)
        paths.append(strip->Path(row));
    // If the path is not found, or no windows are given, nothing opens.
    const int index = int(paths.indexOf(path));
    if (index >= 0 && m_context.windows)
        m_context.windows->View(this, paths, index, {});
}
