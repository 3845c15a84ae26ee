#pragma once
// Software cursors the render core draws itself, one for each window cursor,
// with the one that is current. The set exists only while frames are captured,
// when the system pointer is not part of the captured picture.
#include "foundation/A2Map.h"

#include <cstdint>

namespace platform
{
class Cursor;
}
class CVirtualCursor;

class CVirtualCursorSet
{
public:
    CVirtualCursorSet() = default;
    ~CVirtualCursorSet();
    CVirtualCursorSet(const CVirtualCursorSet&) = delete;
    CVirtualCursorSet& operator=(const CVirtualCursorSet&) = delete;

    // False for a null cursor or one the set holds already (the first stays);
    // else the result of making its picture (a cursor without one stays in the
    // set and is never drawn).
    bool Add(platform::Cursor* cursor);
    // False for a null or unknown cursor; else deletes its picture. The current
    // cursor may be removed: nothing is drawn until another becomes current.
    bool Remove(platform::Cursor* cursor);
    // False when the set does not hold the cursor (the current one stays).
    bool SetCurrent(platform::Cursor* cursor);
    platform::Cursor* GetCurrent() const { return m_pCurrent; }
    // Places the current cursor's hotspot at the mouse position in back-buffer pixels.
    void PlaceCurrent(int32_t x, int32_t y);
    void DrawCurrent();
    int32_t GetCount() const { return m_cursors.GetCount(); }
    CVirtualCursor* Find(platform::Cursor* cursor) const { return m_cursors.FindValue(cursor); }

private:
    A2Map<platform::Cursor*, CVirtualCursor*> m_cursors;
    platform::Cursor* m_pCurrent = nullptr;
};
