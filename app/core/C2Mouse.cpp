/*
 * Turns mouse messages into button, click, drag, wheel and movement state, kept in two forms.
 * m_current gathers a whole frame, while m_history splits it into records at button changes, so
 * the order of quick presses and releases is kept. HandleCommand feeds both and treats the last
 * record as the open one. EndFrame copies m_current to m_previous, resets the per-frame values and
 * cuts the history down to the last record plus a new one. SetPosition moves the stored pointer
 * and, when there is a target window, the system cursor.
 */
#include "app/core/C2Mouse.h"

#include "app/core/InputCommands.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

#include <atomic>
#include <cmath>

namespace
{
// Null until a source is set; SetPosition then changes just the stored position.
std::atomic<C2Mouse::CursorTargetSource> s_cursorTargetSource{nullptr};
} // namespace

void C2Mouse::SetCursorTargetSource(CursorTargetSource source)
{
    s_cursorTargetSource.store(source);
}

// Ends the clicks, but a button still held keeps its latch and its double-click hold, which must
// last until the release.
void C2MouseParams::ClearClicks()
{
    for (int32_t i = 0; i < kButtons; ++i)
    {
        bDoubleClicked[i] = false;
        bClicked[i] = false;
        if (!bDown[i])
        {
            bDownLatch[i] = false;
            bDoubleClickHold[i] = false;
        }
    }
}

// HandleCommand and EndFrame index the last record without a check, so the history must never be
// empty. It starts with two records, and EndFrame leaves two again.
C2Mouse::C2Mouse() : m_nLastActivity(platform::TimeGetTime())
{
    m_history.Add(new C2MouseParams());
    m_history.Add(new C2MouseParams());
}

C2Mouse::~C2Mouse()
{
    m_history.DeleteAll();
}

// The new record inherits position, button state and drag from its source, but starts with no
// movement, wheel or clicks, so these count once, in the record where they happened.
C2MouseParams* C2Mouse::PushRecord(const C2MouseParams& from)
{
    if (m_history.IsEmpty())
        return nullptr;
    auto* record = new C2MouseParams(from);
    record->dx = 0.0f;
    record->dy = 0.0f;
    record->nWheel = 0;
    record->nIdleTime = platform::TimeGetTime() - m_nLastActivity;
    for (int32_t i = 0; i < C2MouseParams::kButtons; ++i)
    {
        record->bClicked[i] = false;
        record->bDoubleClicked[i] = false;
    }
    m_history.Add(record);
    m_bRecordOpened = false;
    return record;
}

// True while a held button was pressed less than kSettleMilliseconds ago. The small shift of the
// pointer during a press then does not count as movement.
bool C2Mouse::InSettleWindow(uint32_t now) const
{
    for (int32_t i = 0; i < C2MouseParams::kButtons; ++i)
        if (m_current.bDown[i] && m_current.nPressTime[i] + kSettleMilliseconds > now)
            return true;
    return false;
}

// Returns true for the three mouse types even when the command has an unexpected class and changes
// nothing, and false for null or another type. The command is not deleted here.
bool C2Mouse::HandleCommand(CCoreThreadInterchangeData* command)
{
    if (!command)
        return false;
    const int32_t type = command->GetType();
    if (type != 18 && type != 19 && type != 20)
        return false;
    const uint32_t now = platform::TimeGetTime();
    C2MouseParams* r = m_history[m_history.GetCount() - 1];

    if (type == 20)
    {
        auto* dbl = dynamic_cast<CCTID_MouseDblClick*>(command);
        if (dbl && dbl->nButton >= 0 && dbl->nButton < C2MouseParams::kButtons)
        {
            const int32_t b = dbl->nButton;
            // The hold flag makes the following state messages leave this button up and unclicked
            // until it is released, so the end of a double click is not also a click.
            m_current.bDoubleClicked[b] = m_current.bDoubleClickHold[b] = m_current.bDown[b] = true;
            r = PushRecord(*r);
            r->bDoubleClicked[b] = r->bDoubleClickHold[b] = r->bDown[b] = true;
            r->bClicked[b] = false;
            r->bDownLatch[b] = false;
        }
        m_nLastActivity = now;
        return true;
    }
    if (type == 19)
    {
        if (auto* wheel = dynamic_cast<CCTIDInt*>(command))
        {
            m_current.nWheel += wheel->nValue;
            r->nWheel += wheel->nValue;
        }
        m_nLastActivity = now;
        return true;
    }

    auto* state = dynamic_cast<CCTID_MouseStateParams*>(command);
    if (state)
    {
        const float px = state->x, py = state->y;
        const bool d[C2MouseParams::kButtons] = {state->bLeft, state->bMiddle, state->bRight};
        // Taken before the buttons are updated, so the message that brings a press does not open
        // its own settle window.
        const bool settling = InSettleWindow(now);
        auto farFromPress = [&](const C2MouseParams& p, int32_t i) {
            return std::fabs(p.fPressX[i] - px) > kDragThreshold || std::fabs(p.fPressY[i] - py) > kDragThreshold;
        };

        // 1. The current state.
        C2MouseParams& c = m_current;
        for (int32_t i = 0; i < C2MouseParams::kButtons; ++i)
        {
            if (d[i])
            {
                if (!c.bDown[i])
                {
                    c.fPressX[i] = px;
                    c.fPressY[i] = py;
                    c.bDragging[i] = false;
                    c.nPressTime[i] = now;
                }
                // The release does not reset the latch; ClearClicks does so at the end of the
                // frame. A press and release within one frame therefore still shows in m_previous.
                c.bDownLatch[i] = true;
                if (farFromPress(c, i))
                    c.bDragging[i] = true;
            }
            if (c.bDoubleClickHold[i])
            {
                c.bDown[i] = c.bDragging[i] = c.bClicked[i] = c.bDownLatch[i] = false;
                if (!d[i])
                    c.bDoubleClickHold[i] = false;
            }
            else
            {
                // A click is a release without a drag. The test needs the old bDown, so bDown is
                // overwritten after it.
                if (!c.bDragging[i] && !d[i] && c.bDown[i] && !m_previous.bDoubleClicked[i])
                    c.bClicked[i] = true;
                c.bDown[i] = d[i];
            }
        }
        // 2. Movement outside the settle window.
        if (!settling)
        {
            c.dx += px - c.x;
            c.dy += py - c.y;
        }
        // The position is stored even while settling, so movement skipped then is dropped, not
        // postponed: from 10 to 14 while settling and then to 20 afterwards adds 6, not 10.
        c.x = px;
        c.y = py;

        // 3. A button change closes the open record and opens one for the change.
        int32_t changed = -1;
        for (int32_t i = 0; i < C2MouseParams::kButtons && changed < 0; ++i)
            if (r->bDown[i] != d[i])
                changed = i;
        // Tells step 5 that the position is already stored, and step 7 to close the change in a
        // record of its own, so later movement lands in the next one.
        bool opened = false;
        if (changed >= 0)
        {
            if (!settling)
            {
                // Movement up to the change belongs to the record being closed, since PushRecord
                // sets the deltas of the new one to 0.
                r->dx += px - r->x;
                r->dy += py - r->y;
            }
            r->x = px;
            r->y = py;
            r->nPressTime[changed] = now;
            // The copy still has the old bDown values, which is how step 4 recognises the press or
            // release. The closed record keeps the state from before the change.
            r = PushRecord(*r);
            m_bRecordOpened = true;
            opened = true;
        }
        // 4. The open record, button by button.
        const int32_t count = m_history.GetCount();
        const C2MouseParams* before = count >= 2 ? m_history[count - 2] : nullptr;
        for (int32_t i = 0; i < C2MouseParams::kButtons; ++i)
        {
            const bool release = !d[i] && r->bDown[i];
            if (!d[i])
            {
                // While a button is up its press point follows the pointer; once it is down the
                // point stays put and drags are measured from it.
                r->fPressX[i] = px;
                r->fPressY[i] = py;
                // On the release itself the drag flag stays until the click test below, or the end
                // of a drag would count as a click.
                if (!release)
                    r->bDragging[i] = false;
            }
            if (d[i] && farFromPress(*r, i))
                r->bDragging[i] = true;
            if (r->bDoubleClickHold[i])
            {
                r->bDown[i] = r->bClicked[i] = r->bDownLatch[i] = r->bDragging[i] = r->bDoubleClicked[i] = false;
                if (!d[i])
                    r->bDoubleClickHold[i] = false;
                continue;
            }
            if (!r->bDragging[i] && !d[i] && r->bDown[i])
            {
                if (!(before && before->bDoubleClicked[i]))
                    r->bClicked[i] = true;
            }
            else
            {
                r->bClicked[i] = false;
            }
            if (!d[i])
            {
                r->fPressX[i] = px;
                r->fPressY[i] = py;
                r->bDragging[i] = false;
            }
            r->bDown[i] = d[i];
            r->bDownLatch[i] = d[i];
        }
        // 5. Without a change the open record follows the pointer.
        if (!opened)
        {
            if (!settling)
            {
                r->dx += px - r->x;
                r->dy += py - r->y;
            }
            r->x = px;
            r->y = py;
        }
        // 6. Modifiers.
        r->bAlt = state->bAlt;
        r->bCtrl = state->bCtrl;
        r->bShift = state->bShift;
        // 7. After a change one more record is opened.
        if (opened)
            r = PushRecord(*r);
    }
    // 8. Movement along one axis alone is no activity.
    if (r->dx != 0.0f && r->dy != 0.0f)
        m_nLastActivity = now;
    return true;
}

void C2Mouse::EndFrame()
{
    const uint32_t now = platform::TimeGetTime();
    ++m_nFrameNumber;
    // Must come before the resets: m_previous is where the finished frame's clicks, wheel and
    // movement remain readable.
    m_previous = m_current;
    m_current.nWheel = 0;
    m_current.dx = 0.0f;
    m_current.dy = 0.0f;
    m_current.bAlt = (platform::GetKeyState(platform::VK_MENU) & 0x8000) != 0;
    m_current.bCtrl = (platform::GetKeyState(platform::VK_CONTROL) & 0x8000) != 0;
    m_current.bShift = (platform::GetKeyState(platform::VK_SHIFT) & 0x8000) != 0;
    m_current.ClearClicks();
    m_current.nIdleTime = now - m_nLastActivity;

    C2MouseParams* last = m_history[m_history.GetCount() - 1];
    // Taken out first so that DeleteAll does not free it. Pointers to the other records are
    // invalid from here on.
    m_history.RemoveAt(m_history.GetCount() - 1);
    m_history.DeleteAll();
    m_history.Add(last);
    last->dx = 0.0f;
    last->dy = 0.0f;
    last->nWheel = 0;
    C2MouseParams* open = PushRecord(*last);
    for (int32_t i = 0; open && i < C2MouseParams::kButtons; ++i)
    {
        open->bClicked[i] = false;
        open->bDoubleClicked[i] = false;
    }
}

void C2Mouse::SetPosition(float x, float y)
{
    // The limit keeps the int64 casts defined and the scaling below in range: 1e9 times the
    // largest int32 is about 2.1e18, under the int64 maximum of 9.2e18.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1.0e9f || std::fabs(y) > 1.0e9f)
        return;
    // Compares whole pixels, so going from 10.2 to 10.9 changes nothing.
    if (static_cast<int64_t>(x) == static_cast<int64_t>(m_current.x) &&
        static_cast<int64_t>(y) == static_cast<int64_t>(m_current.y))
        return;
    m_current.x = x;
    m_current.y = y;
    // No delta is added, and the next message measures from the new position, so a jump made here
    // does not count as mouse movement.
    C2MouseParams* last = m_history[m_history.GetCount() - 1];
    last->x = x;
    last->y = y;

    CursorTargetSource source = s_cursorTargetSource.load();
    SCursorTarget target;
    if (!source || !source(target) || !target.window)
        return;
    platform::Rect client;
    if (!platform::GetClientRect(target.window, client))
        return;
    if (target.width <= 0 || target.height <= 0)
        return;
    platform::Point point;
    // Scales from target size to client size, multiplying first: x 400 of width 800 in a client
    // area 1600 wide gives 400 * 1600 / 800 = 800, while 400 / 800 alone would be 0.
    point.x = static_cast<int32_t>(static_cast<int64_t>(x) * client.right / target.width);
    point.y = static_cast<int32_t>(static_cast<int64_t>(y) * client.bottom / target.height);
    platform::ClientToScreen(target.window, point);
    platform::SetCursorPos(point.x, point.y);
}

void C2Mouse::MarkHandled(C2MouseParams* record)
{
    // Membership is tested before the record is touched, because the caller may hold one that
    // EndFrame has deleted.
    if (record && m_history.Contains(record))
        record->ClearClicks();
}

// Idle times already stored stay as they are; the next record or EndFrame counts from here.
void C2Mouse::ResetIdleTime()
{
    m_nLastActivity = platform::TimeGetTime();
}
