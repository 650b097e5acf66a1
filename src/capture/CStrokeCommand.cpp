#include "CStrokeCommand.h"

#include <QPainter>

CStrokeCommand::CStrokeCommand(QImage& picture, const QImage& before, const QRect& changed)
    : m_picture(picture), m_changed(changed), m_before(before.copy(changed)), m_after(picture.copy(changed))
{
}

void CStrokeCommand::undo()
{
    Put(m_before);
}

void CStrokeCommand::redo()
{
    // The first redo comes from the push, when the picture already shows the stroke.
    Put(m_after);
}

void CStrokeCommand::Put(const QImage& pixels)
{
    QPainter painter(&m_picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(m_changed.topLeft(), pixels);
}
