#pragma once

#include "export/CPhotoSelection.h"

#include <QObject>
#include <QStringList>

#include <functional>

class CSettings;
class QAction;
class QWidget;

// The export's commands as every window that shows photos offers them: Export... and Print... on
// the photos chosen there, Export... on whole patients. The window's top makes one and hands it to
// the browsers, the patient page and record, the viewer and compare.
class CExportActions final : public QObject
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
        const IToothTagStore* tags = nullptr;
    };
    using SelectionFn = std::function<QStringList()>;

    explicit CExportActions(SPieces pieces, QObject* parent = nullptr);
    ~CExportActions() override;

    CPhotoSelection Selection() const;

    // The export dialog on these photos (of patient `patientId` when given); nothing for none.
    void ExportPhotos(QWidget* parent, const QStringList& paths, const QString& patientId = QString());
    // The photos one to a page in the print preview, with their date, camera and teeth.
    void PrintPhotos(QWidget* parent, const QStringList& paths, const QString& patientId = QString());
    // The export dialog on every photo of these patients.
    void ExportPatients(QWidget* parent, const QStringList& ids);

    // "Export..." and "Print..." for a toolbar or menu of `owner`, acting on what `selection` gives
    // when triggered (object names exportPhotos and printPhotos).
    QAction* MakeExportAction(QWidget* owner, SelectionFn selection);
    QAction* MakePrintAction(QWidget* owner, SelectionFn selection);

private:
    SPieces m_pieces;
};
