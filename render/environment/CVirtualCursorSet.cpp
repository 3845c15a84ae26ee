/*
 * Keeps one owned virtual cursor per window cursor, with the window cursor's pointer as key, and
 * forwards placing and drawing to the current one. SetCurrent accepts only cursors already added.
 * If the current key has no entry, placing and drawing do nothing.
 */
#include "render/environment/CVirtualCursorSet.h"

#include "foundation/C2Point.h"
#include "render/environment/CVirtualCursor.h"

CVirtualCursorSet::~CVirtualCursorSet()
{
    m_cursors.DeleteAll();
}

bool CVirtualCursorSet::Add(platform::Cursor* cursor)
{
    if (cursor == nullptr || m_cursors.Contains(cursor))
        return false;
    auto* virtualCursor = new CVirtualCursor();
    m_cursors.Set(cursor, virtualCursor);
    // The entry is stored first, so it stays in the set even when this returns false.
    return virtualCursor->CreateFromCursor(cursor);
}

bool CVirtualCursorSet::Remove(platform::Cursor* cursor)
{
    if (cursor == nullptr || !m_cursors.Contains(cursor))
        return false;
    m_cursors.DeleteAndErase(cursor);
    return true;
}

bool CVirtualCursorSet::SetCurrent(platform::Cursor* cursor)
{
    if (cursor == nullptr || !m_cursors.Contains(cursor))
        return false;
    m_pCurrent = cursor;
    return true;
}

void CVirtualCursorSet::PlaceCurrent(int32_t x, int32_t y)
{
    if (CVirtualCursor* current = m_cursors.FindValue(m_pCurrent))
        current->SetPosition(C2Point(x, y));
}

void CVirtualCursorSet::DrawCurrent()
{
    if (CVirtualCursor* current = m_cursors.FindValue(m_pCurrent))
        current->Render();
}
