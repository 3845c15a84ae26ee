// Loot on the ground: where a drop lands, its flight, map loot that lies
// still, the owner's hold on it, its 16-bit ids, and its record.
#include "world/objects/CLootObject.h"

#include "foundation/CIDHolder.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"
#include "world/interactions/CInteraction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Makes a gold entry, which gets its pickup interaction without the profile having to hold
// anything, unlike the artifact tested further down. Most tests here wrap it in a CLootObject and
// drive that with Update, the step in which a drop moves, becomes ready for pickup, lands and
// checks its owner.
SLootItem LootTestGold(int32_t amount)
{
    SLootItem entry;
    entry.kind = LOOT_GOLD;
    entry.value = amount;
    return entry;
}

// 30 x 30 quads of 10 units; '#' marks a blocked quad at the given column and row.
std::vector<std::string> LootTestNet(int32_t blockedColumn = -1, int32_t blockedRow = -1)
{
    // Rows come first, then columns: 30 quads of 10 units cover 300 units each way. A negative
    // column leaves the net open whatever the row says; with a column given, both must lie in 0 to
    // 29.
    std::vector<std::string> rows(30, std::string(30, '.'));
    if (blockedColumn >= 0)
        rows[static_cast<size_t>(blockedRow)][static_cast<size_t>(blockedColumn)] = '#';
    return rows;
}

// Owner 0 stands for everybody. The owner is set after construction, so the constructor's own
// choice of target does not know it.
std::unique_ptr<CLootObject> LootTestDrop(float x, float y, float dx, float dy, uint32_t owner = 0)
{
    auto loot = std::make_unique<CLootObject>(LootTestGold(10), D3DXVECTOR2(x, y), D3DXVECTOR2(dx, dy));
    loot->SetOwner(owner);
    return loot;
}
} // namespace

TEST(LootObject, ADropFliesTenUnitsAheadInAnArcOverTheGround)
{
    CBattleFixture battle;
    // The net has to be there before the drop is made, because the target is already set when the
    // loot comes back.
    battle.UseNet(LootTestNet(), 10.0f);
    auto loot = LootTestDrop(100.0f, 100.0f, 1.0f, 0.0f);
    EXPECT_EQ(loot->GetTarget(), D3DXVECTOR2(110.0f, 100.0f));
    EXPECT_EQ(loot->FindDropPosition(loot->GetTarget()), D3DXVECTOR2(110.0f, 100.0f)) << "the spot is free";
    EXPECT_NE(loot->GetInteraction(), nullptr);
    EXPECT_EQ(loot->GetInteraction()->GetKind(), INTERACTION_PICKUP);
    EXPECT_EQ(loot->GetSize().x, -1.0f) << "sized by its model later";

    // The flight lasts 500 ms, so 250 ms cover half of the ten units: 100 to 105.
    loot->Update(250.0f);
    EXPECT_FLOAT_EQ(loot->GetPosition().x, 105.0f);
    EXPECT_FLOAT_EQ(loot->GetPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(loot->GetPosition().z, loot->GetGroundHeight() + 32.5f) << "30 above the ground halfway";
    EXPECT_FALSE(loot->IsPickupReady());
    EXPECT_FALSE(loot->IsLanded());

    // 250 + 300 = 550 ms overshoots the flight by 50, and the position still stops at 110, not
    // 111.
    loot->Update(300.0f);
    EXPECT_TRUE(loot->IsPickupReady());
    EXPECT_FLOAT_EQ(loot->GetPosition().x, 110.0f);
    // Ready for pickup and landed are two separate states; the test allows one more step before it
    // expects the landing.
    loot->Update(16.0f);
    EXPECT_TRUE(loot->IsLanded());
}

TEST(LootObject, ABlockedTargetTakesTheFirstFreeCandidateOfTheFirstRing)
{
    struct Case
    {
        const char* name;
        int32_t blockedColumn; // the quad under (110, 100) is column 11, row 10
        uint32_t owner;
        uint32_t otherOwner; // a loot already aiming at (110, 100); 99 for none
        D3DXVECTOR2 expected;
    };
    // For a loot of owner 5, one of everybody (0) or of the same owner takes the spot, and one of
    // owner 6 does not. That fits the visibility test below, where a hero does not see another
    // hero's loot.
    const Case cases[] = {
        {"free", -1, 0, 99, {110.0f, 100.0f}},
        {"a blocked quad", 11, 0, 99, {130.0f, 100.0f}},
        {"a loot of everybody there", -1, 5, 0, {130.0f, 100.0f}},
        {"a loot of the same owner there", -1, 5, 5, {130.0f, 100.0f}},
        {"a loot of another owner may share the spot", -1, 5, 6, {110.0f, 100.0f}},
    };
    for (const Case& c : cases)
    {
        // A new fixture for each row, since the net and any live loot would otherwise affect the
        // next one.
        CBattleFixture battle;
        battle.UseNet(LootTestNet(c.blockedColumn, 10), 10.0f);
        std::unique_ptr<CLootObject> other;
        // Made first and never updated, so it still lies at its start: what occupies (110, 100) is
        // its target, not its position.
        if (c.otherOwner != 99)
            other = LootTestDrop(100.0f, 100.0f, 1.0f, 0.0f, c.otherOwner);
        auto loot = LootTestDrop(100.0f, 100.0f, 1.0f, 0.0f, c.owner);
        // Ring 1 has radius max(2 x max(size.x, size.y), 20) = 20 and starts at angle 0.
        const D3DXVECTOR2 found = loot->FindDropPosition(D3DXVECTOR2(110.0f, 100.0f));
        EXPECT_NEAR(found.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(found.y, c.expected.y, 1e-3f) << c.name;
    }
}

TEST(LootObject, OffTheNetNothingIsFreeAndTheDropStaysWhereItWasAimed)
{
    CBattleFixture battle;
    battle.UseNet(LootTestNet(), 10.0f);
    auto loot = LootTestDrop(100.0f, 100.0f, 1.0f, 0.0f);
    EXPECT_FALSE(loot->IsDropPositionFree(D3DXVECTOR2(-500.0f, -500.0f)));
    // The net runs from 0 to 300, so the point and its surroundings are off it. The search must
    // still end, and it hands back the point it was given.
    EXPECT_EQ(loot->FindDropPosition(D3DXVECTOR2(-500.0f, -500.0f)), D3DXVECTOR2(-500.0f, -500.0f));
}

TEST(LootObject, MapLootLiesStillAndLandsOnItsFirstStep)
{
    CBattleFixture battle;
    C2LootData record;
    record.kind = LOOT_GOLD;
    record.value = 40;
    record.position = D3DXVECTOR2(200.0f, 150.0f);
    record.direction = D3DXVECTOR2(0.0f, 3.0f);
    CLootObject loot(record);
    uint32_t bits = 0;
    const float timer = loot.GetFlightTimer();
    // Comparing the bits pins the float exactly. They are about 499.999, a thousandth below the
    // flight time of 500, so even a very short first step completes the flight.
    std::memcpy(&bits, &timer, 4);
    EXPECT_EQ(bits, 0x43F9FFDFu);
    EXPECT_TRUE(loot.IsLanded()) << "so no landing sound ever plays";
    // Landed from the start but not ready: map loot cannot be picked up until one Update has run.
    EXPECT_FALSE(loot.IsPickupReady());
    EXPECT_EQ(loot.GetEntry(), (SLootItem{LOOT_GOLD, 40, 0, 0, 0}));

    loot.Update(16.0f);
    EXPECT_TRUE(loot.IsPickupReady());
    EXPECT_FLOAT_EQ(loot.GetPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(loot.GetPosition().y, 150.0f);

    C2LootData stored;
    loot.StoreToData(stored);
    EXPECT_EQ(stored.kind, LOOT_GOLD);
    EXPECT_EQ(stored.value, 40);
    EXPECT_EQ(stored.position, D3DXVECTOR2(200.0f, 150.0f));
    EXPECT_EQ(stored.direction, D3DXVECTOR2(0.0f, 1.0f)) << "normalised";
}

TEST(LootObject, ResetFliesAgainFromWhereItLies)
{
    CBattleFixture battle;
    auto loot = LootTestDrop(100.0f, 100.0f, 1.0f, 0.0f);
    // 600 ms complete the 500 ms flight at (110, 100), and the extra step lets the loot land.
    loot->Update(600.0f);
    loot->Update(1.0f);
    ASSERT_TRUE(loot->IsLanded());
    loot->Reset();
    EXPECT_FALSE(loot->IsLanded());
    EXPECT_FALSE(loot->IsPickupReady());
    EXPECT_EQ(loot->GetStart(), D3DXVECTOR2(110.0f, 100.0f));
    // Start and target are now the same spot. The drop direction is not applied again, or the
    // target would be (120, 100).
    EXPECT_EQ(loot->GetTarget(), D3DXVECTOR2(110.0f, 100.0f));
}

TEST(LootObject, AnOwnedLootIsSeenByItsOwnerAndLosesItsInteractionWhenTheOwnerGoes)
{
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(50.0f, 50.0f, 0.0f));
    CTestHero* other = AddTestHero(battle, own, D3DXVECTOR3(60.0f, 50.0f, 0.0f));
    // Visibility is judged against the local hero, so this must be set before the loot is updated.
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));

    auto mine = LootTestDrop(100.0f, 100.0f, 1.0f, 0.0f, hero->id);
    auto theirs = LootTestDrop(100.0f, 100.0f, 1.0f, 0.0f, other->id);
    auto orphan = LootTestDrop(100.0f, 100.0f, 1.0f, 0.0f, 9999);
    // One step is needed: the owner is looked up in Update, and visibility and interaction follow
    // from that.
    for (CLootObject* loot : {mine.get(), theirs.get(), orphan.get()})
        loot->Update(16.0f);
    EXPECT_TRUE(mine->IsVisible());
    EXPECT_FALSE(theirs->IsVisible());
    // Hidden is not the same as ownerless: loot of another living hero disappears from view but
    // keeps its interaction.
    EXPECT_NE(theirs->GetInteraction(), nullptr);
    EXPECT_EQ(orphan->GetInteraction(), nullptr) << "no hero of that id";
}

TEST(LootObject, AnItemTheProfileDoesNotHoldMakesNoModelAndNoInteraction)
{
    CBattleFixture battle;
    SLootItem entry;
    entry.kind = LOOT_ARTIFACT;
    entry.value = 1234;
    CLootObject loot(entry, D3DXVECTOR2(10.0f, 10.0f), D3DXVECTOR2(1.0f, 0.0f));
    // Callers must expect a null interaction here, just as for loot whose owner is gone.
    EXPECT_EQ(loot.GetInteraction(), nullptr);
    EXPECT_EQ(loot.GetModelPath().GetLength(), 0);
    EXPECT_FALSE(loot.IsVisible());
}

TEST(LootObject, IdsStayWithin16BitsAndSkipLiveLoot)
{
    CBattleFixture battle;
    auto first = LootTestDrop(0.0f, 0.0f, 1.0f, 0.0f);
    auto second = LootTestDrop(0.0f, 0.0f, 1.0f, 0.0f);
    auto third = LootTestDrop(0.0f, 0.0f, 1.0f, 0.0f);
    ASSERT_EQ(first->id, 1u);
    ASSERT_EQ(third->id, 3u);
    second.reset(); // id 2 is free again

    // 65536 is the first value that does not fit in 16 bits, so the next loot has to search from
    // the bottom: 1 is live, 2 is free.
    CIDHolder::IdCounters().Set(EID_LOOT, 65536u);
    auto wrapped = LootTestDrop(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(wrapped->id, 2u) << "the lowest id no live loot holds";
    auto next = LootTestDrop(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(next->id, 4u) << "3 is live: skipped";
    // The counter moves on to one past the id just given, 4 + 1.
    EXPECT_EQ(CIDHolder::IdCounters().Get(EID_LOOT), 5u);

    // An ordinary counter below the limit is left alone.
    CIDHolder::IdCounters().Set(EID_LOOT, 700u);
    EXPECT_EQ(LootTestDrop(0.0f, 0.0f, 1.0f, 0.0f)->id, 700u);
}

TEST(LootObject, AnObstacleBetweenTheLootAndTheSpotBlocksItUnlessTheLootLiesInIt)
{
    CBattleFixture battle;
    battle.UseNet(LootTestNet(), 10.0f);
    // A square from (105, 95) to (115, 105). The straight line from (80, 100) to (130, 100) runs
    // through its middle, while the one to (80, 140) stays at x = 80 and misses it.
    battle.AddObstacle({{105.0f, 95.0f}, {115.0f, 95.0f}, {115.0f, 105.0f}, {105.0f, 105.0f}}, 1);
    auto outside = LootTestDrop(80.0f, 100.0f, 1.0f, 0.0f);
    EXPECT_FALSE(outside->IsDropPositionFree(D3DXVECTOR2(130.0f, 100.0f))) << "the wall stands between";
    EXPECT_TRUE(outside->IsDropPositionFree(D3DXVECTOR2(80.0f, 140.0f)));
    // The centre of the square. Its line to (140, 100) crosses the edge at x = 115 and is allowed
    // all the same, because it begins inside.
    auto inside = LootTestDrop(110.0f, 100.0f, 1.0f, 0.0f);
    EXPECT_TRUE(inside->IsDropPositionFree(D3DXVECTOR2(140.0f, 100.0f))) << "it may leave the obstacle it lies in";
}
