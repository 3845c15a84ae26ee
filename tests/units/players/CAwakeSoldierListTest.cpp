// The players' awake lists: which soldiers are dormant, how the list follows
// waking, appearing, dying, moving between players and removal, and a walk
// over a list that changes under it. Every pass of the battle frame that
// passes over dormant soldiers walks these lists, so after each step a list
// must be exactly its player's soldiers that are not dormant, in their order.
#include "units/players/CAwakeSoldierList.h"

#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<CSoldier*> NotDormant(const CPlayer& player)
{
    std::vector<CSoldier*> out;
    for (CSoldier* soldier : player.GetHeroes())
        if (!soldier->IsDormant())
            out.push_back(soldier);
    return out;
}

std::vector<CSoldier*> Listed(const CPlayer& player)
{
    std::vector<CSoldier*> out;
    for (const CAwakeSoldierList::SEntry& entry : player.GetAwakeHeroes().GetEntries())
        out.push_back(entry.soldier);
    return out;
}

class AwakeSoldierListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        battle.BecomeRealmMaster({1});
        own = battle.AddPlayer(true);
        other = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(own, other);
    }
    CSoldier* Sleeper(CPlayer* player, float x)
    {
        CBattleFixture::SSoldierOptions options;
        options.appeared = false;
        return battle.AddSoldier(player, D3DXVECTOR3(x, 100.0f, 0.0f), options);
    }
    void ExpectFollows() const
    {
        EXPECT_EQ(Listed(*own), NotDormant(*own));
        EXPECT_EQ(Listed(*other), NotDormant(*other));
    }

    CBattleFixture battle{20, 20, 50.0f};
    CPlayer* own = nullptr;
    CPlayer* other = nullptr;
};

TEST_F(AwakeSoldierListTest, DormantIsAliveNeitherActivatedNorAppeared)
{
    struct Case
    {
        bool appeared;
        bool activated;
        bool dead;
        bool dormant;
    };
    const Case cases[] = {
        {false, false, false, true},  {true, false, false, false}, {false, true, false, false},
        {true, true, false, false},   {false, false, true, false}, {true, true, true, false},
    };
    for (const Case& c : cases)
    {
        CSoldier* soldier = Sleeper(own, 50.0f);
        if (c.appeared)
            soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
        if (c.activated)
            soldier->SetActivated(true);
        if (c.dead)
            soldier->Die(nullptr, 0);
        EXPECT_EQ(soldier->IsDormant(), c.dormant) << c.appeared << c.activated << c.dead;
        EXPECT_EQ(own->GetAwakeHeroes().Contains(soldier, soldier->GetHeroOrder()), !c.dormant)
            << c.appeared << c.activated << c.dead;
    }
    ExpectFollows();
}

TEST_F(AwakeSoldierListTest, WokenSoldierTakesItsPlaceInTheOrder)
{
    CSoldier* first = battle.AddSoldier(own, D3DXVECTOR3(50, 50, 0));
    CSoldier* middle = Sleeper(own, 100.0f);
    CSoldier* last = battle.AddSoldier(own, D3DXVECTOR3(150, 50, 0));
    EXPECT_EQ(Listed(*own), (std::vector<CSoldier*>{first, last}));
    middle->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, false);
    EXPECT_EQ(Listed(*own), (std::vector<CSoldier*>{first, middle, last}));
    ExpectFollows();
}

TEST_F(AwakeSoldierListTest, ListFollowsEveryChangeOfASoldier)
{
    std::vector<CSoldier*> sleepers;
    for (int32_t i = 0; i < 6; ++i)
        sleepers.push_back(Sleeper(i % 2 == 0 ? own : other, 50.0f + 60.0f * static_cast<float>(i)));
    ExpectFollows();
    EXPECT_TRUE(own->GetAwakeHeroes().IsEmpty());
    sleepers[0]->SetActivated(true);
    ExpectFollows();
    sleepers[0]->SetActivated(false);
    ExpectFollows();
    EXPECT_TRUE(own->GetAwakeHeroes().IsEmpty());
    // A dormant soldier that dies is a body: the frame's passes over bodies see it.
    sleepers[2]->Die(nullptr, 0);
    ExpectFollows();
    EXPECT_FALSE(sleepers[2]->IsDormant());
    sleepers[2]->Resurrect();
    ExpectFollows();
    // Moved to the other player: it leaves one list and joins the other at its end.
    sleepers[0]->SetActivated(true);
    other->AddHero(sleepers[0]);
    ExpectFollows();
    EXPECT_EQ(Listed(*other).back(), sleepers[0]);
    other->RemoveHero(sleepers[0]);
    ExpectFollows();
    EXPECT_EQ(sleepers[0]->GetHeroOrder(), 0u);
    // Without a player its changes reach no list.
    sleepers[0]->SetActivated(false);
    sleepers[0]->SetActivated(true);
    ExpectFollows();
    battle.Entities()->DeleteSoldier(sleepers[1]);
    ExpectFollows();
    sleepers[4]->ResetFlags();
    sleepers[4]->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
    ExpectFollows();
    sleepers[4]->ResetState();
    ExpectFollows();
}

TEST_F(AwakeSoldierListTest, WalkOverAChangingList)
{
    std::vector<CSoldier*> soldiers;
    for (int32_t i = 0; i < 6; ++i)
        soldiers.push_back(i % 2 == 0 ? battle.AddSoldier(own, D3DXVECTOR3(50.0f * i, 50, 0))
                                      : Sleeper(own, 50.0f * static_cast<float>(i)));
    // At the second soldier's visit: the fourth (ahead) wakes, the third (ahead) leaves.
    std::vector<CSoldier*> visited;
    own->GetAwakeHeroes().ForEach([&](CSoldier* soldier) {
        visited.push_back(soldier);
        if (soldier == soldiers[2])
        {
            soldiers[3]->SetActivated(true);
            soldiers[1]->SetActivated(true); // behind the walk: not visited
            soldiers[4]->SetActivated(false);
            soldiers[4]->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, true);
        }
        return true;
    });
    EXPECT_EQ(visited, (std::vector<CSoldier*>{soldiers[0], soldiers[2], soldiers[3]}));
    ExpectFollows();
    // The walk stops where fn says.
    visited.clear();
    own->GetAwakeHeroes().ForEach([&](CSoldier* soldier) {
        visited.push_back(soldier);
        return visited.size() < 2;
    });
    EXPECT_EQ(visited.size(), 2u);
}
} // namespace
