#pragma once

#include <QListView>

class CPicStripModel;

// The one-row strip of a patient's pictures over a CPicStripModel: scrolls sideways, drops a
// dragged thumbnail onto another to swap the two, opens a picture on a double click.
class CPicPanel final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPicPanel)

public:
    explicit CPicPanel(QWidget* parent = nullptr);

    CPicStripModel* GetStrip() const { return m_pStrip; }
    // Selects a picture (clamped into range) and scrolls it into view.
    void Select(int row);
    // Removes the selected picture; the next one (or the new last) is selected.
    void RemoveSelected();
    int SelectedRow() const;

Q_SIGNALS:
    void openRequested(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CPicStripModel* m_pStrip = nullptr;
    int m_nDragSource = -1;
    int m_nDropTarget = -1;
};
