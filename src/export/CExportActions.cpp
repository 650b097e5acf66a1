/*
 * Turns window commands into export work: photo paths or patient IDs become export groups through
 * a CPhotoSelection made fresh for each command, and the groups go to the export dialog or a print
 * preview. The actions it makes for windows call ExportPhotos or PrintPhotos with whatever the
 * window's selection function returns when the action fires.
 */
#include "CExportActions.h"

#include "export/CExportDialog.h"
#include "export/CExportSettings.h"
#include "export/CReportPrinter.h"
#include "widgets/CMessageBox.h"

#include <QAction>
#include <QDateTime>
#include <QIcon>
#include <QWidget>

CExportActions::CExportActions(SPieces pieces, QObject* parent) : QObject(parent), m_pieces(std::move(pieces)) {}

CExportActions::~CExportActions() = default;

// Made on each call so the photo root is read when the command runs, not when this object was
// made; without a photoRoot function the root is empty.
CPhotoSelection CExportActions::Selection() const
{
    return CPhotoSelection(
        {m_pieces.db, m_pieces.patientRoot, m_pieces.photoRoot ? m_pieces.photoRoot() : QString(), m_pieces.teethOf});
}

void CExportActions::ExportPhotos(QWidget* parent, const QStringList& paths, const QString& patientId)
{
    CExportDialog::Run(parent, Selection().Groups(paths, patientId), m_pieces.settings);
}

// Prints one photo per page without a header, under the practice name and the current time; an
// empty selection does nothing.
void CExportActions::PrintPhotos(QWidget* parent, const QStringList& paths, const QString& patientId)
{
    const QList<SExportGroup> groups = Selection().Groups(paths, patientId);
    if (groups.isEmpty())
        return;
    CReportPainter::SOptions options;
    options.strPractice = CExportSettings(m_pieces.settings).Practice();
    options.dtReport = QDateTime::currentDateTime();
    options.nPerPage = 1;
    options.bHeader = false;
    CReportPrinter::Preview(parent, CReportPainter(groups, options));
}

void CExportActions::ExportPatients(QWidget* parent, const QStringList& ids)
{
    QList<SExportGroup> groups;
    QString error;
    // A failed patient lookup shows its error as a warning; patients with no photos at all get a
    // note instead of an empty dialog.
    if (!Selection().Patients(ids, groups, error)) {
        CMessageBox::Warning(parent, error);
        return;
    }
    int photos = 0;
    for (const SExportGroup& group : std::as_const(groups))
        photos += int(group.photos.size());
    if (photos == 0) {
        CMessageBox::Information(parent, tr("There are no photos to export."));
        return;
    }
    CExportDialog::Run(parent, groups, m_pieces.settings);
}

void CExportActions::PrintImage(QWidget* parent, const QImage& image, const QString& caption)
{
    if (!image.isNull())
        CReportPrinter::PreviewImage(parent, image, caption);
}

QAction* CExportActions::MakeExportAction(QWidget* owner, SelectionFn selection)
{
    auto* action = new QAction(QIcon(QStringLiteral(":/icons/export.svg")), tr("Export..."), owner);
    action->setObjectName(QStringLiteral("exportPhotos"));
    action->setToolTip(tr("Export the chosen photos: DICOM, a PDF report, a ZIP or the PACS"));
    // The owner is the connection's context, so it ends with that widget; the selection is asked
    // for only when the action fires.
    connect(action, &QAction::triggered, owner,
            [this, owner, selection] { ExportPhotos(owner, selection(), QString()); });
    return action;
}

QAction* CExportActions::MakePrintAction(QWidget* owner, SelectionFn selection)
{
    auto* action = new QAction(QIcon(QStringLiteral(":/icons/print.svg")), tr("Print..."), owner);
    action->setObjectName(QStringLiteral("printPhotos"));
    action->setToolTip(tr("Print the chosen photos, one to a page"));
    action->setShortcut(QKeySequence::Print);
    // This context keeps the Print shortcut within the owner and its children, so windows that
    // each made a print action do not compete for it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, owner,
            [this, owner, selection] { PrintPhotos(owner, selection(), QString()); });
    return action;
}
