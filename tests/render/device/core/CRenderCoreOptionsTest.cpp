/*
 * Applies changed option sets to a render core and checks what it stores, builds and posts as a
 * result. A test copies the current options, alters a field and passes the copy to
 * ApplyGraphicsOptions. Where the recording backend refuses large surfaces, the core steps down to
 * a level that can be built, stores that level and posts its number. Posted commands pile up in a
 * list the fixture shares, so the resolution test empties it before the step it checks.
 */
#include "app/core/InputCommands.h"
#include "foundation/C2Size.h"
#include "platform/D3D9RecordingBackend.h"
#include "render/device/DisplayModes.h"
#include "render/device/RenderCoreSettings.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using CRenderCoreOptionsTest = RenderCoreTest;

// Returns the value of the earliest posted command of this type, or -1 if there is none. Use it
// for types that travel as a CCTIDInt, since the result of the cast is read directly.
int32_t PostedValue(int32_t type)
{
    for (const auto& command : RenderCoreTest::Posted())
        if (command->GetType() == type)
            return dynamic_cast<CCTIDInt*>(command.get())->nValue;
    return -1;
}
} // namespace

TEST_F(CRenderCoreOptionsTest, TheStoredOptionsAgainOnlyTellTheGameCore)
{
    COptionParams options = core->GetOptions();
    core->ApplyGraphicsOptions(options);
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0]->GetType(), 116);
    EXPECT_TRUE(core->IsPrepareModels());
}

TEST_F(CRenderCoreOptionsTest, ShadowMapsFallBackToTheHighestLevelThatCanBeBuilt)
{
    D3D()->GetRecordingBackend()->RefuseSizesAbove(512); // levels 3 (2048) and 2 (1024) fail
    COptionParams options = core->GetOptions();
    options.ShadowDetail = 3;
    core->ApplyGraphicsOptions(options);
    // The command carries the level that was reached, not the one asked for: 3 and 2 are refused,
    // 1 is built.
    EXPECT_EQ(PostedValue(118), 1);
    EXPECT_EQ(core->GetOptions().ShadowDetail, 1);
    EXPECT_EQ(Posted().back()->GetType(), 116);
}

TEST_F(CRenderCoreOptionsTest, TargetsFallBackOneResolutionLevel)
{
    // A 4:3 back buffer, whose row of sizes grows from level to level.
    DestroyRenderCore();
    const int32_t row = FindNearestAspectRatio(C2Size(64, 48));
    // The longer edge is what counts, because the backend is later told to refuse by size.
    auto edgeAt = [row](int32_t level) {
        const C2Size size = GetResolutionTableEntry(row, level);
        return std::max(size.cx, size.cy);
    };
    // Looks for the first level whose longer edge is larger than that of the level below. Without
    // such a step no size limit could refuse one level and still let the other through.
    int32_t level = 1;
    while (level < 10 && edgeAt(level) <= edgeAt(level - 1))
        ++level;
    ASSERT_LT(level, 10);
    // Targets never exceed the back buffer: it is as large as the level that fails.
    const C2Size large = GetResolutionTableEntry(row, level);
    ASSERT_EQ(FindNearestAspectRatio(large), row);
    MakeDevice(large.cx, large.cy);
    core = CRenderCore::GetInstance();
    Posted().clear();
    COptionParams options = core->GetOptions();
    // The lower level is applied while nothing is refused yet, so the later request is a real
    // change of level with a working one beneath it.
    options.ResolutionLevel = level - 1; // the lower level builds
    core->ApplyGraphicsOptions(options);
    Posted().clear();
    // The limit equals the lower level's longer edge. Sizes above it fail, so that level still
    // fits and the next one does not.
    D3D()->GetRecordingBackend()->RefuseSizesAbove(static_cast<uint32_t>(edgeAt(level - 1)));
    options = core->GetOptions();
    options.ResolutionLevel = level;
    core->ApplyGraphicsOptions(options);
    EXPECT_EQ(PostedValue(117), level - 1);
    EXPECT_EQ(core->GetOptions().ResolutionLevel, level - 1);
    EXPECT_EQ(core->GetGBuffer().GetWidth(), GetResolutionTableEntry(row, level - 1).cx);
}

TEST_F(CRenderCoreOptionsTest, TheHighResolutionSwitchStretchesTheGrassDistance)
{
    SetViewDistanceFactor(10.0f);
    COptionParams options = core->GetOptions();
    options.GrassBorder = 255;
    core->ApplyGraphicsOptions(options);
    // The distance was worked out while the options were applied, so the factor can go back to 1
    // before the check without changing the result.
    SetViewDistanceFactor(1.0f);
    EXPECT_FLOAT_EQ(RenderShared().fGrassDistance, 20010.0f);
}
