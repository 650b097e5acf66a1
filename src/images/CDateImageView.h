#pragma once

#include "CImageStore.h"
#include "SPhotoListContext.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class CDateImageModel;
class CDesktop;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedWidget;
class QTableView;
class QTimer;

// The right pane of the photo browsers: the photos of the chosen days as 160 x 90 thumbnails or
// as a table of details (name, size, times), one model under both views and one selection.
// Thumbnails load on worker threads, the rows on screen first. Ctrl+A selects all; Delete asks
// the browser to delete; a double click or Enter opens the photo in the built-in viewer, with
// next and previous going through the list in its order on screen.
class CDateImageView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDateImageView)

public:
    // Open hands the photo to `desktop`.
    explicit CDateImageView(CDesktop& desktop, QWidget* parent = nullptr);
    ~CDateImageView() override;

    CDateImageModel* Model() const { return m_model; }
    QListView* ThumbnailView() const { return m_thumbView; }
    QTableView* DetailsView() const { return m_detailsView; }
    QItemSelectionModel* SelectionModel() const;

    // Tags, notation and thumbnail cache for the rows, and what the viewer opened from here gets.
    void SetPhotoContext(const SPhotoListContext& context);
    const SPhotoListContext& PhotoContext() const { return m_context; }

    // Ends with the path separator.
    void SetFolder(const QString& folder);
    QString Folder() const;
    // Patient browser: ID, "-", name of the patient shown; empty in the device browser.
    void SetPatientLabel(const QString& label) { m_strPatientLabel = label; }
    QString PatientLabel() const { return m_strPatientLabel; }

    void FillFromVector(const QList<S_IMAGE_FILE>& files);
    void FillFromVectors(const QList<const QList<S_IMAGE_FILE>*>& days);
    void AppendImageFile(const S_IMAGE_FILE& file);
    bool RemoveRowByName(const QString& name);

    // Thumbnails (true) or details.
    void SetThumbnailMode(bool thumbnails);
    bool IsThumbnailMode() const { return m_bThumbnails; }

    // Selected rows in ascending order.
    QList<int> SelectedRows() const;
    QString RowName(int row) const;
    // Every row's path in the list's order.
    QStringList Paths() const;
    QStringList SelectedPaths() const;
    // Opens the focused (else the first) selected photo in the viewer; false when nothing is
    // selected or there is no viewer.
    bool OpenSelected();
    // Hands the first selected photo to the desktop's viewer; false when nothing took it.
    bool OpenSelectedWithDesktop();
    QString GetSelectedPath() const;

Q_SIGNALS:
    void rowCountReported(int count);
    void selectionChanged();
    void deleteRequested();
    // A right click on the list at `global`; the browser fills the menu.
    void menuRequested(const QPoint& global);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrioritizeVisible();
    QAbstractItemView* CurrentView() const;

    CDesktop& m_desktop;
    CDateImageModel* m_model = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListView* m_thumbView = nullptr;
    QTableView* m_detailsView = nullptr;
    QTimer* m_visibleTimer = nullptr;
    QString m_strPatientLabel;
    SPhotoListContext m_context;
    bool m_bThumbnails = true;
};
