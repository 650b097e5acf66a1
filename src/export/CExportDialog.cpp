/*
 * A dialog that lets the user pick PDF, DICOM, ZIP or PACS, then runs one CExport on its own
 * thread while the dialog stays responsive. Start copies the groups and options into a QThread,
 * which posts progress and its result back by queued calls on the application object, guarded by a
 * QPointer so a dialog already gone is skipped. UpdateState sets every control from two facts,
 * whether a worker runs and which choice is checked, and is called after each change. Cancel,
 * Escape and the window's close button only raise the shared atomic flag while work runs.
 */
#include "CExportDialog.h"

#include "export/CExportSettings.h"
#include "export/CReportPrinter.h"
#include "widgets/CFolderPicker.h"
#include "widgets/CMessageBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

namespace {
int PhotoCount(const QList<SExportGroup>& groups)
{
    int count = 0;
    for (const SExportGroup& group : groups)
        count += int(group.photos.size());
    return count;
}
} // namespace

CExportDialog::CExportDialog(const QList<SExportGroup>& groups, CSettings& settings, QWidget* parent)
    : QDialog(parent), m_groups(groups), m_settings(settings)
{
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(tr("Export photos"));
    auto* layout = new QVBoxLayout(this);
    const int photos = PhotoCount(m_groups);
    // The patient is named in the summary only for a single known patient; several groups or
    // photos without a patient show just the count.
    const QString whose =
        m_groups.size() == 1 && m_groups.constFirst().patient.IsKnown()
            ? tr("%1 (%2)").arg(m_groups.constFirst().patient.strName, m_groups.constFirst().patient.strId)
            : QString();
    auto* summary = new QLabel(whose.isEmpty() ? tr("%n photo(s) chosen.", nullptr, photos)
                                               : tr("%n photo(s) of %1 chosen.", nullptr, photos).arg(whose),
                               this);
    summary->setObjectName(QStringLiteral("exportSummary"));
    layout->addWidget(summary);

    // Button ids are the EChoice values, so checkedId converts straight back to a choice in Start
    // and UpdateState.
    m_pChoice = new QButtonGroup(this);
    const CPacsPeer pacs = CExportSettings(m_settings).Pacs();
    const QList<QPair<EChoice, QString>> choices = {
        {Pdf, tr("PDF report")},
        {Dicom, tr("DICOM files (a folder per patient)")},
        {Zip, tr("ZIP archive of the original photos")},
        {Pacs, tr("Send to the PACS")},
    };
    for (const auto& [id, text] : choices) {
        auto* button = new QRadioButton(text, this);
        button->setObjectName(QStringLiteral("exportChoice%1").arg(id));
        m_pChoice->addButton(button, id);
        layout->addWidget(button);
    }
    QString why;
    // A PACS that fails Check keeps its choice disabled and shows the setup hint in place of its
    // description.
    m_bPacsSet = pacs.Check(why);
    m_pPacs = new QLabel(m_bPacsSet ? pacs.Describe() : tr("No PACS is set up (Settings, System)."), this);
    m_pPacs->setObjectName(QStringLiteral("exportPacs"));
    m_pPacs->setIndent(24);
    layout->addWidget(m_pPacs);
    // PDF is checked from the start, so a choice is already set when UpdateState first runs.
    m_pChoice->button(Pdf)->setChecked(true);

    auto* form = new QFormLayout;
    m_pPerPage = new QComboBox(this);
    m_pPerPage->setObjectName(QStringLiteral("exportPerPage"));
    for (int n : {1, 2, 4, 6})
        m_pPerPage->addItem(QString::number(n), n);
    // Index 2 picks 4 per page, the same as the SOptions default.
    m_pPerPage->setCurrentIndex(2);
    form->addRow(tr("Photos per page:"), m_pPerPage);
    m_pFolder = new QLineEdit(this);
    m_pFolder->setObjectName(QStringLiteral("exportFolder"));
    m_pFolder->setText(QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    m_pBrowse = new QPushButton(tr("Browse..."), this);
    m_pBrowse->setObjectName(QStringLiteral("exportBrowse"));
    connect(m_pBrowse, &QPushButton::clicked, this, &CExportDialog::Browse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pFolder, 1);
    folderRow->addWidget(m_pBrowse);
    form->addRow(tr("Into the folder:"), folderRow);
    layout->addLayout(form);

    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("exportProgress"));
    // Range 0 to 1 at rest; Start sets 0 to 0, which Qt shows as a busy bar until the first report
    // gives a real total.
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    layout->addWidget(m_pProgress);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("exportStatus"));
    m_pStatus->setWordWrap(true);
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pStatus);

    auto* buttons = new QDialogButtonBox(this);
    m_pStart = buttons->addButton(tr("Export"), QDialogButtonBox::AcceptRole);
    m_pStart->setObjectName(QStringLiteral("exportStart"));
    m_pPreview = buttons->addButton(tr("Print preview..."), QDialogButtonBox::ActionRole);
    m_pPreview->setObjectName(QStringLiteral("exportPreview"));
    m_pCancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_pCancel->setObjectName(QStringLiteral("exportCancel"));
    m_pClose = buttons->addButton(QDialogButtonBox::Close);
    m_pClose->setObjectName(QStringLiteral("exportClose"));
    // The buttons act themselves: Accept and Reject would close the dialog mid-export.
    disconnect(buttons, nullptr, this, nullptr);
    connect(m_pStart, &QPushButton::clicked, this, &CExportDialog::Start);
    connect(m_pPreview, &QPushButton::clicked, this, &CExportDialog::Preview);
    connect(m_pCancel, &QPushButton::clicked, this, &CExportDialog::CancelExport);
    // Close goes through reject, which refuses to close while a worker runs.
    connect(m_pClose, &QPushButton::clicked, this, &CExportDialog::reject);
    layout->addWidget(buttons);
    connect(m_pChoice, &QButtonGroup::idClicked, this, &CExportDialog::UpdateState);
    UpdateState();
    setMinimumWidth(520);
}

// A worker still running at destruction gets the cancel flag and is waited for, because the thread
// holds a pointer to m_cancel.
CExportDialog::~CExportDialog()
{
    if (m_pWorker) {
        m_cancel = true;
        m_pWorker->wait();
    }
}

void CExportDialog::Run(QWidget* parent, const QList<SExportGroup>& groups, CSettings& settings)
{
    // Nothing to export opens no dialog at all.
    if (PhotoCount(groups) == 0)
        return;
    CExportDialog dialog(groups, settings, parent);
    CMessageBox::Exec(dialog);
}

void CExportDialog::SetChoice(EChoice choice)
{
    // A disabled choice, such as PACS without setup, is not checked; the state is updated either
    // way.
    if (QAbstractButton* button = m_pChoice->button(choice); button && button->isEnabled())
        button->setChecked(true);
    UpdateState();
}

void CExportDialog::SetFolder(const QString& folder)
{
    m_pFolder->setText(QDir::toNativeSeparators(folder));
}

void CExportDialog::UpdateState()
{
    const bool running = IsRunning();
    const int choice = m_pChoice->checkedId();
    for (QAbstractButton* button : m_pChoice->buttons())
        button->setEnabled(!running && (m_pChoice->id(button) != Pacs || m_bPacsSet));
    m_pPerPage->setEnabled(!running && choice == Pdf);
    m_pFolder->setEnabled(!running && choice != Pacs);
    m_pBrowse->setEnabled(!running && choice != Pacs);
    m_pStart->setText(choice == Pacs ? tr("Send") : tr("Export"));
    m_pStart->setEnabled(!running);
    m_pPreview->setEnabled(!running && choice == Pdf);
    m_pCancel->setEnabled(running);
    m_pClose->setEnabled(!running);
}

void CExportDialog::Browse()
{
    const QString folder = CFolderPicker::GetExistingDirectory(this, tr("Export into"), m_pFolder->text());
    if (!folder.isEmpty())
        SetFolder(folder);
}

void CExportDialog::Preview()
{
    CReportPainter report(m_groups, {CExportSettings(m_settings).Practice(), QDateTime::currentDateTime(),
                                     m_pPerPage->currentData().toInt()});
    CReportPrinter::Preview(this, report);
}

void CExportDialog::Start()
{
    if (IsRunning())
        return;
    const auto choice = EChoice(m_pChoice->checkedId());
    const QString folder = QDir::fromNativeSeparators(m_pFolder->text().trimmed());
    // The folder is checked here too, so a missing folder shows in the status line without
    // starting a thread; PACS needs no folder.
    if (choice != Pacs && !QFileInfo(folder).isDir()) {
        m_pStatus->setText(tr("Choose an existing folder."));
        return;
    }
    CExportSettings settings(m_settings);
    CExport::SOptions options;
    options.strPractice = settings.Practice();
    options.nPerPage = m_pPerPage->currentData().toInt();
    options.uidSalt = settings.UidSalt();
    const CPacsPeer pacs = settings.Pacs();
    // The flag is reset before each run, since a cancelled earlier run leaves it set.
    m_cancel = false;
    m_pProgress->setRange(0, 0);
    m_pStatus->setText(choice == Pacs ? tr("Sending to %1...").arg(pacs.Describe()) : tr("Exporting..."));
    QPointer<CExportDialog> self(this);
    // The worker gets copies of the groups, options, folder and peer and a pointer only to the
    // flag; it reaches the dialog itself only through the queued calls.
    const QList<SExportGroup> groups = m_groups;
    std::atomic_bool* cancel = &m_cancel;
    m_pWorker = QThread::create([self, groups, options, choice, folder, pacs, cancel] {
        CExport job(groups, options);
        job.SetCancel(cancel);
        job.SetProgress([self](const CExport::SProgress& progress) {
            // Progress is posted to qApp's thread; the QPointer check there drops reports that
            // arrive after the dialog is gone.
            QMetaObject::invokeMethod(
                qApp,
                [self, progress] {
                    if (!self)
                        return;
                    self->m_pProgress->setRange(0, progress.nTotal);
                    self->m_pProgress->setValue(progress.nDone);
                },
                Qt::QueuedConnection);
        });
        const bool ok = choice == Pacs ? job.SendTo(pacs)
                                       : job.ExportTo(choice == Dicom ? CExport::EFormat::Dicom
                                                      : choice == Pdf ? CExport::EFormat::Pdf
                                                                      : CExport::EFormat::Zip,
                                                      folder);
        // Built on the worker: for files it names the first written path, the patient folder for
        // DICOM or the report or archive file.
        const QString text = !ok ? job.Error()
                             : choice == Pacs
                                 ? tr("%n photo(s) sent to %1.", nullptr, job.PhotoCount()).arg(pacs.Describe())
                                 : tr("%n photo(s) exported to %1.", nullptr, job.PhotoCount())
                                       .arg(QDir::toNativeSeparators(job.Written().value(0)));
        QMetaObject::invokeMethod(
            qApp,
            [self, ok, text] {
                if (self)
                    self->Finish(ok, text);
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself once finished, so Finish only clears the pointer.
    connect(m_pWorker, &QThread::finished, m_pWorker, &QObject::deleteLater);
    m_pWorker->start();
    UpdateState();
}

void CExportDialog::Finish(bool ok, const QString& text)
{
    // The result is posted from inside the thread's function, so the thread may still be ending;
    // waiting here ensures it has stopped before the controls are enabled again.
    if (m_pWorker)
        m_pWorker->wait();
    m_pWorker = nullptr;
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(ok ? 1 : 0);
    m_pStatus->setText(text);
    UpdateState();
    Q_EMIT finished(ok, text);
}

void CExportDialog::CancelExport()
{
    if (!IsRunning())
        return;
    // Only raises the flag: CExport stops after its current step, and Finish then shows
    // "Cancelled." from its error.
    m_cancel = true;
    m_pStatus->setText(tr("Cancelling..."));
    m_pCancel->setEnabled(false);
}

void CExportDialog::reject()
{
    // Escape or the window's close button while exporting cancels first; the dialog stays until the
    // work has stopped, so nothing half written is left behind.
    if (IsRunning()) {
        CancelExport();
        return;
    }
    QDialog::reject();
}
