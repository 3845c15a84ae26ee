// The hero's reactions in combat: the rage of a kill, the end of an attack on
// a unit that died, the dodge roll and its second chance for heavy blows, and
// the walk to an object whose interaction the host uses on arrival.
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Modifier.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Opens the hero's protected state to the tests. The setters write the fields directly, so a test
// can start in the middle of an attack or a command without playing the frames that lead there.
class CReactionsHero : public CHero
{
public:
    CReactionsHero(const CHeroProperties& hero, const CSoldierProperties& soldier) : CHero(hero, soldier) {}

    // Tests keep the hero's values fixed: its health is not theirs to check.
    int32_t GetMaxHealth(bool) override { return 200; }
    void SetRageForTest(int32_t rage) { m_Rage = rage; }
    // Writes the pending action together with the target, so the hero has an attack under way that
    // a kill can end.
    void SetAttackTargetForTest(const SIDHolder& target)
    {
        m_PendingAction = 1;
        m_AttackTarget = target;
    }
    const SIDHolder& AttackTarget() const { return m_AttackTarget; }
    int32_t TargetLostTime() const { return m_TargetLostTime; }
    void SetCommandForTest(const SBattleCommand& given) { command = given; }
};

// A victim whose last hit the test chooses.
class CHitVictim : public CSoldier
{
public:
    explicit CHitVictim(CSoldierProperties* properties) : CSoldier(properties) {}
    void SetLastHitCritical(bool critical) { lastDamageCritical = critical; }
};

// Counts its uses in a variable of the test. It keeps a reference, so the counter must outlive the
// interaction.
class CCountingInteraction : public CInteraction
{
public:
    explicit CCountingInteraction(int32_t& uses) : CInteraction(INTERACTION_TALK, 50.0f), m_Uses(uses) {}
    void Interact(CSoldier*) override { ++m_Uses; }

private:
    int32_t& m_Uses;
};

// Adds one fixed modifier under the source (EID_REWARD, 1). The source is the handle for taking it
// off again: the dodge test removes modifiers by that same pair, so both places must agree.
void ReactionsAddModifier(CComponentOwner* owner, EProperty property, float value)
{
    C2Modifier modifier;
    modifier.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    modifier.property = property;
    modifier.value = value;
    static_cast<CComponent_Modifier*>(owner->CreateComponent(COMPONENT_MODIFIER))
        ->AddModifier(SIDHolder(EID_REWARD, 1), modifier);
}

class HeroReactions : public ::testing::Test
{
protected:
    // Sets up two hostile players and a hero for the local one, at (100, 100). The positions in
    // the tests are chosen relative to that point.
    HeroReactions()
    {
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        battle.SetLocalPlayer(own);
        battle.SetHumanPlayer(own);
        hero = new CReactionsHero(CHeroProperties(), battle.SoldierType(u"reactionshero", true));
        battle.AddUnit(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // A generator the core already has is kept; one is made only when there is none, because
        // the dodge test sets the generator's position itself.
        if (battle.Core()->GetRandomGenerator() == nullptr)
            battle.Core()->SetRandomGenerator(new C2RandomGenerator());
    }

    // Places an enemy 30 units from the hero. The critical flag is written directly, so no blow
    // has to be struck and no roll decides it.
    CHitVictim* AddVictim(bool critical)
    {
        auto* victim = new CHitVictim(&battle.SoldierType(u"melee"));
        battle.AddUnit(victim, foe, D3DXVECTOR3(130.0f, 100.0f, 0.0f));
        victim->SetLastHitCritical(critical);
        return victim;
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CReactionsHero* hero = nullptr;
};

TEST_F(HeroReactions, AKillPaysTheRagePerKillTwiceAfterACriticalLastHit)
{
    const struct
    {
        bool critical;
        int32_t times;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases)
    {
        // Rage is cleared for each row, so the value compared below comes from one kill: once the
        // rage per kill for a plain last hit, twice for a critical one.
        hero->SetRageForTest(0);
        hero->OnKill(AddVictim(c.critical));
        EXPECT_EQ(hero->GetRage(), c.times * hero->GetRagePerKill()) << (c.critical ? "critical" : "plain");
        EXPECT_GT(hero->GetLeaveBattleTimer(), 0.0f);
    }
}

TEST_F(HeroReactions, KillingTheAttackedUnitEndsTheAttackAtTheBattleTime)
{
    CHitVictim* other = AddVictim(false);
    CHitVictim* target = AddVictim(false);
    battle.RunUnitFrame(250.0f);
    hero->SetAttackTargetForTest(SIDHolder(target->kind, target->id));
    // Killing a bystander must leave the attack alone; only the death of the unit whose id the
    // target holds clears it to 0 and notes the time.
    hero->OnKill(other);
    EXPECT_EQ(hero->AttackTarget().id, target->id);
    hero->OnKill(target);
    EXPECT_EQ(hero->AttackTarget().id, 0u);
    EXPECT_EQ(hero->TargetLostTime(), battle.Battle()->GetGameTimeMs());
}

TEST_F(HeroReactions, FrozenStunnedOrHeldHeroesNeverDodge)
{
    CSoldier* attacker = battle.AddMelee(foe, D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    // Without the flags this hero would nearly always dodge: a blow of 1000 is above half of its
    // 200 hit points, so it earns the second roll, here with a chance of 95.
    ReactionsAddModifier(hero, PROPERTY_ETHEREALEVASION_DODGE, 95.0f);
    for (ESOLDIERFLAG flag : {SOLDIERFLAG_FREEZE, SOLDIERFLAG_STUNNED, SOLDIERFLAG_HOLD})
    {
        hero->SetSoldierFlag(flag, true, -1.0f, true);
        // A single miss could be luck even at a chance of 95; twenty in a row could hardly be.
        for (int32_t i = 0; i < 20; ++i)
            EXPECT_FALSE(hero->TryDodge(attacker, 1000)) << "flag " << flag;
        // Cleared again so that the next flag is tested on its own.
        hero->SetSoldierFlag(flag, false, -1.0f, true);
    }
}

TEST_F(HeroReactions, HeavyBlowsGetASecondRollAgainstTheClampedEtherealDodge)
{
    CSoldier* attacker = battle.AddMelee(foe, D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    C2RandomGenerator* random = battle.Core()->GetRandomGenerator();
    // The second draw from a position, the first one being the plain dodge roll.
    const auto secondDraw = [&](int32_t position) {
        random->SetPosition(RG_BATTLE_SYSTEM, position);
        random->RandIntRange(RG_BATTLE_SYSTEM, 0, 100);
        return random->RandIntRange(RG_BATTLE_SYSTEM, 0, 100);
    };
    // Positions whose second draw lands at 95 or above, and below 95.
    int32_t high = -1;
    int32_t low = -1;
    // Looks for the first position of either sort and stops once both are known. The values are
    // searched for rather than written down, so the test does not depend on the numbers the
    // generator happens to hold.
    for (int32_t position = 0; position < 2000 && (high < 0 || low < 0); ++position)
    {
        const int32_t draw = secondDraw(position);
        if (draw >= 95 && high < 0)
            high = position;
        if (draw < 95 && low < 0)
            low = position;
    }
    // A position still at -1 would make the rows below meaningless, so the test ends here if the
    // search failed.
    ASSERT_GE(high, 0);
    ASSERT_GE(low, 0);
    ASSERT_EQ(hero->GetDodgeChanceAgainst(attacker->GetAttack()), 0); // the plain roll never dodges

    // Half of the 200 hit points is 100, so a blow of 150 gets the second roll and one of exactly
    // 100 does not. A bonus of 200 counts as 95: the draw at position high, 95 or more, still
    // fails, while the one at low succeeds.
    struct Case
    {
        float ethereal;
        int32_t damage; // the hero has 200 hit points
        int32_t position;
        bool dodged;
    };
    const Case cases[] = {
        {0.0f, 150, low, false},   // no ethereal dodge: no second chance
        {200.0f, 150, high, false}, // clamped to 95: a draw of 95 or more fails
        {200.0f, 150, low, true},
        {200.0f, 100, low, false}, // not above half the hit points
    };
    for (const Case& c : cases)
    {
        // Takes off the bonus of the previous row. CreateComponent is used rather than a lookup,
        // so this also works in the first row, where the hero has not been given a modifier yet.
        static_cast<CComponent_Modifier*>(hero->CreateComponent(COMPONENT_MODIFIER))
            ->RemoveModifiersOfSource(SIDHolder(EID_REWARD, 1));
        if (c.ethereal != 0.0f)
            ReactionsAddModifier(hero, PROPERTY_ETHEREALEVASION_DODGE, c.ethereal);
        // Set right before the roll: any other draw in between would shift the sequence, and the
        // second roll would no longer be the one found above.
        random->SetPosition(RG_BATTLE_SYSTEM, c.position);
        const A2Array<SFloatingText>& texts = battle.Battle()->GetFloatingTexts()->GetTexts();
        // Texts stay in the list from row to row, so the test compares the growth of the count and
        // not the count itself.
        const int32_t textsBefore = texts.GetCount();
        EXPECT_EQ(hero->TryDodge(attacker, c.damage), c.dodged)
            << "ethereal " << c.ethereal << ", damage " << c.damage << ", position " << c.position;
        // A dodge rises above the hero in white; a failed roll shows nothing.
        ASSERT_EQ(texts.GetCount() - textsBefore, c.dodged ? 1 : 0);
        if (c.dodged)
        {
            EXPECT_EQ(texts[texts.GetCount() - 1].Colour, 0xFFFFFFFFu);
            EXPECT_EQ(texts[texts.GetCount() - 1].MotionType, 4);
        }
    }
}

TEST_F(HeroReactions, AnInteractWithinTheStopDistanceUsesTheObjectOnTheHostOnly)
{
    int32_t uses = 0;
    auto* object = new CActor(EID_UNIT_ACTOR);
    object->SetPosition(D3DXVECTOR3(103.0f, 100.0f, 0.0f));
    object->SetInteraction(new CCountingInteraction(uses));
    SBattleCommand interact(SBattleCommand::KIND_INTERACT, 0);
    // The command names its object by kind and id, not by pointer, so the actor must be alive
    // while the command runs.
    interact.Target = SIDHolder(object->kind, object->id);
    interact.Point = D3DXVECTOR2(103.0f, 100.0f);

    // The object lies 3 units from the hero, 103 against 100. A stop distance of 5 is already met,
    // one of 2 is not and leaves the command unfinished.
    struct Case
    {
        bool client;
        float stopDistance;
        int32_t uses;
        bool done;
    };
    const Case cases[] = {
        {false, 5.0f, 1, true}, // 3 units away within 5: used in this frame
        {true, 5.0f, 0, true},  // a client reports it done without the use
        {false, 2.0f, 0, false}, // farther than the stop distance: the hero walks
    };
    for (const Case& c : cases)
    {
        uses = 0;
        // No game control means that the game is hosted here; a client control makes this machine
        // a client, which must leave the use to the host.
        battle.Core()->SetGameControl(c.client ? new CClientGameControl() : nullptr);
        // An interact command carries its stop distance in the x of its direction.
        interact.Direction = D3DXVECTOR2(c.stopDistance, 0.0f);
        hero->SetCommandForTest(interact);
        EXPECT_EQ(hero->ExecuteCommand(true, 16.0f), c.done) << (c.client ? "client" : "host") << " stop "
                                                              << c.stopDistance;
        EXPECT_EQ(uses, c.uses) << (c.client ? "client" : "host") << " stop " << c.stopDistance;
    }
    battle.Core()->SetGameControl(nullptr);
    delete object;
}
TEST_F(HeroReactions, AnInteractOnAChestOpensItBeforeItsLootIsUsed)
{
    C2ObjectData record;
    record.model = C2String(u"Barrel");
    record.position = D3DXVECTOR2(103.0f, 100.0f);
    record.gold = 12;
    auto chest = std::make_unique<CTreasureChest>(record);
    // The gold in the record must give the chest an interaction at the start, or finding none at
    // the end would prove nothing.
    ASSERT_NE(chest->GetInteraction(), nullptr);
    SBattleCommand interact(SBattleCommand::KIND_INTERACT, 0);
    interact.Target = SIDHolder(chest->kind, chest->id);
    interact.Point = D3DXVECTOR2(103.0f, 100.0f);
    interact.Direction = D3DXVECTOR2(5.0f, 0.0f);
    hero->SetCommandForTest(interact);
    // One call has to do both steps, opening the chest and using its interaction; the checks below
    // read what it left behind, with no further frame run.
    EXPECT_TRUE(hero->ExecuteCommand(true, 16.0f));
    EXPECT_EQ(chest->GetState(), CTreasureChest::STATE_OPENING) << "opened for the hero";
    EXPECT_NE(chest->GetAnimEvent(0), nullptr) << "its clip's first event will reach it again";
    EXPECT_EQ(chest->GetInteraction(), nullptr) << "then its loot interaction was used";
}
} // namespace

TEST_F(HeroReactions, AFallenHeroOutsideHardcoreCarriesTheResurrectInteractionUntilResurrected)
{
    // Death is brought about directly, without a blow or a killer. The interaction must hang on
    // the hero itself, which is where others find it.
    hero->OnDeath(nullptr);
    ASSERT_NE(hero->GetInteraction(), nullptr);
    EXPECT_EQ(hero->GetInteraction()->GetKind(), INTERACTION_RESURRECT);
    // Resurrecting has to take the interaction off again, otherwise a living hero would still
    // offer to be resurrected.
    hero->Resurrect();
    EXPECT_EQ(hero->GetInteraction(), nullptr);
}
