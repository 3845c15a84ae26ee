// Gathering soldiers around a point: the side filter relative to a source,
// unit radii, the nearest-first order, the cone and rectangle filters and the
// aim slope over a navigation net.
#include "skills/BattleGathering.h"

#include "app/main/CMainCore.h"
#include "skills/CSkillArea.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class BattleGatheringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        battle.RemoveNet();
        own = battle.AddPlayer();
        ally = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
    }
    CSoldier* Soldier(CPlayer* player, float x, float y, float radius = 1.0f)
    {
        CBattleFixture::SSoldierOptions options;
        options.radius = radius;
        return battle.AddSoldier(player, D3DXVECTOR3(x, y, 0.0f), options);
    }
    static std::vector<CSoldier*> List(const A2Array<CSoldier*>& array)
    {
        return std::vector<CSoldier*>(array.begin(), array.end());
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* ally = nullptr;
    CPlayer* foe = nullptr;
};

TEST_F(BattleGatheringTest, TheSideFilterFollowsTheSourceSoldiersHostility)
{
    CSoldier* source = Soldier(own, 0.0f, 0.0f);
    CSoldier* friendOfSource = Soldier(ally, 2.0f, 0.0f);
    CSoldier* enemy = Soldier(foe, 3.0f, 0.0f);
    CSoldier* hidden = Soldier(foe, 4.0f, 0.0f);
    hidden->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 0.0f, true);
    CSoldier* second = Soldier(foe, 1.0f, 1.0f);
    struct Case
    {
        SIDHolder source;
        int32_t side;
        std::vector<CSoldier*> expected;
    };
    const SIDHolder bySoldier(EID_SOLDIER, source->id);
    const Case cases[] = {
        {bySoldier, 1, {source, friendOfSource}},
        {bySoldier, 2, {enemy, second}},
        {bySoldier, 0, {source, friendOfSource, enemy, hidden, second}},
        {SIDHolder(EID_PLAYER, own->id), 2, {enemy, hidden, second}},
        {SIDHolder(EID_PLAYER, own->id), 1, {source, friendOfSource}},
        {SIDHolder(EID_TRAP, 1), 2, {source, friendOfSource, enemy, hidden, second}},
    };
    for (const Case& c : cases)
    {
        A2Array<CSoldier*> out;
        CollectSoldiersInRadius(out, D3DXVECTOR2(0.0f, 0.0f), 10.0f, c.source, c.side, false);
        EXPECT_EQ(List(out), c.expected) << "kind " << c.source.kind << " side " << c.side;
    }
    EXPECT_TRUE(IsAnySoldierInRadius(D3DXVECTOR2(3.0f, 0.0f), 0.5f, bySoldier, 2));
    EXPECT_FALSE(IsAnySoldierInRadius(D3DXVECTOR2(30.0f, 0.0f), 5.0f, bySoldier, 0));
}

TEST_F(BattleGatheringTest, UnitRadiiCountUnlessIgnored)
{
    CSoldier* edge = Soldier(foe, 11.0f, 0.0f, 2.0f);
    A2Array<CSoldier*> out;
    CollectSoldiersInRadius(out, D3DXVECTOR2(0.0f, 0.0f), 10.0f, SIDHolder(), 0, false);
    EXPECT_EQ(List(out), std::vector<CSoldier*>{edge});
    out.Clear();
    CollectSoldiersInRadius(out, D3DXVECTOR2(0.0f, 0.0f), 10.0f, SIDHolder(), 0, true);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(BattleGatheringTest, SortedCollectionPutsTheNearestFirstAndKeepsTies)
{
    CSoldier* a = Soldier(own, 5.0f, 0.0f);
    CSoldier* b = Soldier(own, 1.0f, 0.0f);
    CSoldier* c = Soldier(own, 0.0f, 5.0f);
    A2Array<CSoldier*> out;
    CollectSoldiersInRadiusSorted(out, D3DXVECTOR2(0.0f, 0.0f), 10.0f, SIDHolder(), 3, false);
    EXPECT_EQ(List(out), (std::vector<CSoldier*>{b, a, c}));
    SortByDistance(out, D3DXVECTOR2(0.0f, 6.0f));
    EXPECT_EQ(out[0], c);
}

TEST_F(BattleGatheringTest, TheConeKeepsHalfItsAngleEachSide)
{
    const float radians = 3.14159265f / 180.0f;
    CSoldier* inside = Soldier(own, 10.0f * std::cos(44.0f * radians), 10.0f * std::sin(44.0f * radians));
    CSoldier* outside = Soldier(own, 10.0f * std::cos(46.0f * radians), -10.0f * std::sin(46.0f * radians));
    A2Array<CSoldier*> objects;
    objects.Add(outside);
    objects.Add(inside);
    FilterByCone(objects, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(2.0f, 0.0f), 90.0f);
    EXPECT_EQ(List(objects), std::vector<CSoldier*>{inside});
}

TEST_F(BattleGatheringTest, TheRectangleGrowsByTheUnitsRadius)
{
    D3DXVECTOR3 corners[4];
    GetRectangleCorners(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), 5.0f, 10.0f, corners);
    CSoldier* within = Soldier(own, 9.0f, 4.0f);
    CSoldier* overlapping = Soldier(own, 10.5f, 0.0f, 1.0f);
    CSoldier* away = Soldier(own, 0.0f, 7.0f, 1.0f);
    for (bool ignore : {false, true})
    {
        A2Array<CSoldier*> objects;
        objects.Add(within);
        objects.Add(overlapping);
        objects.Add(away);
        FilterByRectangle(objects, corners, ignore);
        const std::vector<CSoldier*> expected =
            ignore ? std::vector<CSoldier*>{within} : std::vector<CSoldier*>{within, overlapping};
        EXPECT_EQ(List(objects), expected) << ignore;
    }
}

TEST_F(BattleGatheringTest, TheAimSlopeIsZeroNearbyAndForATargetInsideTheShooter)
{
    EXPECT_EQ(GetAimSlope(nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(1, 0), D3DXVECTOR3(100, 0, 0), false), 0.0f)
        << "no navigation net";
    CMainCore::GetInstance(true)->SetQuadNet(MakeOpenNet(40, 40, 10.0f).release());
    CSoldier* shooter = Soldier(own, 50.0f, 50.0f, 20.0f);
    struct Case
    {
        D3DXVECTOR3 target;
        bool toTarget;
    };
    for (const Case& c : {Case{{80.0f, 50.0f, 0.0f}, false}, Case{{60.0f, 50.0f, 0.0f}, true},
                          Case{{200.0f, 50.0f, 0.0f}, false}, Case{{200.0f, 50.0f, 0.0f}, true}})
        EXPECT_EQ(GetAimSlope(shooter, D3DXVECTOR3(50, 50, 0), D3DXVECTOR2(1, 0), c.target, c.toTarget), 0.0f)
            << c.target.x << " " << c.toTarget << ": flat ground, or no distance to divide by";
}
} // namespace
