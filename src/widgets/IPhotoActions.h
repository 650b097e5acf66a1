#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

// What the windows that show photos offer beyond themselves: export and print of the photos chosen
// there, export of whole patients, a picture printed on a page of its own. The program's top hands
// one to the browsers, the patient page and record, the viewer, compare and the Wi-Fi page; a
// window given none offers none of these.
class IPhotoActions
{
public:
    using SelectionFn = std::function<QStringList()>;

    virtual ~IPhotoActions() = default;

    // The export dialog on these photos (all of patient `patientId` when it is given).
    virtual void ExportPhotos(QWidget* parent, const QStringList& paths, const QString& patientId) = 0;
    // The photos one to a page in the print preview.
    virtual void PrintPhotos(QWidget* parent, const QStringList& paths, const QString& patientId) = 0;
    // The export dialog on every photo of these patients.
    virtual void ExportPatients(QWidget* parent, const QStringList& ids) = 0;
    // One picture fitted to a page with a caption under it, through the print preview.
    virtual void PrintImage(QWidget* parent, const QImage& image, const QString& caption) = 0;
    // "Export..." and "Print..." for a toolbar or menu of `owner`, acting on what `selection` gives
    // when triggered (object names exportPhotos and printPhotos).
    virtual QAction* MakeExportAction(QWidget* owner, SelectionFn selection) = 0;
    virtual QAction* MakePrintAction(QWidget* owner, SelectionFn selection) = 0;
};
