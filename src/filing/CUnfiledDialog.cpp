/*
 * Shows the camera photos filed to no patient as an icon grid and files the chosen ones through
 * CMoveFlow. Fill asks CUnfiledPhotos for the photos of the chosen number of days, excluding names
 * the filing table lists, and builds items with a white placeholder icon and the photo path in
 * user data. It then starts a zero-interval timer whose LoadSomeThumbnails swaps in real
 * thumbnails a few at a time. Fill runs again when the day count changes or the mover signals a
 * change, keeping the selection by path.
 */
#include "CUnfiledDialog.h"

#include "base/CClock.h"
#include "core/CPhotoMover.h"
#include "db/CPhotoFiling.h"
#include "filing/CMoveFlow.h"
#include "filing/CUnfiledPhotos.h"
#include "widgets/CNotice.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int kPathRole = Qt::UserRole;
// The thumbnail box; the grid adds room around it for the two-line caption of camera and time.
const QSize kThumb(120, 90);
} // namespace

CUnfiledDialog::CUnfiledDialog(CADODatabase& db, CPhotoMover& mover, QString photoRoot, QWidget* parent)
    : QDialog(parent), m_db(db), m_mover(mover), m_strRoot(std::move(photoRoot))
{
    setObjectName(QStringLiteral("unfiledDialog"));
    setWindowTitle(tr("Photos not filed to a patient"));
    m_pDays = new QSpinBox(this);
    m_pDays->setObjectName(QStringLiteral("unfiledDays"));
    m_pDays->setRange(1, 365);
    // Seven days by default, within the 1 to 365 range set above.
    m_pDays->setValue(7);
    m_pDays->setSuffix(tr(" days"));
    m_pSummary = new QLabel(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Camera photos of the last"), this));
    top->addWidget(m_pDays);
    top->addWidget(m_pSummary, 1);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("unfiledList"));
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setIconSize(kThumb);
    m_pList->setGridSize(kThumb + QSize(40, 46));
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMovement(QListView::Static);
    m_pList->setWordWrap(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pFile = new QPushButton(tr("File to a patient..."), this);
    m_pFile->setObjectName(QStringLiteral("unfiledFile"));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pFile);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pList, 1);
    layout->addLayout(bottom);
    // The notice belongs to this dialog, so a filing's Undo button appears here.
    m_pNotice = new CNotice(this);
    m_pThumbs = new QTimer(this);
    // A zero interval fires once per pass of the event loop for as long as the timer runs.
    m_pThumbs->setInterval(0);
    connect(m_pThumbs, &QTimer::timeout, this, &CUnfiledDialog::LoadSomeThumbnails);
    connect(m_pDays, &QSpinBox::valueChanged, this, &CUnfiledDialog::Fill);
    connect(m_pFile, &QPushButton::clicked, this, &CUnfiledDialog::FileSelected);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &CUnfiledDialog::UpdateButtons);
    // Filed photos leave the list; an undone move brings them back.
    connect(&m_mover, &CPhotoMover::changed, this, &CUnfiledDialog::Fill);
    resize(900, 600);
    Fill();
}

void CUnfiledDialog::Fill()
{
    const QStringList chosen = SelectedPaths();
    // Stopping the timer here and resetting m_nNextThumb below restarts loading from the first
    // item of the rebuilt list.
    m_pThumbs->stop();
    m_pList->clear();
    const QList<CUnfiledPhotos::SPhoto> photos =
        CUnfiledPhotos::Find(m_strRoot, CPhotoFiling(m_db).AllListedNames(), CClock::Now().date(), m_pDays->value());
    QPixmap blank(kThumb);
    blank.fill(Qt::white);
    for (const CUnfiledPhotos::SPhoto& photo : photos) {
        // A name beginning yyyyMMddHHmm is shown as yyyy-MM-dd HH:mm; Find keeps only names of at
        // least 14 characters, so every slice here exists.
        const QString day = photo.name.left(4) + QLatin1Char('-') + photo.name.mid(4, 2) + QLatin1Char('-') +
                            photo.name.mid(6, 2) + QLatin1Char(' ') + photo.name.mid(8, 2) + QLatin1Char(':') +
                            photo.name.mid(10, 2);
        auto* item = new QListWidgetItem(QIcon(blank), photo.camera + QLatin1Char('\n') + day, m_pList);
        item->setData(kPathRole, photo.path);
        item->setToolTip(photo.path);
        item->setSelected(chosen.contains(photo.path));
    }
    m_pSummary->setText(tr("%n photo(s) filed to no patient.", nullptr, int(photos.size())));
    m_nNextThumb = 0;
    // The timer runs only when there is something to load.
    if (!photos.isEmpty())
        m_pThumbs->start();
    UpdateButtons();
}

void CUnfiledDialog::LoadSomeThumbnails()
{
    // A few per turn of the event loop: the window answers while the rest come.
    for (int n = 0; n < 4 && m_nNextThumb < m_pList->count(); ++n, ++m_nNextThumb) {
        QListWidgetItem* item = m_pList->item(m_nNextThumb);
        // Each file is read with its EXIF orientation applied, so the thumbnail stands upright.
        QImageReader reader(item->data(kPathRole).toString());
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(kThumb, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        // A file that cannot be read keeps the white placeholder.
        if (!image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    // Stops once every item has been tried.
    if (m_nNextThumb >= m_pList->count())
        m_pThumbs->stop();
}

QStringList CUnfiledDialog::SelectedPaths() const
{
    QStringList paths;
    for (const QListWidgetItem* item : m_pList->selectedItems())
        paths << item->data(kPathRole).toString();
    return paths;
}

void CUnfiledDialog::UpdateButtons()
{
    m_pFile->setEnabled(!m_pList->selectedItems().isEmpty());
}

void CUnfiledDialog::FileSelected()
{
    // The result is not used; filed photos leave the list through the mover's changed signal,
    // which calls Fill.
    CMoveFlow::Run(m_mover, m_db, SelectedPaths(), this, m_pNotice);
}
