/*
 * Checks how the handler divides terrain sub-nets into partitions and when it builds and releases
 * a heightfield for each. Sub-nets, cell size and heights are set on the fake game link first;
 * BuildTerrain then turns them into partitions with trigger boxes. A heightfield appears when a
 * trigger report touches its partition or when an object is placed over it. It goes again after
 * enough steps without a touch.
 */
#include "physics/C2PhysicsHandler.h"

#include "tests/physics/PhysicsHandlerFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace physics_test;

namespace
{
class PhysicsTerrain : public PhysicsHandlerFixture
{
protected:
    // The partitions' extents in x, by column, of sub-net 0.
    std::vector<float> ColumnWidths(int32_t subNet) const
    {
        // Keyed by column, so the widths come out from left to right and partitions of the same
        // column in other rows fall into one entry.
        std::map<int32_t, float> widths;
        for (const auto& entry : handler->GetPartitions())
        {
            float minX, minY, extentX, extentY;
            if (entry.second->nSubNet == subNet &&
                handler->GetPartitionRect(*entry.second, minX, minY, extentX, extentY))
                widths[entry.second->nColumn] = extentX;
        }
        std::vector<float> out;
        for (const auto& w : widths)
            out.push_back(w.second);
        return out;
    }
};
} // namespace

TEST_F(PhysicsTerrain, PartitionsCoverThePhysicsSubNets)
{
    // A partition of 160 is four cells of 40. The first sub-net, 310 wide, divides into 160 + 150,
    // the second, 330 wide, into 160 + 160 + 10.
    link.cellX = link.cellY = 40.0f;
    link.AddSubNet(0, 0, 310, 100);
    link.AddSubNet(1000, 0, 1330, 100);
    // The last argument marks a sub-net without physics, which must get no partitions.
    link.AddSubNet(2000, 0, 2500, 100, false);
    handler->BuildTerrain();
    EXPECT_EQ(handler->GetPartitionSizeX(), 160.0f);
    EXPECT_EQ(ColumnWidths(0), (std::vector<float>{160, 150}));
    // The last strip is narrower than half a partition and still gets one.
    EXPECT_EQ(ColumnWidths(1), (std::vector<float>{160, 160, 10}));
    EXPECT_TRUE(ColumnWidths(2).empty());
    // Each box is a static trigger in the partition group.
    const S2HeightFieldPartitionInfo* partition = handler->GetPartitions().begin()->second;
    EXPECT_EQ(partition->pBoxActor->getGroup(), 1);
    EXPECT_EQ(partition->pBoxShape->getGroup(), 1);
    EXPECT_FALSE(partition->pBoxActor->isDynamic());
    // A cell size that is not usable makes no partitions.
    link.cellX = 0.0f;
    // Building again discards the earlier partitions even though no new ones can be made.
    handler->BuildTerrain();
    EXPECT_TRUE(handler->GetPartitions().IsEmpty());
}

TEST_F(PhysicsTerrain, SampleCountFollowsTheSurface)
{
    link.AddSubNet(0, 0, 150, 150);
    handler->BuildTerrain();
    ASSERT_EQ(handler->GetPartitions().GetCount(), 1);
    const S2HeightFieldPartitionInfo& partition = *handler->GetPartitions().begin()->second;
    EXPECT_EQ(handler->ChooseSampleCount(partition), 2);
    // A plane is reproduced exactly by its corner samples, so a slope alone asks for no more than
    // flat ground does.
    link.height = [](int32_t, float x, float) { return 0.1f * x; };
    EXPECT_EQ(handler->ChooseSampleCount(partition), 2);
    link.height = [](int32_t, float x, float y) {
        return 20.0f * std::sin(x * std::numbers::pi_v<float> / 20.0f) * std::sin(y * std::numbers::pi_v<float> / 20.0f);
    };
    const int32_t n = handler->ChooseSampleCount(partition);
    // The net's resolution bounds it: 150 / 10 + 0.5 truncated, plus one.
    EXPECT_GT(n, 2);
    // With the numbers put in: 15.5 truncates to 15, and one more makes 16.
    EXPECT_LE(n, 16);
}

TEST_F(PhysicsTerrain, HeightsBecomeClampedSamples)
{
    struct Case
    {
        float height;
        int16_t expected;
    };
    // Fractions are cut toward zero, not rounded down: -12.9 gives -12. The range and NaN must be
    // dealt with before the cast, because converting such floats to int16_t is undefined in C++.
    const Case cases[] = {{40000.0f, 32767}, {-40000.0f, -32768}, {12.9f, 12}, {-12.9f, -12}, {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(C2PhysicsHandler::HeightToSample(c.height), c.expected) << c.height;
}

TEST_F(PhysicsTerrain, TouchedPartitionsKeepTheirHeightField)
{
    link.AddSubNet(0, 0, 300, 150);
    handler->BuildTerrain();
    ASSERT_EQ(handler->GetPartitions().GetCount(), 2);
    // Something placed: the trigger reports need a placed object.
    PlaceInstance({NxVec3(1000, 1000, 0)});
    auto it = handler->GetPartitions().begin();
    S2HeightFieldPartitionInfo* kept = it->second;
    S2HeightFieldPartitionInfo* once = (++it)->second;
    // The probe stands at (1000, 1000, 0), outside the sub-net, so placing it built no
    // heightfield; only the reports queued here count as touches.
    platform::CRecordingPhysicsActor* probe = SceneActorOf(handler->GetObject(0));
    // Queued once, before the loop, while the other partition is touched again ahead of every
    // step.
    scene->QueueTrigger(*once->pBoxShape, *probe->GetShape(0), NX_TRIGGER_ON_STAY);
    for (int32_t step = 0; step < 13; ++step)
    {
        scene->QueueTrigger(*kept->pBoxShape, *probe->GetShape(0), NX_TRIGGER_ON_STAY);
        handler->Simulate(16.0f);
        if (step == 1)
        {
            EXPECT_NE(once->pHeightFieldActor, nullptr);
        }
        if (step == 10)
        {
            EXPECT_NE(once->pHeightFieldActor, nullptr) << "released only above 10 steps";
        }
        if (step == 11)
        {
            EXPECT_EQ(once->pHeightFieldActor, nullptr) << "released 11 steps after the touch";
        }
    }
    EXPECT_NE(kept->pHeightFieldActor, nullptr);
    EXPECT_EQ(once->pHeightFieldActor, nullptr);
    // The count drops to one, so releasing a partition's actor also releases its heightfield in
    // the SDK.
    EXPECT_EQ(sdk->GetHeightFields().size(), 1u);
    // The heightfield: 2 x 2 flat samples, a static actor in the terrain group.
    EXPECT_EQ(kept->pHeightFieldActor->getGroup(), 4);
    EXPECT_EQ(sdk->GetHeightFields()[0]->getNbRows(), 2u);
}

TEST_F(PhysicsTerrain, PlacingBuildsTheHeightFieldUnderTheObject)
{
    link.AddSubNet(0, 0, 150, 150);
    handler->BuildTerrain();
    C2PhysicsObjectBase* object = PlaceInstance({NxVec3(20, 20, 5)});
    const S2HeightFieldPartitionInfo* partition = handler->GetPartitions().begin()->second;
    ASSERT_NE(partition->pHeightFieldActor, nullptr);
    // Placing an object also sets this flag for the pair of ground and object, so a test can read
    // it before any step has run.
    EXPECT_EQ(scene->getActorPairFlags(*partition->pHeightFieldActor, *SceneActorOf(object)),
              NX_NOTIFY_CONTACT_MODIFICATION);
    EXPECT_EQ(handler->GetBuiltPartitions().GetCount(), 1);
    // The sub-net ends at 150, so there is no partition under (500, 500) and nothing to build.
    C2PhysicsObjectBase* outside = PlaceInstance({NxVec3(500, 500, 5)});
    EXPECT_FALSE(handler->BuildTerrainAround(outside));
}
