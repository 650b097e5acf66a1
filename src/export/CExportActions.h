#pragma once

#include "export/CPhotoSelection.h"
#include "widgets/IPhotoActions.h"

#include <QObject>

class CSettings;

// The export's side of the windows' photo commands: a selection of photo paths becomes export
// groups (CPhotoSelection) for the export dialog or the print preview. Made once by the program's
// top and handed to every window that shows photos as its IPhotoActions.
class CExportActions final : public QObject, public IPhotoActions
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CExportActions)

public:
    struct SPieces
    {
        CADODatabase& db;
        CSettings& settings;
        QString patientRoot;
        // The cameras' photo root as it is when a command runs.
        std::function<QString()> photoRoot;
        // The FDI teeth tagged on photos; none leaves the photos without teeth.
        CPhotoSelection::TeethFn teethOf;
    };

    explicit CExportActions(SPieces pieces, QObject* parent = nullptr);
    ~CExportActions() override;

    CPhotoSelection Selection() const;

    void ExportPhotos(QWidget* parent, const QStringList& paths, const QString& patientId) override;
    void PrintPhotos(QWidget* parent, const QStringList& paths, const QString& patientId) override;
    void ExportPatients(QWidget* parent, const QStringList& ids) override;
    void PrintImage(QWidget* parent, const QImage& image, const QString& caption) override;
    QAction* MakeExportAction(QWidget* owner, SelectionFn selection) override;
    QAction* MakePrintAction(QWidget* owner, SelectionFn selection) override;

private:
    SPieces m_pieces;
};
