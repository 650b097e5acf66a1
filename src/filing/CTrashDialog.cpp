/*
 * Lists the trash's entries in a four-column table and acts on the chosen ones, restoring through
 * the records and removing or emptying through the trash itself. Fill is connected to the trash's
 * changed signal, and none of the action slots refill the table themselves, so rows are rebuilt
 * only when the trash reports a change. Each row keeps its entry id in the When column's user
 * data; SelectedIds reads it back so the selection survives a rebuild by id rather than by row.
 * Fill ends with UpdateButtons, so Restore and Delete follow the selection and Empty follows
 * whether any row exists.
 */
#include "CTrashDialog.h"

#include "core/CTrashRecords.h"
#include "db/CSettings.h"
#include "filing/CTrashSettingsBox.h"
#include "widgets/CMessageBox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order must match the header labels set in the constructor; ColCount is one past the last
// column.
enum EColumn
{
    ColWhen,
    ColWhat,
    ColFrom,
    ColPhotos,
    ColCount
};

// The folder a deletion came from, as the user knows it: the first item's folder, inside the data
// folder when it was there ("Patient/Wang Wei"), else in full.
QString FromText(const CTrash::SEntry& entry)
{
    // An entry without items shows an empty From cell.
    if (entry.items.isEmpty())
        return QString();
    const CTrash::SItem& item = entry.items.constFirst();
    // Items stored under outside/ came from beyond the data folder, so their original path is
    // shown; otherwise the stored path, relative to the data folder, is used.
    const bool inside = !item.stored.startsWith(QLatin1String("outside/"));
    const QString path = inside ? item.stored : item.original;
    // A folder item shows the path itself; for a file its parent directory is taken, so a stored
    // a/b/x.jpg shows as a/b, with native separators.
    return QDir::toNativeSeparators(item.folder ? path : QFileInfo(path).path());
}
} // namespace

CTrashDialog::CTrashDialog(CTrashRecords& records, const CSettings& settings, QWidget* parent)
    : QDialog(parent), m_records(records), m_settings(settings)
{
    setObjectName(QStringLiteral("trashDialog"));
    setWindowTitle(tr("Trash"));
    m_pSummary = new QLabel(this);
    m_pSummary->setWordWrap(true);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("trashList"));
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setHeaderLabels({tr("Deleted"), tr("What"), tr("From"), tr("Photos")});
    // Stretching What instead of the last column keeps Photos, When and From at their fixed widths
    // as the dialog resizes.
    m_pList->header()->setStretchLastSection(false);
    m_pList->header()->setSectionResizeMode(ColWhat, QHeaderView::Stretch);
    m_pList->setColumnWidth(ColPhotos, 70);
    m_pList->setColumnWidth(ColWhen, 140);
    m_pList->setColumnWidth(ColFrom, 200);
    m_pRestore = new QPushButton(tr("Restore"), this);
    m_pRestore->setObjectName(QStringLiteral("trashRestore"));
    m_pDelete = new QPushButton(tr("Delete for good..."), this);
    m_pDelete->setObjectName(QStringLiteral("trashDelete"));
    m_pEmpty = new QPushButton(tr("Empty trash..."), this);
    m_pEmpty->setObjectName(QStringLiteral("trashEmpty"));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pRestore, &QPushButton::clicked, this, &CTrashDialog::RestoreSelected);
    connect(m_pDelete, &QPushButton::clicked, this, &CTrashDialog::DeleteSelected);
    connect(m_pEmpty, &QPushButton::clicked, this, &CTrashDialog::EmptyTrash);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CTrashDialog::UpdateButtons);
    // Double-clicking goes through RestoreSelected, so it acts on every selected entry, not only
    // the clicked row.
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CTrashDialog::RestoreSelected);
    connect(&m_records.Trash(), &CTrash::changed, this, &CTrashDialog::Fill);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pRestore);
    buttons->addWidget(m_pDelete);
    buttons->addStretch(1);
    buttons->addWidget(m_pEmpty);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSummary);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    resize(900, 520);
    // The first fill happens here; later fills come from the trash's changed signal.
    Fill();
}

QString CTrashDialog::Describe(const CTrash::SEntry& entry)
{
    // The name with the id in parentheses when a name is known, else the id alone.
    const QString patient = entry.patientName.isEmpty()
                                ? entry.patientId
                                : QStringLiteral("%1 (%2)").arg(entry.patientName, entry.patientId);
    switch (entry.kind) {
    case CTrash::EKind::Photos:
        return tr("%n photo(s) of %1", nullptr, entry.photoCount).arg(patient);
    case CTrash::EKind::Day: {
        QString day;
        if (!entry.items.isEmpty())
            day = QFileInfo(entry.items.constFirst().original).fileName().left(8);
        const QDate date = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
        const QString when = date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : day;
        // A camera's day has no patient.
        if (entry.patientId.isEmpty() && !entry.camera.isEmpty())
            return tr("The photos of camera %1 taken on %2").arg(entry.camera, when);
        return tr("The photos of %1 taken on %2", "").arg(patient, when);
    }
    case CTrash::EKind::Patient:
        return tr("Patient %1 with %n photo(s)", nullptr, entry.photoCount).arg(patient);
    case CTrash::EKind::CameraPhotos:
        // A camera deletion carrying a patient id covers one photo and its copy filed to that
        // patient, so no count is given.
        if (!entry.patientId.isEmpty())
            return tr("Deleted by camera %1: a photo and its copy filed for %2").arg(entry.camera, patient);
        return tr("%n photo(s) of camera %1", nullptr, entry.photoCount).arg(entry.camera);
    case CTrash::EKind::CameraFolder:
        return tr("Every photo of camera %1", "").arg(entry.camera);
    }
    // Reached only for a kind the switch does not list.
    return QString();
}

void CTrashDialog::Fill()
{
    // Read before clear(), which drops the selection, so the same entries can be selected again by
    // id once the rows are rebuilt.
    const QStringList chosen = SelectedIds();
    m_pList->clear();
    int photos = 0;
    const QList<CTrash::SEntry> entries = m_records.Trash().Entries();
    for (const CTrash::SEntry& entry : entries) {
        auto* item = new QTreeWidgetItem(m_pList);
        item->setData(ColWhen, Qt::UserRole, entry.id);
        // The stored time is shown in local time.
        item->setText(ColWhen, QLocale().toString(entry.when.toLocalTime(), QLocale::ShortFormat));
        item->setText(ColWhat, Describe(entry));
        item->setText(ColFrom, FromText(entry));
        item->setText(ColPhotos, QString::number(entry.photoCount));
        item->setTextAlignment(ColPhotos, Qt::AlignRight | Qt::AlignVCenter);
        item->setSelected(chosen.contains(entry.id));
        // The summary counts photos across all entries, not rows.
        photos += entry.photoCount;
    }
    m_pSummary->setText(
        tr("%n photo(s) in the trash. Deletions are kept for %1 days, then they go for good.", nullptr, photos)
            .arg(CTrashSettingsBox::Days(m_settings)));
    UpdateButtons();
}

QStringList CTrashDialog::SelectedIds() const
{
    QStringList ids;
    // Ids are read from the When column, where Fill stores them.
    for (const QTreeWidgetItem* item : m_pList->selectedItems())
        ids << item->data(ColWhen, Qt::UserRole).toString();
    return ids;
}

void CTrashDialog::UpdateButtons()
{
    const bool chosen = !m_pList->selectedItems().isEmpty();
    m_pRestore->setEnabled(chosen);
    m_pDelete->setEnabled(chosen);
    // Empty depends only on whether the table has rows, not on the selection.
    m_pEmpty->setEnabled(m_pList->topLevelItemCount() > 0);
}

void CTrashDialog::RestoreSelected()
{
    QStringList failed;
    for (const QString& id : SelectedIds()) {
        // Each entry is tried on its own, so one failure does not stop the rest; a single warning
        // covers every failure.
        if (!m_records.Restore(id))
            failed << id;
    }
    if (!failed.isEmpty())
        CMessageBox::Warning(this, tr("Some files could not be put back; they are still in the trash."));
}

void CTrashDialog::DeleteSelected()
{
    const QStringList ids = SelectedIds();
    // The confirmation counts chosen entries, not photos; nothing is asked when none is chosen.
    if (ids.isEmpty() ||
        !CMessageBox::Confirm(
            this, tr("Delete the %n chosen deletion(s) for good? This cannot be undone.", nullptr, int(ids.size())),
            tr("Delete for good")))
        return;
    // ids is a copy taken before the loop, so any refill of the table while removing does not
    // change which entries are removed.
    for (const QString& id : ids)
        m_records.Trash().Remove(id);
}

void CTrashDialog::EmptyTrash()
{
    int photos = 0;
    const QList<CTrash::SEntry> entries = m_records.Trash().Entries();
    for (const CTrash::SEntry& entry : entries)
        photos += entry.photoCount;
    // Nothing is asked when the trash is empty; the question names the total photo count summed
    // above.
    if (entries.isEmpty() ||
        !CMessageBox::Confirm(
            this, tr("Delete the %n photo(s) in the trash for good? This cannot be undone.", nullptr, photos),
            tr("Empty the trash")))
        return;
    m_records.Trash().EmptyAll();
}
