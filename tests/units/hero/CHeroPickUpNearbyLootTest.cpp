// The automatic pick-up key: the loot around the hero that it may take.
#include "app/main/CMainCore.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// SetUp builds the scene from the outside in: the core's maps, the profile, the local player, then
// the hero at (100, 100). The hero has to exist before its id can be named as the local hero's.
class HeroPickUpNearbyLoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        battle.Core()->SetArtifactPropertiesMap(new CArtifactPropertiesMap());
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        battle.BecomeRealmMaster({1});
        objects = battle.Battle()->GetGameObjectManager();
    }

    // A landed gold pile lying exactly at the point.
    CLootObject* Gold(int32_t amount, const D3DXVECTOR2& at, uint32_t owner)
    {
        CLootObject* loot = objects->CreateLoot(SLootItem{LOOT_GOLD, amount, 0, 0, 0}, at, D3DXVECTOR2(1.0f, 0.0f),
                                                nullptr, 0);
        loot->Update(600.0f);
        // Set after the update, so that a movement made while landing cannot shift the pile. The
        // rows at 29.9 and 30 units differ by only a tenth of a unit.
        loot->SetPosition(D3DXVECTOR3(at.x, at.y, 0.0f));
        loot->SetOwner(owner);
        return loot;
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CGameObjectManager* objects = nullptr;
};
} // namespace

// Every pile within the range (30) that is nobody's or the hero's own is used
// in one press; piles of another hero, at or beyond the range, or no longer
// offering a pick-up stay.
TEST_F(HeroPickUpNearbyLoot, UsesEveryNearbyPileItMayTake)
{
    // Distances are from the hero at (100, 100): (129.9, 100) lies 29.9 away and is taken, (100,
    // 70) lies exactly 30 away and stays.
    struct Case
    {
        const char* what;
        D3DXVECTOR2 at;
        bool otherOwner;
        bool ownOwner;
        bool withoutPickup;
        bool taken;
    };
    const Case cases[] = {
        {"nobody's, near", {110.0f, 100.0f}, false, false, false, true},
        {"the hero's own, near", {100.0f, 125.0f}, false, true, false, true},
        {"just inside the range", {129.9f, 100.0f}, false, false, false, true},
        {"another hero's", {90.0f, 100.0f}, true, false, false, false},
        {"exactly at the range", {100.0f, 70.0f}, false, false, false, false},
        {"far", {160.0f, 100.0f}, false, false, false, false},
        {"no pick-up offered", {105.0f, 105.0f}, false, false, true, false},
    };
    std::vector<CLootObject*> piles;
    int32_t expectedGold = 0;
    int32_t amount = 1;
    for (const Case& c : cases)
    {
        // Owner 0 means nobody's; the hero's id plus 1000 is merely an id that differs from the
        // hero's.
        const uint32_t owner = c.ownOwner ? hero->id : (c.otherOwner ? hero->id + 1000u : 0u);
        CLootObject* loot = Gold(amount, c.at, owner);
        if (c.withoutPickup)
            loot->DetachInteraction(false);
        piles.push_back(loot);
        if (c.taken)
            expectedGold += amount;
        // Doubling gives the piles 1, 2, 4, 8 and so on, so a total names the piles behind it: the
        // three taken ones make 1 + 2 + 4 = 7, and no other choice of piles does.
        amount *= 2;
    }

    hero->PickUpNearbyLoot();

    EXPECT_EQ(profile->GetGold(), expectedGold);
    for (size_t i = 0; i < piles.size(); ++i)
    {
        // This pile lost its interaction before the press, so a null one proves nothing here. The
        // gold total covers it: using the pile would add 64.
        if (cases[i].withoutPickup)
            continue;
        EXPECT_EQ(piles[i]->GetInteraction() == nullptr, cases[i].taken) << cases[i].what;
    }
}

