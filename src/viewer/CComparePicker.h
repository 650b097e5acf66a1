#pragma once

#include <QDialog>
#include <QStringList>

class CFilmStripModel;
class QDialogButtonBox;
class QLabel;
class QListView;

// Chooses two or four photos of a list to compare; the photo the viewer shows is chosen already.
class CComparePicker final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CComparePicker)

public:
    CComparePicker(const QStringList& paths, int current, QWidget* parent = nullptr);

    QListView* List() const { return m_list; }
    // The chosen photos in the list's order.
    QStringList Chosen() const;
    // Chooses exactly these rows (for tests and for the caller's first guess).
    void Choose(const QList<int>& rows);

    // Runs the picker; the chosen paths, or nothing when it was cancelled.
    static QStringList Pick(const QStringList& paths, int current, QWidget* parent);

private:
    void UpdateState();

    CFilmStripModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_hint = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
