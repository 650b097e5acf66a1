#include "CLastAction.h"

int CLastAction::Set(const QString& text, std::function<bool()> undo)
{
    m_text = text;
    m_undo = std::move(undo);
    ++m_serial;
    Q_EMIT changed();
    return m_serial;
}

bool CLastAction::Undo()
{
    if (!m_undo)
        return false;
    // Forgotten first: the undo may itself report changes that would set or forget actions.
    const std::function<bool()> undo = std::move(m_undo);
    m_undo = nullptr;
    m_text.clear();
    const bool all = undo();
    Q_EMIT changed();
    return all;
}

void CLastAction::Forget(int serial)
{
    if (serial == 0 || serial != Current())
        return;
    m_undo = nullptr;
    m_text.clear();
    Q_EMIT changed();
}
