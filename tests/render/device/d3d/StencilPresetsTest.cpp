/*
 * Checks the raw Direct3D 9 render states that the stencil and scissor presets leave on the
 * device. The tests call a preset and read the states back through the fixture's device, filling
 * the scissor table first where a preset takes an index. The teardown empties that table before
 * the device fixture goes down.
 */
#include "render/device/d3d/StencilPresets.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform;

class StencilPresetsTest : public DeviceTest
{
protected:
    void TearDown() override
    {
        ClearScissorTable();
        DeviceTest::TearDown();
    }
    uint32_t State(D3DRENDERSTATETYPE state) const { return D3D()->GetRenderState(state); }
    D3DRECT Scissor() const
    {
        D3DRECT rect;
        D3D()->GetScissorRect(&rect);
        return rect;
    }
};
} // namespace

TEST_F(StencilPresetsTest, AMarkKindOutsideTheTableWritesReferenceZero)
{
    SetStencilMarkMode(5);
    EXPECT_EQ(State(D3DRS_STENCILENABLE), 1u);
    // Marks use the top two stencil bits, 128 + 64 = 192, so replacing with reference 0 clears
    // just those two and leaves the lower six alone.
    EXPECT_EQ(State(D3DRS_STENCILREF), 0u);
    EXPECT_EQ(State(D3DRS_STENCILMASK), 192u);
    EXPECT_EQ(State(D3DRS_STENCILWRITEMASK), 192u);
    EXPECT_EQ(State(D3DRS_STENCILPASS), D3DSTENCILOP_REPLACE);
    EXPECT_EQ(State(D3DRS_STENCILFUNC), D3DCMP_ALWAYS);
    SetStencilMarkMode(3);
    EXPECT_EQ(State(D3DRS_STENCILREF), 64u);
}

TEST_F(StencilPresetsTest, TheScissorTestOfAMarkUsesItsRectangleAndReference)
{
    SetScissorTableEntry(2, C2Rect(3, 4, 20, 30));
    SetScissorFromTable(2, false);
    EXPECT_EQ(State(D3DRS_STENCILMASK), 192u);
    EXPECT_EQ(State(D3DRS_STENCILWRITEMASK), 192u);
    EXPECT_EQ(State(D3DRS_STENCILREF), 128u);
    EXPECT_EQ(State(D3DRS_STENCILFUNC), D3DCMP_EQUAL);
    EXPECT_EQ(State(D3DRS_STENCILPASS), D3DSTENCILOP_KEEP);
    EXPECT_EQ(State(D3DRS_SCISSORTESTENABLE), 1u);
    EXPECT_EQ(Scissor().left, 3);
    EXPECT_EQ(Scissor().bottom, 30);
    // The second argument turns the comparison round: the same entry now passes where the mark is
    // not.
    SetScissorFromTable(2, true);
    EXPECT_EQ(State(D3DRS_STENCILFUNC), D3DCMP_NOTEQUAL);
}

TEST_F(StencilPresetsTest, TheResetScissorIsTheWholeBackBufferWithTheTestOff)
{
    // A small rectangle is applied first, so a reset that left it alone would show up below.
    SetScissorTableEntry(1, C2Rect(1, 1, 2, 2));
    SetScissorRectFromTable(1);
    ResetStencilAndScissor();
    EXPECT_EQ(State(D3DRS_STENCILENABLE), 0u);
    EXPECT_EQ(State(D3DRS_SCISSORTESTENABLE), 0u);
    EXPECT_EQ(Scissor().left, 0);
    EXPECT_EQ(Scissor().top, 0);
    EXPECT_EQ(Scissor().right, 64);
    EXPECT_EQ(Scissor().bottom, 32);
}

TEST_F(StencilPresetsTest, TheShadowStatesUseOnlyTheLowerBits)
{
    SetStencilShadowVolumeStates();
    EXPECT_EQ(State(D3DRS_TWOSIDEDSTENCILMODE), 1u);
    // 63 is 255 - 192, the bits marks do not use, so counting shadow volumes cannot disturb a
    // mark.
    EXPECT_EQ(State(D3DRS_STENCILWRITEMASK), 63u);
    EXPECT_EQ(State(D3DRS_STENCILPASS), D3DSTENCILOP_DECR);
    EXPECT_EQ(State(D3DRS_CCW_STENCILPASS), D3DSTENCILOP_INCR);
    SetOneSidedStencilStates();
    EXPECT_EQ(State(D3DRS_TWOSIDEDSTENCILMODE), 0u);
    EXPECT_EQ(State(D3DRS_STENCILWRITEMASK), 0u);
    EXPECT_EQ(State(D3DRS_STENCILFUNC), D3DCMP_LESS);
}
