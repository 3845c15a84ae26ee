// The hero under the mouse, through the window layer: what a click, a held
// button and a release of the action-slot buttons make the hero do, with the
// hero at (100, 100) under a camera that looks down at it.
#include "tests/support/BattleInputHarness.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/VirtualKeys.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Holds the raw HERO_CAST blocks, one byte vector per message. It sits behind a function because
// the handler below is a plain function with no access to the test object.
std::vector<std::vector<uint8_t>>& MouseHeroCasts()
{
    static std::vector<std::vector<uint8_t>> blocks;
    return blocks;
}

// Takes the handler's place in the realm's message table. It copies the bytes out, so a test can
// unpack the block after the frame that delivered it, and it does nothing else with the cast.
void RecordMouseHeroCast(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    MouseHeroCasts().emplace_back(block, block + length);
}

// Opens up the hero state that the tests must set directly: the weapon set, the mana and the
// skill-bar entries. The mouse handling under test is still that of CHero.
class CMouseHero : public CHero
{
public:
    explicit CMouseHero(const CSoldierProperties& soldier) : CHero(CHeroProperties(), soldier) {}

    // Heroes stay unhurt until the hero's damage reaction is built.
    int32_t GetMaxHealth(bool) override { return 200; }
    void SetFirstWeaponSetForTest(bool first) { m_FirstWeaponSet = first; }
    void SetManaForTest(float mana) { m_Mana = mana; }
    // The skill-bar entry of the active page and set, without the change notice
    // (the game control's listener to it is not built yet).
    void SetEntryForTest(int32_t slot, const SHeroAction& entry)
    {
        // Each page keeps both weapon sets in one array, the second set two places on: slot 1 is
        // index 1 with the first set and index 3 with the second. Choose the weapon set before the
        // entry, or the entry lands in the other set.
        m_SkillBarPages[m_SkillBarPage].m_Slots[slot + (m_FirstWeaponSet ? 0 : 2)] = entry;
    }
};

class HeroMouse : public ::testing::Test
{
protected:
    // Builds the scene each test starts from. The sides come first because the hero needs its
    // owner, and the closing frame runs once with the camera in place before any test sends a
    // message.
    HeroMouse()
    {
        const CBattleInputHarness::SSides sides = input.AddSides();
        own = sides.own;
        foe = sides.foe;
        CBattleFixture& fixture = input.Fixture();
        CSoldierProperties& type = fixture.SoldierType(u"mousehero", true);
        type.unit->size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
        type.movementspeed = 100.0f;
        type.meleerange = 20.0f;
        // The square of meleerange (20 * 20); change the two together.
        type.meleerangesq = 400.0f;
        hero = new CMouseHero(type);
        fixture.AddUnit(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        hero->SetSize(D3DXVECTOR3(10.0f, 10.0f, 20.0f));
        // The battle and the selector each keep their own id for the player's hero, so both are
        // set to the same unit.
        input.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        input.LookAt(D3DXVECTOR2(100.0f, 100.0f));
        input.Frame();
    }

    CSoldier* AddEnemy(const D3DXVECTOR3& at) { return input.Fixture().AddMelee(foe, at); }

    // Returns a reference to the hero's present command, so each call after a frame sees what that
    // frame left there.
    const SBattleCommand& Command() const { return hero->GetCommand(); }

    // The cast gives null for other kinds of render command, so only the play-effect ones count.
    static int32_t CountEffects(const std::vector<std::unique_ptr<CCoreThreadInterchangeData>>& commands)
    {
        int32_t count = 0;
        for (const auto& command : commands)
            count += dynamic_cast<const CCTID_RC_PlayEffect*>(command.get()) != nullptr ? 1 : 0;
        return count;
    }

    // This machine hosts the hero's user; its HERO_CAST blocks are only kept.
    void HostAndRecordCasts()
    {
        // The user number here and the key in Set below must agree: user 1 is the one that owns
        // the hero.
        CRealmControl* realm = input.Fixture().BecomeRealmMaster({1});
        SUser user;
        user.m_HeroId = static_cast<int32_t>(hero->id);
        input.Fixture().Control()->GetUsers().Set(1, user);
        // Replaces the entry for HERO_CAST, so a cast sent to the host ends in the recorder and is
        // not carried out.
        realm->GetMessageTable().Set(EGCM_HERO_CAST, CGameMessageTable<CRealmControl>::kArchivePayload,
                                     CRealmControl::kFromRealmUser, &RecordMouseHeroCast);
        // The store is static and outlives a test, so blocks from an earlier one are dropped here.
        MouseHeroCasts().clear();
    }

    // Marks the spell learned by hand after Learn, and returns it so that a test can read its
    // cooldown.
    C2Spell* LearnSkill(C2Skill* skill)
    {
        C2Spell* spell = input.Fixture().Learn(hero, skill);
        spell->learned = true;
        return spell;
    }

    CBattleInputHarness input;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CMouseHero* hero = nullptr;
};

TEST_F(HeroMouse, ShiftAndLeftOnTheGroundHoldsThePosition)
{
    input.Hold(platform::VK_SHIFT);
    input.MoveTo(D3DXVECTOR2(300.0f, 200.0f));
    input.Frame();
    input.Click(CBattleInputHarness::kLeft);
    input.Frames(3);
    EXPECT_NE(Command().Kind, SBattleCommand::KIND_MOVE);
    // An exact comparison on purpose: the hero must not have moved at all during the three frames.
    EXPECT_EQ(hero->GetPosition(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
}

TEST_F(HeroMouse, AHeldWalkMovesOnThePressThenOnlyWhenTheCursorWentFarEnough)
{
    const D3DXVECTOR2 start(300.0f, 200.0f);
    input.MoveTo(start);
    input.Frame();
    // Drops the effects queued so far, so the count after the press holds only the walk marker.
    CBattleFixture::DiscardRenderCommands();
    input.Press(CBattleInputHarness::kLeft);
    input.Frame();
    ASSERT_EQ(Command().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_NEAR(Command().Point.x, start.x, 1.0f);
    EXPECT_NEAR(Command().Point.y, start.y, 1.0f);
    EXPECT_EQ(CountEffects(CBattleFixture::TakeRenderCommands()), 1) << "the marker on the press";

    struct Step
    {
        float along; // from the press point
        bool moves;
    };
    // 9: within 10 of the last click; 15: a new click point, but the destination moved less than 20.
    const Step steps[] = {{9.0f, false}, {15.0f, false}, {27.0f, true}};
    // The last accepted destination. It stays 300 for the steps to 309 and 315. At 327 the cursor
    // is 12 from the click point at 315 and 27 from the destination at 300, so both limits are
    // passed and 327 becomes the new one. The steps build on each other and must keep their order.
    float destination = start.x;
    for (const Step& step : steps)
    {
        input.MoveTo(D3DXVECTOR2(start.x + step.along, start.y));
        input.Frame();
        if (step.moves)
            destination = start.x + step.along;
        ASSERT_EQ(Command().Kind, SBattleCommand::KIND_MOVE) << step.along;
        EXPECT_NEAR(Command().Point.x, destination, 1.0f) << step.along;
        EXPECT_EQ(CountEffects(CBattleFixture::TakeRenderCommands()), 0) << "no marker while held";
    }
}

TEST_F(HeroMouse, AltAndLeftOnAnEnemyWalksThere)
{
    CSoldier* enemy = AddEnemy(D3DXVECTOR3(250.0f, 150.0f, 0.0f));
    input.Hold(platform::VK_MENU);
    input.MoveTo(D3DXVECTOR2(250.0f, 150.0f));
    input.Frame();
    input.Click(CBattleInputHarness::kLeft);
    input.Frame();
    EXPECT_EQ(Command().Kind, SBattleCommand::KIND_MOVE);
    // Kind and Target are separate fields of one command, so the walk is also checked not to carry
    // the enemy under the cursor.
    EXPECT_FALSE(Command().Target == SIDHolder(enemy));
}

TEST_F(HeroMouse, RightWithoutTargetShootsTowardsTheCursorWithTheRangedSetAndWalksWithTheMeleeSet)
{
    struct Case
    {
        bool ranged;
        int32_t kind;
    };
    for (const Case& c : {Case{true, SBattleCommand::KIND_ATTACK}, Case{false, SBattleCommand::KIND_MOVE}})
    {
        SCOPED_TRACE(c.ranged ? "ranged set" : "melee set");
        // The first weapon set is the melee one here, the second the ranged one.
        hero->SetFirstWeaponSetForTest(!c.ranged);
        // Clears the attack left by the ranged case, so the melee case is judged by its own click.
        hero->StopAndClearTarget();
        input.MoveTo(D3DXVECTOR2(300.0f, 100.0f));
        input.Frame();
        input.Click(CBattleInputHarness::kRight);
        input.Frame();
        ASSERT_EQ(Command().Kind, c.kind);
        if (c.ranged)
        {
            EXPECT_FALSE(Command().HasTarget());
            // For an attack without a target, Point is a direction and not a place. The cursor is
            // level with the hero, 200 to its right, so the unit vector must be close to (1, 0).
            // In the walk below, Point is the map position itself.
            const float length = std::hypot(Command().Point.x, Command().Point.y);
            ASSERT_GT(length, 0.0f);
            EXPECT_NEAR(Command().Point.x / length, 1.0f, 0.01f) << "towards the cursor";
        }
        else
            EXPECT_NEAR(Command().Point.x, 300.0f, 1.0f);
        input.Frames(2);
    }
}

TEST_F(HeroMouse, AnInstantSkillOnTheLeftButtonIsABasicAttackAndWithShiftGoesToTheHost)
{
    HostAndRecordCasts();
    CSoldier* enemy = AddEnemy(D3DXVECTOR3(250.0f, 150.0f, 0.0f));
    C2Skill* skill = input.Fixture().AddSkill(u"mousejolt");
    skill->instantCast = true;
    // The enemy stands about 158 from the hero (150 across, 50 up), well within this range, so
    // distance does not decide the outcome.
    skill->castRange = 300;
    skill->cooldowns.Add(2.0f);
    skill->castTargets.Add(CCastTarget{CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY});
    C2Spell* spell = LearnSkill(skill);
    hero->SetManaForTest(100.0f);
    hero->SetEntryForTest(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(skill->id)});
    input.MoveTo(D3DXVECTOR2(250.0f, 150.0f));
    input.Frame();

    input.Press(CBattleInputHarness::kLeft);
    input.Frame();
    EXPECT_EQ(Command().Kind, SBattleCommand::KIND_ATTACK);
    EXPECT_EQ(Command().Target, SIDHolder(enemy));
    EXPECT_TRUE(MouseHeroCasts().empty());
    // The button has to come up first, so that the one with Shift counts as a new press.
    input.Release(CBattleInputHarness::kLeft);
    input.Frames(2);

    input.Hold(platform::VK_SHIFT);
    input.Frame();
    // Read before the press, so nothing the cast changes can alter the expected count.
    const A2Array<int32_t> powerups = hero->GetEffectiveSlotActions(0);
    input.Press(CBattleInputHarness::kLeft);
    input.Frame();
    ASSERT_EQ(MouseHeroCasts().size(), 1u);
    C2Archive archive;
    // The block is unpacked into an archive first; Serialize then reads the command back from it.
    UnpackGameMessageArchive(MouseHeroCasts()[0].data(), static_cast<uint32_t>(MouseHeroCasts()[0].size()), archive);
    SBattleCommand cast;
    ASSERT_TRUE(cast.Serialize(archive));
    EXPECT_EQ(cast.Kind, SBattleCommand::KIND_CAST);
    EXPECT_EQ(cast.SkillId, static_cast<int32_t>(skill->id));
    EXPECT_EQ(cast.UnitId, static_cast<int32_t>(hero->id));
    EXPECT_EQ(cast.Extras.GetCount(), powerups.GetCount());
    EXPECT_EQ(hero->GetHeldSlot(), 0);
    // The recorder ignores the cast, so a running cooldown shows that the sending side starts it
    // without waiting for the host.
    EXPECT_GT(spell->GetCooldownLeft(), 0.0f);
    EXPECT_EQ(C2Selector::GetInstance()->GetTarget(), SIDHolder(enemy)) << "the selector's target is kept";
}

TEST_F(HeroMouse, ReleasingASwitchedOnChannelledSkillSwitchesItOff)
{
    C2Skill* skill = input.Fixture().AddSkill(u"mousebeam");
    skill->activationType = ACTIVATION_ON_OFF;
    skill->castRange = 300;
    // An area target needs no unit under the cursor, so the scene has no enemy.
    skill->castTargets.Add(CCastTarget{CAST_TARGET_AREA, TARGET_SIDE_ALL});
    LearnSkill(skill);
    hero->SetManaForTest(100.0f);
    hero->SetEntryForTest(1, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(skill->id)});
    input.MoveTo(D3DXVECTOR2(250.0f, 150.0f));
    input.Frame();

    input.Press(CBattleInputHarness::kRight);
    input.Frame();
    ASSERT_EQ(Command().Kind, SBattleCommand::KIND_CAST);
    EXPECT_EQ(Command().CastFlag, 1) << "switched on while the button is held";
    EXPECT_NEAR(Command().Point.x, 250.0f, 1.0f) << "at the cursor";
    input.Frame();
    input.Release(CBattleInputHarness::kRight);
    input.Frames(2);
    // Switching off is a cast command too, with the same skill; only CastFlag tells it from
    // switching on.
    EXPECT_EQ(Command().Kind, SBattleCommand::KIND_CAST);
    EXPECT_EQ(Command().SkillId, static_cast<int32_t>(skill->id));
    EXPECT_EQ(Command().CastFlag, 0) << "switched off";
}

TEST_F(HeroMouse, NoWalkWithinHalfASecondOfTheAttackedEnemysDeath)
{
    CSoldier* enemy = AddEnemy(D3DXVECTOR3(250.0f, 150.0f, 0.0f));
    input.MoveTo(D3DXVECTOR2(250.0f, 150.0f));
    input.Frame();
    input.Press(CBattleInputHarness::kLeft);
    input.Frame();
    ASSERT_EQ(Command().Kind, SBattleCommand::KIND_ATTACK);
    // The left button stays down from here on, with the cursor where the enemy stood, so the held
    // button is what starts the walk.
    enemy->Die(hero, 0);
    int32_t waited = 0;
    // The cap of 2000 ends the loop if the walk never comes; the check after it then fails.
    while (Command().Kind != SBattleCommand::KIND_MOVE && waited < 2000)
    {
        input.Frame(50.0f);
        waited += 50;
    }
    EXPECT_EQ(Command().Kind, SBattleCommand::KIND_MOVE);
    // Time advances in steps of 50, so the two bounds accept a walk seen at 550 or 600 and reject
    // one at 500.
    EXPECT_GT(waited, 500);
    EXPECT_LE(waited, 600);
}
} // namespace
