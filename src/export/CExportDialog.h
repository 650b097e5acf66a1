#pragma once

#include "export/CExport.h"
#include "export/SExportGroup.h"

#include <QDialog>

#include <atomic>

class CSettings;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

// Exports chosen photos: DICOM files, a PDF report, a ZIP, or a C-STORE to the PACS of the
// settings; the report also to the print preview. The work runs on a thread of its own with a
// progress bar and Cancel, so the window never freezes.
class CExportDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CExportDialog)

public:
    enum EChoice
    {
        Dicom,
        Pdf,
        Zip,
        Pacs
    };

    CExportDialog(const QList<SExportGroup>& groups, CSettings& settings, QWidget* parent = nullptr);
    ~CExportDialog() override;

    // The one call that shows it: nothing happens for an empty selection.
    static void Run(QWidget* parent, const QList<SExportGroup>& groups, CSettings& settings);

    void SetChoice(EChoice choice);
    void SetFolder(const QString& folder);
    bool IsRunning() const { return m_pWorker != nullptr; }

Q_SIGNALS:
    // The export ended: done, failed or cancelled, with the text the dialog shows.
    void finished(bool ok, const QString& text);

public Q_SLOTS:
    void Start();
    void CancelExport();

protected:
    void reject() override;

private:
    void Browse();
    void Preview();
    void UpdateState();
    void Finish(bool ok, const QString& text);

    QList<SExportGroup> m_groups;
    CSettings& m_settings;
    QButtonGroup* m_pChoice = nullptr;
    QComboBox* m_pPerPage = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLabel* m_pPacs = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pStart = nullptr;
    QPushButton* m_pPreview = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pClose = nullptr;
    QThread* m_pWorker = nullptr;
    std::atomic_bool m_cancel = false;
    bool m_bPacsSet = false;
};
