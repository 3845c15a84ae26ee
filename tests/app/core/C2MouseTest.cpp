/*
 * Feeds C2Mouse with state, double-click and wheel commands and checks the clicks, drags, movement
 * and activity it derives from them. Time comes from a stepped clock, so a pause between press and
 * release is exact. The running state is read from m_current and the sequence of events from
 * m_history, whose newest record Last() returns. EndFrame closes a frame: it clears the one-frame
 * flags and the wheel sum and cuts the history back to two records.
 */
#include "app/core/C2Mouse.h"
#include "app/core/InputCommands.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace
{
class C2MouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetClockSource(&clock);
        platform::ResetKeyState();
        mouse = std::make_unique<C2Mouse>();
    }
    void TearDown() override
    {
        // The mouse goes first, while the clock source it was built under is still set.
        mouse.reset();
        platform::SetClockSource(nullptr);
    }

    void State(float x, float y, bool left, bool right = false)
    {
        CCTID_MouseStateParams command;
        command.x = x;
        command.y = y;
        command.bLeft = left;
        command.bRight = right;
        EXPECT_TRUE(mouse->HandleCommand(&command));
    }
    void Wait(int ms) { clock.AdvanceMilliseconds(ms); }
    // Needs a history that is not empty, which holds from construction on, as a new mouse already
    // has two records.
    const C2MouseParams& Last() { return *mouse->m_history[mouse->m_history.GetCount() - 1]; }

    platform::SteppedClock clock{10000000};
    std::unique_ptr<C2Mouse> mouse;
};
} // namespace

TEST_F(C2MouseTest, AClickInsideOneFrameLeavesItsRecords)
{
    State(100, 100, false);
    State(100, 100, true);
    Wait(50);
    State(100, 100, false);
    EXPECT_TRUE(mouse->m_current.bClicked[0]);
    EXPECT_TRUE(mouse->m_current.bDownLatch[0]);
    // Before the press, the press, the open record after it, the release, the open record.
    ASSERT_EQ(mouse->m_history.GetCount(), 6);
    // Records 0 and 1 come before the press, 2 is the press, 3 the open record after it, 4 the
    // release with the click, and 5 the open record that Last() sees.
    EXPECT_FALSE(mouse->m_history[1]->bDown[0]);
    EXPECT_TRUE(mouse->m_history[2]->bDown[0]);
    EXPECT_TRUE(mouse->m_history[4]->bClicked[0]);
    EXPECT_FALSE(Last().bClicked[0]);
    mouse->EndFrame();
    EXPECT_FALSE(mouse->m_current.bClicked[0]);
    EXPECT_FALSE(mouse->m_current.bDownLatch[0]);
    EXPECT_EQ(mouse->m_history.GetCount(), 2);
}

TEST_F(C2MouseTest, ADragStartsPastFifteenUnitsAndGivesNoClick)
{
    struct Case
    {
        float dx;
        bool drags;
    };
    // The limit itself does not drag: 15 units still end in a click, 16 start a drag, and the
    // release then gives no click.
    for (const Case& c : {Case{15.0f, false}, Case{16.0f, true}})
    {
        // A new mouse for each row, so no button or drag state carries over.
        mouse = std::make_unique<C2Mouse>();
        State(100, 100, true);
        Wait(20);
        State(100 + c.dx, 100, true);
        EXPECT_EQ(mouse->m_current.bDragging[0], c.drags) << c.dx;
        State(100 + c.dx, 100, false);
        EXPECT_EQ(mouse->m_current.bClicked[0], !c.drags) << c.dx;
    }
}

TEST_F(C2MouseTest, MovementRightAfterAPressIsNotCounted)
{
    State(100, 100, false);
    mouse->EndFrame();
    State(100, 100, true);
    Wait(5);
    State(110, 120, true);
    // Five milliseconds after the press the position follows to 110, but the movement is dropped.
    EXPECT_EQ(mouse->m_current.dx, 0.0f);
    EXPECT_EQ(mouse->m_current.x, 110.0f);
    Wait(20);
    State(112, 121, true);
    // Counted from the dropped position, 112 - 110 = 2, and not from the place of the press, which
    // would give 12.
    EXPECT_EQ(mouse->m_current.dx, 2.0f);
}

TEST_F(C2MouseTest, ADoubleClickHoldsTheButtonUntilItIsSeenUp)
{
    State(100, 100, true);
    Wait(30);
    State(100, 100, false);
    mouse->EndFrame();
    CCTID_MouseDblClick dbl(0);
    EXPECT_TRUE(mouse->HandleCommand(&dbl));
    EXPECT_TRUE(mouse->m_current.bDoubleClicked[0]);
    EXPECT_TRUE(Last().bDoubleClickHold[0]);
    Wait(30);
    // This release belongs to the double click: it ends the hold and must not count as another
    // click.
    State(100, 100, false);
    EXPECT_FALSE(mouse->m_current.bClicked[0]);
    EXPECT_FALSE(mouse->m_current.bDoubleClickHold[0]);
    EXPECT_FALSE(Last().bClicked[0]);
}

TEST_F(C2MouseTest, WheelStepsAddUpUntilTheFrameEnds)
{
    CCTIDInt wheel(19, 1);
    for (int i = 0; i < 3; ++i)
        mouse->HandleCommand(&wheel);
    EXPECT_EQ(mouse->m_current.nWheel, 3);
    EXPECT_EQ(Last().nWheel, 3);
    mouse->EndFrame();
    EXPECT_EQ(mouse->m_current.nWheel, 0);
}

TEST_F(C2MouseTest, OtherCommandsAndForeignRecordsChangeNothing)
{
    CCTIDWLParams key(21, 65, 0);
    EXPECT_FALSE(mouse->HandleCommand(&key));
    EXPECT_EQ(mouse->m_history.GetCount(), 2);
    C2MouseParams foreign;
    foreign.bClicked[0] = true;
    // The record is not part of the mouse's history, so its flags stay as they were.
    mouse->MarkHandled(&foreign);
    EXPECT_TRUE(foreign.bClicked[0]);
}

TEST_F(C2MouseTest, OnlyMovementOnBothAxesCountsAsActivity)
{
    State(100, 100, false);
    mouse->EndFrame();
    const uint32_t start = mouse->m_nLastActivity;
    Wait(100);
    // Only x changes here, from 100 to 140. The next state moves both axes and sets the activity
    // time.
    State(140, 100, false);
    EXPECT_EQ(mouse->m_nLastActivity, start);
    State(150, 110, false);
    EXPECT_EQ(mouse->m_nLastActivity, start + 100);
    Wait(100);
    CCTIDInt wheel(19, -1);
    mouse->HandleCommand(&wheel);
    // A wheel step counts as activity without any movement, backward steps included.
    EXPECT_EQ(mouse->m_nLastActivity, start + 200);
}
