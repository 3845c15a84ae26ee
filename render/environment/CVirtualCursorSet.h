#pragma once
// Software cursors the render core draws itself, one for each window cursor
// handle, with the one that is current.
#include "foundation/A2Array.h"

namespace platform
{
class Cursor;
}

class CVirtualCursorSet
{
public:
    void Add(platform::Cursor* cursor);
    // False when the set does not hold the cursor (the current one stays).
    bool SetCurrent(platform::Cursor* cursor);
    platform::Cursor* GetCurrent() const { return m_pCurrent; }
    // Where the current cursor is drawn, in back-buffer pixels.
    void PlaceCurrent(int32_t x, int32_t y)
    {
        m_nX = x;
        m_nY = y;
    }
    // The cursor's picture is drawn by the 2D layer, which comes with the interface renderer.
    void DrawCurrent() {}
    int32_t GetX() const { return m_nX; }
    int32_t GetY() const { return m_nY; }
    int32_t GetCount() const { return m_cursors.GetCount(); }

private:
    A2Array<platform::Cursor*> m_cursors;
    platform::Cursor* m_pCurrent = nullptr;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
};
