#pragma once

#include <QImage>
#include <QRect>
#include <QUndoCommand>

// One drawing stroke on the capture picture, kept as the pixels it changed before and after, so
// the history holds only the touched area instead of a full-screen copy per step.
class CStrokeCommand final : public QUndoCommand
{
public:
    // `picture` already shows the stroke; `before` is the whole picture as it was.
    CStrokeCommand(QImage& picture, const QImage& before, const QRect& changed);

    void undo() override;
    void redo() override;

    QRect Changed() const { return m_changed; }

private:
    void Put(const QImage& pixels);

    QImage& m_picture;
    QRect m_changed;
    QImage m_before;
    QImage m_after;
};
