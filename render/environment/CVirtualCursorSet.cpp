#include "render/environment/CVirtualCursorSet.h"

void CVirtualCursorSet::Add(platform::Cursor* cursor)
{
    m_cursors.Add(cursor);
}

bool CVirtualCursorSet::SetCurrent(platform::Cursor* cursor)
{
    if (!m_cursors.Contains(cursor))
        return false;
    m_pCurrent = cursor;
    return true;
}
