#pragma once

#include "teeth/CToothNotation.h"

#include <QList>
#include <QRect>
#include <QWidget>

// The dental chart: the 32 permanent teeth in the outer rows, the 20 primary teeth in the inner
// rows, the patient's right on the left as seen facing the patient. A click (or Space on the tooth
// with the focus; arrows move it) ticks a tooth or clears it. Labels follow the notation.
class CToothChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CToothChart)

public:
    explicit CToothChart(QWidget* parent = nullptr);

    void SetNotation(ENotation notation);
    ENotation Notation() const { return m_notation; }
    // FDI numbers; anything that is no tooth is ignored.
    void SetSelectedTeeth(const QList<int>& teeth);
    // Ascending FDI numbers.
    QList<int> SelectedTeeth() const;
    void SetToothSelected(int fdi, bool selected);
    bool IsToothSelected(int fdi) const { return m_selected.contains(fdi); }
    void ClearSelection() { SetSelectedTeeth({}); }

    // Where a tooth is drawn (empty for no tooth), and the tooth under a point (0 for none).
    QRect ToothRect(int fdi) const;
    int ToothAt(const QPoint& point) const;
    int FocusTooth() const { return m_focusTooth; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The chart's rows, top to bottom, each tooth in drawing order from left to right.
    static const QList<QList<int>>& Rows();
    // Row and column of a tooth in Rows(); false when it is in none.
    static bool Locate(int fdi, int* row, int* column);
    void MoveFocus(int dx, int dy);
    void Toggle(int fdi);

    ENotation m_notation = ENotation::Fdi;
    QList<int> m_selected;
    int m_hoverTooth = 0;
    int m_focusTooth = 11;
};
