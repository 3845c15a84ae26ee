#pragma once
// The gamepad combined window manager (window 57): a service window and the
// inventories (or the skills window) side by side, centred, with a trigger
// bar above them. The triggers move the active mark from the window that
// holds the focus; closing any window of the group closes all of them and
// puts each back where it stood.
#include "foundation/A2Array.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleCombinedWindowManager_XBOX : public C2Window
{
public:
    CBattleCombinedWindowManager_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleCombinedWindowManager_XBOX() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;

    // The windows in left-to-right order, the visible ones already open; the
    // array is emptied. An empty array changes nothing.
    void SetWindows(A2Array<C2Window*> windows);
    void SelectWindow(int32_t index);
    void OnTriggerButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // The width a hosted window takes in the row.
    int32_t GetWindowWidth(uint32_t windowId) const;
    int32_t GetWindowCount() const { return m_WindowIds.GetCount(); }
    // The hosted window at a place of the row; null when it no longer exists.
    C2Window* GetWindow(int32_t index) const;

private:
    // The group is held by window id: a window the manager does not own is
    // looked up again each time, so one freed meanwhile counts as closed.
    struct SPosition
    {
        float x = 0.0f;
        float y = 0.0f;
    };
    A2Array<uint32_t> m_WindowIds;
    A2Array<SPosition> m_Positions;
};
