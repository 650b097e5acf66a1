#pragma once

#include <QTreeView>

class CDateTreeModel;

// The left pane of the photo browsers: the camera (or each patient) with its days under it.
// It only reports the chosen node; the browser fills the list from it.
class CDateTreeView final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDateTreeView)

public:
    explicit CDateTreeView(QWidget* parent = nullptr);

    CDateTreeModel* Model() const { return m_model; }
    // 0 in the device browser, 1 in the patient browser.
    void SetPatientMode(int mode) { m_nPatientMode = mode; }
    int PatientMode() const { return m_nPatientMode; }
    QModelIndex SelectedNode() const;
    void SelectNode(const QModelIndex& index);

Q_SIGNALS:
    void nodeSelected(const QModelIndex& index);
    // The Delete key on a day node.
    void dayDeleteRequested(const QModelIndex& day);
    // A right click on a node, at `global` on the screen.
    void menuRequested(const QModelIndex& node, const QPoint& global);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CDateTreeModel* m_model = nullptr;
    int m_nPatientMode = 0;
};
