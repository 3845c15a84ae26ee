// Hostility as others read it: an item's enchantments for friends and foes go
// to the players the local player counts as such, one way only.
#include "units/players/CPlayer.h"

#include "items/CArtifact.h"
#include "skills/C2Modifier.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks whose view of hostility decides who receives an item's enchantments, and that unit
// ownership and enemy lists hold no duplicates. The first test applies one modifier through an
// item to the foes and then to the friends, and counts the modifiers on each player's component
// after each step. The second moves a unit between players and declares the same enemy repeatedly.
int32_t ModifierCount(CPlayer* player)
{
    const auto* modifiers = static_cast<const CComponent_Modifier*>(player->GetComponent(COMPONENT_MODIFIER));
    // The -1 keeps a missing component apart from one that holds no modifiers.
    return modifiers != nullptr ? modifiers->GetModifiers().GetCount() : -1;
}

TEST(PlayerHostility, EnchantmentsForFriendsAndFoesFollowTheLocalPlayersView)
{
    CBattleFixture battle;
    CPlayer* local = battle.AddPlayer();
    CPlayer* other = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer();
    battle.SetLocalPlayer(local);
    local->AddEnemyPlayer(foe);
    // If the other player's own list were asked, it would count as a foe and gain a modifier in
    // the first case.
    other->AddEnemyPlayer(local); // one way: the local player still counts it a friend
    ASSERT_FALSE(local->IsEnemy(other));

    C2Modifier modifier;
    modifier.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    modifier.property = PROPERTY_MANA;
    modifier.value = 5.0f;
    CArtifact item;
    struct Case
    {
        EArtifactEnchantmentTargetType target;
        std::vector<int32_t> counts; // local, other, foe afterwards
    };
    // The counts add up across the cases: the foe gets 1 in the first and keeps it, then the
    // friends' turn adds 1 to the local player and to the other.
    const Case cases[] = {
        {ENCHANTMENT_TARGET_FOES, {0, 0, 1}},
        {ENCHANTMENT_TARGET_FRIENDS, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // Suspend and resume stay paired around each application, so that the counts are read
        // after syncing has resumed.
        ModifierSyncSuspend();
        item.ApplyModifier(nullptr, modifier, c.target);
        ModifierSyncResume();
        EXPECT_EQ((std::vector<int32_t>{ModifierCount(local), ModifierCount(other), ModifierCount(foe)}), c.counts)
            << c.target;
    }
}

TEST(PlayerHostility, UnitsBelongToOnePlayerAndEnemiesAreListedOnce)
{
    CBattleFixture battle;
    CPlayer* first = battle.AddPlayer();
    CPlayer* second = battle.AddPlayer();
    CSoldier* unit = battle.AddSoldier(first, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    second->AddHero(unit);
    EXPECT_TRUE(first->GetHeroes().IsEmpty());
    ASSERT_EQ(second->GetHeroes().GetCount(), 1);
    EXPECT_EQ(unit->GetPlayer(), second);

    // The same enemy is given twice by id and once by pointer; both ways must share one duplicate
    // check.
    first->AddEnemy(second->id);
    first->AddEnemy(second->id);
    first->AddEnemyPlayer(second);
    EXPECT_EQ(first->GetEnemyCount(), 1);
    EXPECT_FALSE(second->IsEnemy(first)) << "hostility is one-way";
}
} // namespace
