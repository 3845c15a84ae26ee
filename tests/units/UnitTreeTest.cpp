// The class tree of units, traps and players: each class is what it derives
// from and nothing more, takes the holder kind of its class, draws its id from
// its kind's counter and enters the actor registry while it lives.
#include "foundation/GameUnbuilt.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "physics/C2PhysicsHolder.h"
#include "units/companion/CCompanion.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/traps/CMonsterTrap.h"
#include "world/actors/CActor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// What each object is (1) or is not (0), in this column order.
enum Column
{
    // The order is shared by three places: this enum, the casts in Kinds and the strings of the
    // case table. A new class needs a column in all of them, at the same position.
    kActor,
    kAnimActor,
    kUnitActor,
    kMovingUnitActor,
    kSoldier,
    kHero,
    kCompanion,
    kCritter,
    kTrap,
    kMonsterTrap,
    kComponentOwner,
    kPhysicsHolder,
    kHeroProperties,
    kColumnCount
};

// Casts the object to each class in turn and writes one digit per column. A plain soldier gives
// 1111100000110: the five classes from actor to soldier, then component owner and physics holder.
// Comparing the whole string also catches a base that should not be there.
std::string Kinds(CIDHolder* object)
{
    // Filled in the order of Column, two casts to a line read from left to right.
    const bool is[kColumnCount] = {
        dynamic_cast<CActor*>(object) != nullptr,          dynamic_cast<CAnimActor*>(object) != nullptr,
        dynamic_cast<CUnitActor*>(object) != nullptr,      dynamic_cast<CMovingUnitActor*>(object) != nullptr,
        dynamic_cast<CSoldier*>(object) != nullptr,        dynamic_cast<CHero*>(object) != nullptr,
        dynamic_cast<CCompanion*>(object) != nullptr,      dynamic_cast<CCritter*>(object) != nullptr,
        dynamic_cast<CTrap*>(object) != nullptr,           dynamic_cast<CMonsterTrap*>(object) != nullptr,
        dynamic_cast<CComponentOwner*>(object) != nullptr, dynamic_cast<C2PhysicsHolder*>(object) != nullptr,
        dynamic_cast<CHeroProperties*>(object) != nullptr,
    };
    std::string bits;
    for (bool b : is)
        bits += b ? '1' : '0';
    return bits;
}

class UnitTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ids come from counters shared by the whole process, so each test starts them anew and
        // does not depend on which tests ran before.
        CIDHolder::ResetIdCounters();
        // Both property sets point at the same unit properties, a member that lives through the
        // whole test body. A name set there is seen through either.
        soldierProperties.unit = &unitProperties;
        critterProperties.unit = &unitProperties;
    }
    // Leaves the counters reset for tests outside this fixture as well.
    void TearDown() override { CIDHolder::ResetIdCounters(); }

    CUnitProperties unitProperties;
    CSoldierProperties soldierProperties;
    CHeroProperties heroProperties;
    CCritterProperties critterProperties;
};

TEST_F(UnitTreeTest, EachClassIsWhatItDerivesFrom)
{
    struct Case
    {
        const char* name;
        // Objects are made only when their case runs, so one case's object is gone before the next
        // is built.
        std::function<CIDHolder*()> make;
        EID_HOLDER_TYPE kind;
        // Actor, AnimActor, UnitActor, Moving, Soldier, Hero, Companion, Critter, Trap, MonsterTrap,
        // ComponentOwner, PhysicsHolder, HeroProperties.
        const char* is;
    };
    // Hero and companion both carry the soldier kind, so the kind alone does not tell the class
    // and the digits have to. The two trap rows use the same Create: the type id decides whether a
    // plain trap or a monster trap comes back.
    const Case cases[] = {
        {"unit actor", [] { return new CUnitActor(4); }, EID_UNIT_ACTOR, "1110000000100"},
        {"soldier", [&] { return new CSoldier(&soldierProperties); }, EID_SOLDIER, "1111100000110"},
        {"hero", [&] { return new CHero(heroProperties, soldierProperties); }, EID_SOLDIER, "1111110000111"},
        {"companion", [&] { return new CCompanion(heroProperties, soldierProperties); }, EID_SOLDIER, "1111111000111"},
        {"critter", [&] { return new CCritter(&critterProperties, EID_CRITTER); }, EID_CRITTER, "1111000100100"},
        {"trap", [] { return CTrap::Create(HashName(u"spikes")); }, EID_TRAP, "1100000010100"},
        {"monster trap", [] { return CTrap::Create(CTrap::GetMonsterTrapTypeId()); }, EID_TRAP, "1100000011100"},
        {"player", [] { return new CPlayer(); }, EID_PLAYER, "0000000000100"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CIDHolder> object(c.make());
        // The case name is printed on failure, as the digits alone do not say which object was
        // wrong.
        EXPECT_EQ(Kinds(object.get()), c.is) << c.name;
        EXPECT_EQ(object->kind, c.kind) << c.name;
    }
}

TEST_F(UnitTreeTest, SoldiersCountTheirIdsFromOneAfterAReset)
{
    CSoldier first(&soldierProperties);
    // A hero draws from the soldiers' counter, hence id 2 after the soldier's 1.
    CHero second(heroProperties, soldierProperties);
    EXPECT_EQ(first.id, 1u);
    EXPECT_EQ(second.id, 2u);
    // The reset touches the counters only: first keeps its id 1 and third is given 1 as well.
    CIDHolder::ResetIdCounters();
    CSoldier third;
    EXPECT_EQ(third.id, 1u);
}

TEST_F(UnitTreeTest, TheActorRegistryAnswersLiveActorsOnly)
{
    auto* soldier = new CSoldier(&soldierProperties);
    auto* trap = CTrap::Create(HashName(u"spikes"));
    auto* critter = new CCritter(&critterProperties, EID_CRITTER);
    // The keys are taken while the objects live, since kind and id can't be read after the delete.
    const SIDHolder soldierKey(soldier->kind, soldier->id);
    const SIDHolder trapKey(trap->kind, trap->id);
    const SIDHolder critterKey(critter->kind, critter->id);
    EXPECT_EQ(CActor::FindActor(soldierKey), soldier);
    EXPECT_EQ(CActor::FindActor(trapKey), trap);
    EXPECT_EQ(CActor::FindActor(critterKey), critter);
    // Deleting one actor must remove its own entry and no other, so the soldier is looked up again
    // right after.
    delete trap;
    EXPECT_EQ(CActor::FindActor(trapKey), nullptr);
    EXPECT_EQ(CActor::FindActor(soldierKey), soldier);
    delete soldier;
    delete critter;
    EXPECT_EQ(CActor::FindActor(soldierKey), nullptr);
    EXPECT_EQ(CActor::FindActor(critterKey), nullptr);
    CPlayer player;
    // The player has a kind and an id like the others, but it does not derive from CActor and so
    // never enters this registry.
    EXPECT_EQ(CActor::FindActor(SIDHolder(player.kind, player.id)), nullptr) << "a player is no actor";
}

TEST_F(UnitTreeTest, ADefaultHeroStartsOnTheBasicAttack)
{
    CHero hero;
    EXPECT_EQ(hero.GetLevel(), 1);
    EXPECT_EQ(hero.GetExperience(), 0);
    EXPECT_TRUE(hero.IsFirstWeaponSet());
    EXPECT_EQ(hero.GetSkillBarPage(), 0);
    const SHeroAction basicAttack{ACTION_SLOT_ATTACK, 0};
    // Every page is checked, not just page 0 which is shown at the start, so a page left unfilled
    // is noticed.
    for (int32_t page = 0; page < CHero::kSkillBarPageCount; ++page)
    {
        for (const SHeroAction& slot : hero.GetSkillBarPageRecord(page).m_Slots)
            EXPECT_EQ(slot, basicAttack) << "page " << page;
        for (const SStoredAction& stored : hero.GetSkillBarPageRecord(page).m_StoredActions)
            EXPECT_EQ(stored, SStoredAction{});
    }
}

TEST_F(UnitTreeTest, HeroAndCompanionPointAtTheirOwnPropertyCopies)
{
    // Set before the hero is built, because the constructor copies the properties and the name is
    // expected in the copy.
    unitProperties.nameid = u"kelmoth";
    CHero hero(heroProperties, soldierProperties);
    // Asserted, not just expected, because the pointer is dereferenced below.
    ASSERT_NE(hero.GetUnitProperties(), nullptr);
    EXPECT_EQ(hero.GetUnitProperties(), &hero.GetOwnUnitProperties());
    EXPECT_EQ(hero.GetSoldierProperties(), &hero.GetOwnSoldierProperties());
    // The link inside the copied soldier properties has to be moved too. Copied member by member,
    // it would still point at the fixture's unitProperties.
    EXPECT_EQ(hero.GetOwnSoldierProperties().unit, &hero.GetOwnUnitProperties());
    EXPECT_TRUE(hero.GetUnitProperties()->nameid.Equals(u"kelmoth"));

    // The copy constructor has the same duty: unchanged pointers would lead into hero and dangle
    // once hero is gone.
    CHero copy(hero);
    EXPECT_EQ(copy.GetUnitProperties(), &copy.GetOwnUnitProperties()) << "a copy never points into the original";

    CCompanion companion(heroProperties, soldierProperties);
    EXPECT_NE(companion.GetUnitProperties(), &unitProperties);
    EXPECT_NE(companion.GetSoldierProperties(), &soldierProperties);
    EXPECT_EQ(companion.GetSoldierProperties()->unit, companion.GetUnitProperties());
}

TEST_F(UnitTreeTest, ACompanionStartsWithShuffledBanters)
{
    CCompanion companion;
    EXPECT_EQ(companion.GetForm(), 0);
    EXPECT_EQ(companion.GetBehaviour(), 1);
    // Nine entries in which all nine different names are found leave no room for a duplicate, so
    // count and lookup together prove a permutation. The order itself is not checked.
    ASSERT_EQ(companion.GetShoppingBanters().GetCount(), 9);
    ASSERT_EQ(companion.GetReturnBanters().GetCount(), 9);
    // Every banter once, in some order.
    for (int32_t n = 1; n <= 9; ++n)
    {
        // The lists hold name hashes, so the name is built first, as GoShopping1 for n = 1, and
        // then hashed.
        const uint32_t go = HashName(C2String::FromFormat(u"GoShopping%d", n).GetBuffer());
        const uint32_t back = HashName(C2String::FromFormat(u"BackFromShopping%d", n).GetBuffer());
        EXPECT_EQ(companion.GetShoppingBanters().Find(go) >= 0, true) << n;
        EXPECT_EQ(companion.GetReturnBanters().Find(back) >= 0, true) << n;
    }
    EXPECT_TRUE(CCompanion::GetFormPropertiesName(3).Equals(u"Miss_ghost"));
    // A form without a properties name answers with an empty string.
    EXPECT_EQ(CCompanion::GetFormPropertiesName(5).GetLength(), 0);
}

TEST_F(UnitTreeTest, TheOwnerPartOfASoldierLeadsBackToIt)
{
    CSoldier soldier(&soldierProperties);
    // The owner part is a base of its own inside the soldier, so its address may differ from the
    // soldier's. GetOwningObject has to give back the whole object, not the part.
    CComponentOwner* owner = &soldier;
    EXPECT_EQ(dynamic_cast<CSoldier*>(owner), &soldier);
    EXPECT_EQ(owner->GetOwningObject(), static_cast<CIDHolder*>(&soldier));
    EXPECT_EQ(dynamic_cast<CSoldier*>(owner->GetOwningObject()), &soldier);
    CPlayer player;
    // The cast picks the owner part, so the call goes through the same interface as for the
    // soldier.
    EXPECT_EQ(static_cast<CComponentOwner&>(player).GetOwningObject(), static_cast<CIDHolder*>(&player));
    EXPECT_EQ(player.GetPlayer(), &player);
}

TEST_F(UnitTreeTest, SlotsStayEmptyWhileNoPoolHandsOutComponents)
{
    CSoldier soldier(&soldierProperties);
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        EXPECT_FALSE(soldier.HasComponent(kind)) << kind;
    EXPECT_EQ(soldier.CreateComponent(COMPONENT_MODIFIER), nullptr);
    // Valid kinds run from 0 to kComponentKindCount - 1. The values just outside both ends must be
    // refused with null and not used as an index.
    EXPECT_EQ(soldier.CreateComponent(-1), nullptr);
    EXPECT_EQ(soldier.CreateComponent(kComponentKindCount), nullptr);
}

TEST(GameUnbuiltTest, ReachingAnUnbuiltMemberEndsTheProgramNamingIt)
{
    // Any member still waiting for its issue ends the program the same way.
    EXPECT_DEATH(GameUnbuilt("CTestUnits::Waiting"), "CTestUnits::Waiting is not built yet");
}
} // namespace
