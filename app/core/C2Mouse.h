#pragma once
// The mouse state of one core: where the cursor is, how far it moved in the
// frame, which buttons are down, and which were pressed, clicked,
// double-clicked or dragged. A current state gathers the whole frame; a
// history of snapshot records opens a new record at every button change, so
// that a press and a release inside one frame are both seen, in order.
// Buttons: 0 left, 1 middle, 2 right. Each instance belongs to one thread.
#include "foundation/A2Array.h"

#include <cstdint>

class CCoreThreadInterchangeData;
namespace platform
{
class Window;
}

struct C2MouseParams
{
    static constexpr int32_t kButtons = 3;

    float x = 0.0f, y = 0.0f;
    float dx = 0.0f, dy = 0.0f;
    bool bDownLatch[kButtons] = {};
    uint32_t nPressTime[kButtons] = {};
    bool bClicked[kButtons] = {};
    bool bDoubleClicked[kButtons] = {};
    bool bDoubleClickHold[kButtons] = {};
    bool bDragging[kButtons] = {};
    float fPressX[kButtons] = {};
    float fPressY[kButtons] = {};
    int32_t nWheel = 0;
    bool bAlt = false, bShift = false, bCtrl = false;
    uint32_t nIdleTime = 0;
    bool bDown[kButtons] = {};

    // Clears the clicks and double clicks; for a button that is up also the latch and the hold.
    void ClearClicks();
};

class C2Mouse
{
public:
    // Farther than this from the press position on either axis is a drag.
    static constexpr float kDragThreshold = 15.0f;
    // Movement reported within this many ms of a press, while a button is down, is not counted.
    static constexpr uint32_t kSettleMilliseconds = 15;

    C2Mouse();
    virtual ~C2Mouse();
    C2Mouse(const C2Mouse&) = delete;
    C2Mouse& operator=(const C2Mouse&) = delete;

    // Acts on types 18 (state), 19 (wheel) and 20 (double click); false for every other type.
    bool HandleCommand(CCoreThreadInterchangeData* command);
    void EndFrame();
    void SetPosition(float x, float y);

    // Where SetPosition puts the system cursor: the window, and the back-buffer size
    // the game's positions are given in. The graphics device installs the source;
    // without one, or while it answers false, the system cursor stays where it is.
    struct SCursorTarget
    {
        platform::Window* window = nullptr;
        int32_t width = 0;
        int32_t height = 0;
    };
    using CursorTargetSource = bool (*)(SCursorTarget& target);
    static void SetCursorTargetSource(CursorTargetSource source);
    // Clears the clicks of a history record an element has taken; nothing for a record not in the history.
    void MarkHandled(C2MouseParams* record);
    void ResetIdleTime();
    // Counts the frames the state has ended: the records of the history
    // belong to the frame of this number.
    uint32_t GetFrameNumber() const { return m_nFrameNumber; }
    // The history holds a button change of the frame (a press, a release, a
    // double click): EndFrame leaves two records, each change adds to them.
    bool HasButtonChange() const { return m_history.GetCount() > 2; }

    C2MouseParams m_current;
    C2MouseParams m_previous;
    A2Array<C2MouseParams*> m_history; // never empty; the last record is the open one
    uint32_t m_nLastActivity = 0;
    bool m_bRecordOpened = false;

private:
    uint32_t m_nFrameNumber = 0;
    C2MouseParams* PushRecord(const C2MouseParams& from);
    bool InSettleWindow(uint32_t now) const;
};
