// The render core's level load: the game thread receives the net and the properties by commands 100 and
// 102, also when the level fails (then with null), so that its load handshake ends.
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "render/device/MainCoreReplies.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/LevelFile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/core/RenderCoreFixture.h"
#include "tests/render/environment/LevelFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The sink is a plain function pointer and cannot capture the fixture, so the lines are kept in a
// function-local static that outlives each test and has to be cleared by hand.
std::vector<std::string>& RenderCoreLevelLines()
{
    static std::vector<std::string> lines;
    return lines;
}
void KeepRenderCoreLevelLine(const std::string& line)
{
    RenderCoreLevelLines().push_back(line);
}
} // namespace

class LevelLoadRenderCoreTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // Lines of an earlier test are dropped before the sink is installed, so the count starts
        // at zero.
        RenderCoreLevelLines().clear();
        SetLevelFileLogSink(&KeepRenderCoreLevelLine);
    }
    void TearDown() override
    {
        // The sink is removed first, so nothing logged during the rest of the teardown is
        // collected.
        SetLevelFileLogSink(nullptr);
        CEffectManager::DestroyInstance();
        RenderCoreTest::TearDown();
    }
    TempFolder folder;
};

TEST_F(LevelLoadRenderCoreTest, GoodAndFailedLevelsBothPostNetAndProperties)
{
    using namespace LevelWriter;
    SLevelSpec spec;
    spec.net = true;
    spec.properties = true;
    spec.effects = -1;
    const std::vector<uint8_t> body = LevelBytes(spec, C2Archive::CurrentVersion);
    struct Case
    {
        const char* name;
        // The cut case is one byte shorter than the full body, so everything before the last byte
        // is still intact.
        size_t length;
        bool good;
    };
    for (const Case& c : {Case{"good", body.size(), true}, Case{"cut", body.size() - 1, false}})
    {
        SCOPED_TRACE(c.name);
        // Both cases share one core and one fixture, so the posted commands and log lines of the
        // good load must go before the cut one is counted.
        Posted().clear();
        RenderCoreLevelLines().clear();
        const C2String path = folder.GamePath(u"level.QZT");
        ASSERT_TRUE(SaveLevelFile(path, std::vector<uint8_t>(body.begin(), body.begin() + c.length),
                                  C2Archive::CurrentVersion));
        core->LoadLevel(path);
        auto nets = PostedOf<CCTID_MC_QuadNet_Loaded>(MainCommandType::kQuadNetLoaded);
        auto containers =
            PostedOf<CCTID_MC_LevelPropertyContainer_Loaded>(MainCommandType::kLevelPropertyContainerLoaded);
        ASSERT_EQ(nets.size(), 1u);
        ASSERT_EQ(containers.size(), 1u);
        // The Take calls hand over the objects, and the unique_ptrs free them at the end of each
        // round; null is fine for the failed level.
        std::unique_ptr<C2QuadNet> net(nets[0]->TakeQuadNet());
        std::unique_ptr<C2LevelPropertyContainer> container(containers[0]->TakeContainer());
        EXPECT_EQ(net != nullptr, c.good);
        EXPECT_EQ(container != nullptr, c.good);
        EXPECT_EQ(core->GetTerrain() != nullptr, c.good);
        // This holds in both cases: after the failed load the global terrain has to be null as
        // well, not the terrain of the good load before it.
        EXPECT_EQ(GetGlobalTerrain(), core->GetTerrain());
        EXPECT_EQ(RenderCoreLevelLines().size(), c.good ? 0u : 1u);
    }
}
