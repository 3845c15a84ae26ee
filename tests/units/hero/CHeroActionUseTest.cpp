// The hero's action slots under the mouse, one call of HandleActionSlot per
// frame as the battle core makes them: attacks, instant casts sent to the
// host, channelled skills switched off on release, walks and their repeats.
#include "tests/units/hero/HeroUseTestSupport.h"

#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

using namespace heroUseTest;

namespace
{
// The loot labels' window as the hero reads it: a chosen highlighted loot.
class CHighlightedLoot : public C2Window, public ILootLabelWindow
{
public:
    explicit CHighlightedLoot(C2UI* manager) : C2Window(manager, 46) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
    // Hands back whatever the test last put in loot. A default SIDHolder stands for no highlighted
    // label.
    SIDHolder GetHoveredLoot() const override { return loot; }
    SIDHolder loot;
};

class HeroActionUse : public ::testing::Test
{
protected:
    // A press of the slot and its first frame.
    void Press(int32_t slot, bool shift = false) { hero->HandleActionSlot(slot, true, shift, false); }
    // A later frame with the button still down: neither the press flag (second argument) nor the
    // release flag (fourth) is set. Tests make the release frame themselves with the fourth
    // argument true.
    void Hold(int32_t slot, bool shift = false) { hero->HandleActionSlot(slot, false, shift, false); }

    CHeroUseWorld world;
    // Must stay declared after world: members are initialised in declaration order, and this one
    // reads world.hero.
    CUseHero* hero = world.hero;
};

TEST_F(HeroActionUse, AnInstantSkillOnTheLeftButtonStrikesAndWithShiftGoesToTheHost)
{
    // With true, the cast can be read back as a message through HeroCasts(). The loopback test
    // further down passes false and sees the cast carried out instead.
    world.Host(true);
    C2Spell* spell = world.Learn(u"quickbolt", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, 300);
    spell->skill->instantCast = true;
    const int32_t skillId = static_cast<int32_t>(spell->GetSkill()->id);
    hero->SetEntry(0, SHeroAction{ACTION_SLOT_SKILL, skillId});
    hero->SetManaForTest(100.0f);
    // The order matters: the cast has to carry these as Extras[0] = 2 and Extras[1] = 1.
    hero->SetQueuedPowerups(0, {2, 1});
    CSoldier* enemy = world.AddEnemy(D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    world.PointAt(300.0f, 100.0f);
    const SIDHolder picked = world.selector->GetTarget();
    // Proves the cursor really lies on the enemy. Without it the later comparisons with picked
    // could pass on two empty holders.
    ASSERT_EQ(picked, SIDHolder(EID_SOLDIER, enemy->id));

    Press(0);
    EXPECT_TRUE(HeroCasts().empty());
    EXPECT_EQ(hero->GetCommand().Kind, SBattleCommand::KIND_ATTACK) << "plain left: the basic attack";
    EXPECT_EQ(hero->GetCommand().Target, picked);
    // The release frame ends the hold, so that the shifted press below starts with no slot held.
    hero->HandleActionSlot(0, false, false, true);

    Press(0, true);
    // Exactly one message for one press. It has to be an ASSERT, because the next line reads
    // element 0.
    ASSERT_EQ(HeroCasts().size(), 1u);
    const SBattleCommand cast = CHeroUseWorld::Decode(HeroCasts()[0]);
    EXPECT_EQ(cast.Kind, SBattleCommand::KIND_CAST);
    EXPECT_EQ(cast.UnitId, static_cast<int32_t>(hero->id));
    EXPECT_EQ(cast.SkillId, skillId);
    EXPECT_EQ(cast.Target, picked);
    EXPECT_EQ(cast.Extras.GetCount(), 2);
    EXPECT_EQ(cast.Extras[0], 2);
    EXPECT_EQ(cast.Extras[1], 1);
    // The slot counts as held even though the cast was instant, and only the release frame below
    // sets it back to -1.
    EXPECT_EQ(hero->GetHeldSlot(), 0);
    EXPECT_EQ(world.selector->GetTarget(), picked);
    hero->HandleActionSlot(0, false, true, true);
    EXPECT_EQ(hero->GetHeldSlot(), -1);
}

TEST_F(HeroActionUse, ReleasingASwitchedOnChannelledSkillSwitchesItOff)
{
    C2Spell* spell = world.Learn(u"beam", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, 300);
    spell->skill->activationType = ACTIVATION_ON_OFF;
    hero->SetEntry(1, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(spell->GetSkill()->id)});
    spell->on = true;
    // Puts the hero in the state a press would have left, spell on and slot 1 held, so that the
    // command seen below can only come from the release.
    hero->SetHeldSlotForTest(1);
    hero->HandleActionSlot(1, false, false, true);
    EXPECT_EQ(hero->GetCommand().Kind, SBattleCommand::KIND_CAST);
    EXPECT_EQ(hero->GetCommand().SkillId, static_cast<int32_t>(spell->GetSkill()->id));
    // Switching off is a cast command of the same skill, told apart by a CastFlag of 0.
    EXPECT_EQ(hero->GetCommand().CastFlag, 0);
    EXPECT_EQ(hero->GetHeldSlot(), -1);
}

TEST_F(HeroActionUse, TheRightButtonOnGroundShootsWithTheRangedSetAndWalksWithTheMelee)
{
    // The two kinds use Point differently. A walk holds the cursor's map position (300, 100),
    // while the ranged attack holds (200, 0), which is the cursor less (100, 100): an offset, not
    // a place on the map.
    struct Case
    {
        bool ranged;
        int32_t kind;
        D3DXVECTOR2 point;
    };
    const Case cases[] = {
        {true, SBattleCommand::KIND_ATTACK, {200.0f, 0.0f}}, // towards the cursor
        {false, SBattleCommand::KIND_MOVE, {300.0f, 100.0f}},
    };
    for (const Case& c : cases)
    {
        // Clears what the row before left behind, so that its command cannot be taken for the
        // result of this press.
        hero->StopAndClearTarget();
        hero->GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 1));
        hero->SetFirstWeaponSetForTest(!c.ranged);
        world.PointAt(300.0f, 100.0f);
        Press(1);
        EXPECT_EQ(hero->GetCommand().Kind, c.kind) << c.ranged;
        EXPECT_NEAR(hero->GetCommand().Point.x, c.point.x, 0.05f) << c.ranged;
        EXPECT_NEAR(hero->GetCommand().Point.y, c.point.y, 0.05f) << c.ranged;
        hero->HandleActionSlot(1, false, false, true);
    }
}

TEST_F(HeroActionUse, ShiftHoldsThePosition)
{
    world.PointAt(300.0f, 100.0f);
    // The same press without shift walks to this point, as the next test shows. Here the ground is
    // just as empty, and shift alone turns the walk into an attack on the spot.
    Press(0, true);
    EXPECT_NE(hero->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(hero->GetPendingAction(), 1) << "an attack in place towards the cursor";
}

TEST_F(HeroActionUse, AHeldWalkFollowsTheCursorOnlyWhenItMovedFarEnough)
{
    world.PointAt(300.0f, 100.0f);
    world.battle.TakeRenderCommands();
    Press(0);
    ASSERT_EQ(hero->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_NEAR(hero->GetCommand().Point.x, 300.0f, 0.05f);
    EXPECT_EQ(hero->GetPendingAction(), 3);
    struct Case
    {
        float cursorX;
        float movedTo;
    };
    // The rows build on each other within one hold, so their order counts. At 309 the cursor is 9
    // from the click at 300 and is ignored. At 315 it passes that limit but is only 15 from the
    // destination. At 327 it is 27 from the destination and 12 from the previous cursor, so it
    // clears both limits and the walk is given anew.
    const Case cases[] = {
        {309.0f, 300.0f}, // under 10 from the last click point
        {315.0f, 300.0f}, // 15 from the last destination, under 20
        {327.0f, 327.0f},
    };
    for (const Case& c : cases)
    {
        world.PointAt(c.cursorX, 100.0f);
        Hold(0);
        EXPECT_NEAR(hero->GetCommand().Point.x, c.movedTo, 0.05f) << c.cursorX;
    }
}

TEST_F(HeroActionUse, NoWalkForHalfASecondAfterTheAttackedTargetDied)
{
    auto* enemy = static_cast<CMortalSoldier*>(world.AddEnemy(D3DXVECTOR3(300.0f, 100.0f, 0.0f)));
    CGLBattleCore* battle = world.battle.Battle();
    // The clock is set before the kill, so the death falls at 1000 and the pause is counted from
    // there.
    battle->SetGameTimeMs(1000);
    world.PointAt(300.0f, 100.0f);
    Press(0);
    ASSERT_EQ(hero->GetCommand().Kind, SBattleCommand::KIND_ATTACK);
    enemy->KillForTest();
    world.PointAt(300.0f, 100.0f);
    struct Case
    {
        int32_t time;
        bool walks;
    };
    // The limit is inclusive: at 1500, exactly 500 after the death, the held button still does not
    // walk, and 1501 is the first time that does.
    const Case cases[] = {{1000, false}, {1400, false}, {1500, false}, {1501, true}};
    for (const Case& c : cases)
    {
        battle->SetGameTimeMs(c.time);
        Hold(0);
        EXPECT_EQ(hero->GetCommand().Kind == SBattleCommand::KIND_MOVE, c.walks) << c.time;
    }
}

TEST_F(HeroActionUse, PressingAnotherSlotFirstReleasesTheHeldOne)
{
    C2Spell* spell = world.Learn(u"stream", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, 300);
    spell->skill->activationType = ACTIVATION_ON_OFF;
    hero->SetEntry(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(spell->GetSkill()->id)});
    spell->on = true;
    hero->SetHeldSlotForTest(0);
    world.PointAt(600.0f, 600.0f);
    // Slot 1 has no press of its own yet, so this frame must not take over from slot 0. Only the
    // Press below hands the hold over.
    Hold(1);
    EXPECT_EQ(hero->GetHeldSlot(), 0) << "a held frame of another slot waits";
    Press(1);
    EXPECT_EQ(hero->GetHeldSlot(), 1);
}

TEST_F(HeroActionUse, NothingHappensForADeadOrUncontrollableHero)
{
    world.PointAt(300.0f, 100.0f);
    hero->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, true);
    Press(0);
    // No command was given in this test, so KIND_LAST shows that the press left the hero's command
    // untouched.
    EXPECT_EQ(hero->GetCommand().Kind, SBattleCommand::KIND_LAST);
    EXPECT_EQ(hero->GetHeldSlot(), -1);
}
} // namespace

namespace
{
TEST_F(HeroActionUse, OnItsOwnHostAnInstantCastArrivesBeforeTheCooldownStarts)
{
    world.Host(false);
    C2Spell* spell = world.Learn(u"loopbolt", CAST_TARGET_AREA, TARGET_SIDE_ALL, 300);
    spell->skill->instantCast = true;
    spell->skill->manaCosts.Add(10);
    spell->skill->cooldowns.Add(5.0f);
    hero->SetEntry(1, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(spell->GetSkill()->id)});
    hero->SetManaForTest(100.0f);
    world.PointAt(250.0f, 100.0f);
    Press(1);
    // 100 less the cost of 10, already true when Press returns, so the cast was delivered and
    // carried out within the call. An exact 90 also rules out paying twice, once for sending and
    // once for casting, which would leave 80.
    EXPECT_EQ(hero->GetMana(), 90.0f) << "the host's hero cast it";
    EXPECT_GT(spell->GetCooldownLeft(), 0.0f);
    EXPECT_EQ(hero->GetHeldSlot(), 1);
    EXPECT_TRUE(hero->feedback.empty());
}
} // namespace

TEST_F(HeroActionUse, AClickOnNothingUsablePicksUpTheHighlightedLabelsLoot)
{
    auto* labels = new CHighlightedLoot(world.battle.UseUI());
    world.battle.Battle()->AddWindow(labels);
    // The loot lies at (600, 600), far from the cursor at (300, 100), so only the highlighted
    // label can lead the hero to it.
    CLootObject* loot = world.battle.Battle()->GetGameObjectManager()->CreateLoot(
        SLootItem{LOOT_GOLD, 5, 0, 0, 0}, D3DXVECTOR2(600.0f, 600.0f), D3DXVECTOR2(1.0f, 0.0f), nullptr, 0);
    ASSERT_NE(loot, nullptr);
    struct Case
    {
        bool highlighted;
        int32_t kind;
    };
    const Case cases[] = {{false, SBattleCommand::KIND_MOVE}, {true, SBattleCommand::KIND_INTERACT}};
    for (const Case& c : cases)
    {
        hero->StopAndClearTarget();
        hero->GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 1));
        labels->loot = c.highlighted ? SIDHolder(EID_LOOT, loot->id) : SIDHolder();
        world.PointAt(300.0f, 100.0f);
        Press(0);
        EXPECT_EQ(hero->GetCommand().Kind, c.kind) << c.highlighted;
        if (c.highlighted)
        {
            EXPECT_EQ(hero->GetCommand().Target, SIDHolder(EID_LOOT, loot->id));
        }
        // Without this release the second row's press would arrive with slot 0 still held.
        hero->HandleActionSlot(0, false, false, true);
    }
}
