// Where the hero's casts aim (the point drawn in to the cast range and short
// of walls, the picked unit, a remembered target) and the action slots used
// without a pointer: the pad's attack and casts, the feedback sounds, the
// interaction key and the pad's action keys.
#include "tests/units/hero/HeroUseTestSupport.h"

#include "ui/CommandKeys.h"
#include "ui/game/ExecuteGameCommand.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"

#include <gtest/gtest.h>

using namespace heroUseTest;

namespace
{
constexpr int32_t kTargetingKeyDown = 256;

class HeroTargeting : public ::testing::Test
{
protected:
    // Built before hero, since members are initialised in the order they are declared and hero
    // copies a pointer that this constructor fills in.
    CHeroUseWorld world;
    CUseHero* hero = world.hero;
};

// The hero stands at (100, 100) with a cast range of 300, so a cursor at x = 600 is drawn in to
// 100 + 300 = 400. With the wall in the way the point ends 5.33 short of the edge at 300: the
// third of a unit from the query and 5 units more.
TEST_F(HeroTargeting, AForcedPointIsDrawnInToTheCastRangeAndShortOfWalls)
{
    C2Spell* spell = world.Learn(u"hurl", CAST_TARGET_AREA, TARGET_SIDE_ENEMY, 300);
    struct Case
    {
        const char* what;
        float cursorX;
        bool wall;
        float expectedX;
    };
    const Case cases[] = {
        {"beyond the range", 600.0f, false, 400.0f},
        // The obstacle query reports its crossing a third of a unit short of the edge.
        {"a wall edge crossed at 300", 600.0f, true, 294.67f},
        {"within the range, before the wall", 250.0f, true, 250.0f},
    };
    // The case without a wall has to come first: an added obstacle stays in the battle for the
    // cases after it.
    for (const Case& c : cases)
    {
        if (c.wall)
            world.battle.AddObstacle({{300, 50}, {350, 50}, {350, 150}, {300, 150}}, 2);
        world.PointAt(c.cursorX, 100.0f);
        // The selector's pick is noted before the call and compared after it, because resolving a
        // forced point must leave the current selection as it was.
        const SIDHolder before = world.selector->GetTarget();
        D3DXVECTOR2 point;
        SIDHolder target;
        EXPECT_TRUE(hero->ResolveSkillTarget(spell, true, point, target, false, SIDHolder())) << c.what;
        EXPECT_NEAR(point.x, c.expectedX, 0.05f) << c.what;
        EXPECT_NEAR(point.y, 100.0f, 0.05f) << c.what;
        EXPECT_EQ(world.selector->GetTarget(), before) << c.what;
    }
}

// The fifth argument demands a picked target. A caster skill has none to offer, so the first call
// returns false even with valid ground under the cursor; without the demand the same call succeeds
// and fills in the hero itself.
TEST_F(HeroTargeting, ACasterSkillOfTheOwnSideHasNoTargetToRequire)
{
    C2Spell* spell = world.Learn(u"ward", CAST_TARGET_CASTER, TARGET_SIDE_OWN, 0);
    world.PointAt(300.0f, 100.0f);
    D3DXVECTOR2 point;
    SIDHolder target;
    EXPECT_FALSE(hero->ResolveSkillTarget(spell, false, point, target, true, SIDHolder()));
    EXPECT_TRUE(hero->ResolveSkillTarget(spell, false, point, target, false, SIDHolder()));
    EXPECT_EQ(target, SIDHolder(EID_SOLDIER, hero->id));
}

TEST_F(HeroTargeting, ARememberedUnitOfASoldierSkillStaysTheTarget)
{
    C2Spell* spell = world.Learn(u"mend", CAST_TARGET_SOLDIER, TARGET_SIDE_OWN, 300);
    CSoldier* ally = world.battle.AddMelee(world.own, D3DXVECTOR3(200.0f, 150.0f, 0.0f));
    // The cursor is moved to empty ground far from the ally, so the target can come from nowhere
    // but the remembered holder in the last argument. The point then follows the ally's position
    // (200, 150), not the cursor.
    world.PointAt(600.0f, 600.0f);
    D3DXVECTOR2 point;
    SIDHolder target;
    ASSERT_TRUE(hero->ResolveSkillTarget(spell, false, point, target, true, SIDHolder(EID_SOLDIER, ally->id)));
    EXPECT_EQ(target, SIDHolder(EID_SOLDIER, ally->id)) << "the ally is healed, not the caster";
    EXPECT_EQ(point.x, 200.0f);
    EXPECT_EQ(point.y, 150.0f);
}

TEST_F(HeroTargeting, ASoldierUnderTheCursorIsTheTargetAPointerCastRequires)
{
    C2Spell* spell = world.Learn(u"smite", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, 300);
    // The enemy is 150 units from the hero, well inside the range of 300, so the two results below
    // differ through the cursor alone.
    CSoldier* enemy = world.AddEnemy(D3DXVECTOR3(250.0f, 100.0f, 0.0f));
    world.PointAt(250.0f, 100.0f);
    D3DXVECTOR2 point;
    SIDHolder target;
    ASSERT_TRUE(hero->ResolveSkillTarget(spell, false, point, target, true, SIDHolder()));
    EXPECT_EQ(target, SIDHolder(EID_SOLDIER, enemy->id));
    EXPECT_EQ(point.x, 250.0f);
    // The enemy is still alive and in range, but the new pick finds no soldier. The call fails
    // instead of falling back on the enemy resolved a moment ago.
    world.PointAt(600.0f, 600.0f);
    EXPECT_FALSE(hero->ResolveSkillTarget(spell, false, point, target, true, SIDHolder())) << "no enemy picked";
}

// ---- without a pointer ----

const SBattleCommand* LastLogged(CHeroUseWorld& world)
{
    // Stays null for an empty log, so a caller must first make sure that something was logged, as
    // the pad cast test does with its count.
    const SBattleCommand* last = nullptr;
    for (const SBattleCommand& command : world.battle.Battle()->GetCommandLog())
        last = &command;
    return last;
}

TEST_F(HeroTargeting, APadAttackWithNoEnemyInReachStrikesAlongTheFacing)
{
    // The facing is turned to +x, away from the enemy 300 units off in +y, so a strike that turned
    // towards the enemy would show in the command's point.
    hero->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    world.AddEnemy(D3DXVECTOR3(100.0f, 400.0f, 0.0f)); // out of melee reach
    hero->UseActionSlot(1, 0, false, false);
    const SBattleCommand& command = hero->GetCommand();
    EXPECT_EQ(command.Kind, SBattleCommand::KIND_ATTACK);
    EXPECT_FALSE(command.HasTarget());
    // For an attack without a target the point holds the facing as a direction: (1, 0) and not a
    // place on the ground such as (101, 100).
    EXPECT_EQ(command.Point.x, 1.0f);
    EXPECT_EQ(command.Point.y, 0.0f);
    EXPECT_EQ(hero->GetPendingAction(), 1);
}

// No enemy is added here. A skill for the own side's soldiers then falls to the hero itself, one
// for enemies issues nothing, and an area skill takes a point along the facing.
TEST_F(HeroTargeting, PadCastsAimAheadOfTheHero)
{
    struct Case
    {
        const char16_t* name;
        ECastTarget aim;
        ETargetSide side;
        int32_t castRange;
        bool issued;
        // An empty holder means that the cast is logged without a target unit.
        SIDHolder target;
        float pointY; // ahead of the hero at (100, 100), facing +y; FLT_MAX: no point
    };
    const SIDHolder self(EID_SOLDIER, hero->id);
    const Case cases[] = {
        {u"padrain", CAST_TARGET_AREA, TARGET_SIDE_OWN, 600, true, SIDHolder(), 550.0f}, // min(600, 450) ahead
        {u"padheal", CAST_TARGET_SOLDIER, TARGET_SIDE_OWN, 300, true, self, CGLBattleCore::kUnset},
        {u"padbolt", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, 300, false, SIDHolder(), 0.0f},
    };
    for (const Case& c : cases)
    {
        C2Spell* spell = world.Learn(c.name, c.aim, c.side, c.castRange);
        hero->SetEntry(1, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(spell->GetSkill()->id)});
        // The log keeps growing over the cases, so a cast is recognised by the count rising by one
        // and not by the log having entries.
        const int32_t before = world.battle.Battle()->GetCommandLog().GetCount();
        hero->UseActionSlot(1, 1, false, false);
        const int32_t after = world.battle.Battle()->GetCommandLog().GetCount();
        if (!c.issued)
        {
            EXPECT_EQ(after, before) << "no command for " << static_cast<int32_t>(c.aim);
            // The case ends here because the last logged command would still be the cast of an
            // earlier case.
            continue;
        }
        ASSERT_EQ(after, before + 1);
        const SBattleCommand* cast = LastLogged(world);
        EXPECT_EQ(cast->Kind, SBattleCommand::KIND_CAST);
        EXPECT_EQ(cast->SkillId, static_cast<int32_t>(spell->GetSkill()->id));
        EXPECT_EQ(cast->Target, c.target);
        // An exact comparison is right for this marker, as it is stored and not calculated; the
        // real points below get a tolerance.
        if (c.pointY == CGLBattleCore::kUnset)
            EXPECT_EQ(cast->Point.x, CGLBattleCore::kUnset);
        else
        {
            EXPECT_NEAR(cast->Point.x, 100.0f, 0.05f);
            EXPECT_NEAR(cast->Point.y, c.pointY, 0.05f);
        }
        EXPECT_EQ(hero->GetPendingAction(), 2);
    }
}

// Each case has one thing wrong, so the sound can be tied to its cause: 5 mana against a cost of
// 10 gives feedback 5, and 50 mana with a running cooldown gives feedback 7.
TEST_F(HeroTargeting, AnInstantSkillThatCannotBeCastSaysWhy)
{
    C2Spell* spell = world.Learn(u"blink", CAST_TARGET_AREA, TARGET_SIDE_ALL, 300);
    spell->skill->instantCast = true;
    spell->skill->manaCosts.Add(10);
    hero->SetEntry(1, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(spell->GetSkill()->id)});
    struct Case
    {
        float mana;
        float cooldown;
        int32_t feedback;
    };
    const Case cases[] = {
        {5.0f, 0.0f, 5},      // short of mana
        {50.0f, 1000.0f, 7},  // mana enough, on cooldown
    };
    for (const Case& c : cases)
    {
        // The hero appends its sounds to one list, so without clearing it the second case would
        // also see the sound of the first.
        hero->feedback.clear();
        hero->SetManaForTest(c.mana);
        spell->SetCooldown(c.cooldown, c.cooldown);
        hero->UseActionSlot(1, 1, false, false);
        // Comparing the whole list also proves that the refusal is heard once and not repeated.
        EXPECT_EQ(hero->feedback, std::vector<int32_t>{c.feedback}) << c.mana;
        // KIND_LAST shows that the refused skill left no command on the hero.
        EXPECT_EQ(hero->GetCommand().Kind, SBattleCommand::KIND_LAST);
    }
}

TEST_F(HeroTargeting, ThePadActionKeyPressesOncePerKeyDown)
{
    // Hosting with the recorder on makes an instant cast countable: its block reaches the realm's
    // message table and is kept there without being handled.
    world.Host(true);
    C2Spell* spell = world.Learn(u"flash", CAST_TARGET_AREA, TARGET_SIDE_ALL, 300);
    spell->skill->instantCast = true;
    spell->skill->cooldowns.Add(5.0f);
    hero->SetEntry(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(spell->GetSkill()->id)});
    hero->SetManaForTest(100.0f);
    ExecuteGameCommand(kTargetingKeyDown, CKT_CONTROLLER_ACTION_1);
    // The second key down comes with no release between, as when a held key repeats. It must not
    // count as a new press: the skill has a cooldown of 5, so another attempt would be refused
    // with a sound.
    ExecuteGameCommand(kTargetingKeyDown, CKT_CONTROLLER_ACTION_1);
    EXPECT_EQ(HeroCasts().size(), 1u);
    EXPECT_TRUE(hero->feedback.empty()) << "a second press would have met the cooldown";
    EXPECT_EQ(hero->GetHeldSlot(), 0);
}

TEST_F(HeroTargeting, TheInteractionKeyNeverCastsSlot0sInstantSkill)
{
    world.Host(true);
    C2Spell* spell = world.Learn(u"spark", CAST_TARGET_AREA, TARGET_SIDE_ALL, 300);
    spell->skill->instantCast = true;
    hero->SetEntry(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(spell->GetSkill()->id)});
    hero->SetManaForTest(100.0f);
    // The first argument tells the keys apart, 4 for interaction and 1 for the action key, while
    // both calls name slot 0, where the instant skill lies.
    hero->UseActionSlot(4, 0, false, false);
    EXPECT_TRUE(HeroCasts().empty());
    EXPECT_EQ(spell->GetCooldownLeft(), 0.0f);
    EXPECT_EQ(hero->GetHeldSlot(), -1);
    // The counter-check: with the same mana and the same entry the action key does cast, so the
    // empty list above is due to the interaction key and not to a skill that could not be cast.
    hero->UseActionSlot(1, 0, false, false);
    EXPECT_EQ(HeroCasts().size(), 1u) << "the action key casts it";
}
} // namespace

namespace
{
class CTargetingInteraction : public CInteraction
{
public:
    CTargetingInteraction() : CInteraction(static_cast<EINTERACTION_TYPE>(1), 100.0f) {}
    // Does nothing, so the test sees just the command that InteractWith gave the hero.
    void Interact(CSoldier*) override {}
};

class CTargetingObject : public CActor
{
public:
    // Whether the object can be attacked is fixed for its lifetime, which lets two objects of the
    // same kind differ in this one answer.
    CTargetingObject(EID_HOLDER_TYPE kind, bool attackable) : CActor(kind), m_attackable(attackable)
    {
        SetPosition(D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        SetInteraction(new CTargetingInteraction());
    }
    bool IsAttackable() override { return m_attackable; }

private:
    bool m_attackable;
};

// Both cases are treasure chests, so the choice of command rests on IsAttackable and not on the
// kind. The interact target and the pending action 4 are the same either way, even where the
// command is an attack.
TEST_F(HeroTargeting, InteractingSendsTheHeroToTheObjectAndAttacksAChestThatCanBeBroken)
{
    struct Case
    {
        EID_HOLDER_TYPE kind;
        bool attackable;
        int32_t command;
    };
    const Case cases[] = {
        {EID_TREASURE_CHEST, true, SBattleCommand::KIND_ATTACK},
        {EID_TREASURE_CHEST, false, SBattleCommand::KIND_INTERACT},
    };
    for (const Case& c : cases)
    {
        // Starts each case from a plain stop, so that the command checked below cannot be left
        // over from the case before.
        hero->GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 1));
        CTargetingObject object(c.kind, c.attackable);
        const SIDHolder holder(object.kind, object.id);
        hero->InteractWith(holder);
        EXPECT_EQ(hero->GetCommand().Kind, c.command) << c.attackable;
        EXPECT_EQ(hero->GetCommand().Target, holder) << c.attackable;
        EXPECT_EQ(hero->GetInteractTarget(), holder) << c.attackable;
        EXPECT_EQ(hero->GetPendingAction(), 4) << c.attackable;
        // The object lives on the stack and is destroyed at the end of this pass; the stop takes
        // the hero off it first, so no command keeps aiming at an object that is gone.
        hero->GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 1));
    }
}
} // namespace
