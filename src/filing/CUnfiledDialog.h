#pragma once

#include <QDialog>
#include <QStringList>

class CADODatabase;
class CNotice;
class CPhotoMover;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;

// The camera photos of the last days that were filed to no patient (the camera was bound to
// nobody, or to someone else and the photo was moved away): choose some, file them to a patient.
class CUnfiledDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUnfiledDialog)

public:
    CUnfiledDialog(CADODatabase& db, CPhotoMover& mover, QString photoRoot, QWidget* parent = nullptr);

    QListWidget* List() const { return m_pList; }
    QSpinBox* DaysBox() const { return m_pDays; }
    CNotice* Notice() const { return m_pNotice; }
    QStringList SelectedPaths() const;
    void FileSelected();
    void Fill();

private:
    void LoadSomeThumbnails();
    void UpdateButtons();

    CADODatabase& m_db;
    CPhotoMover& m_mover;
    QString m_strRoot;
    QSpinBox* m_pDays = nullptr;
    QLabel* m_pSummary = nullptr;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pFile = nullptr;
    CNotice* m_pNotice = nullptr;
    QTimer* m_pThumbs = nullptr;
    int m_nNextThumb = 0;
};
