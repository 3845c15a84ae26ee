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
    int32_t GetCount() const { return m_cursors.GetCount(); }

private:
    A2Array<platform::Cursor*> m_cursors;
    platform::Cursor* m_pCurrent = nullptr;
};
