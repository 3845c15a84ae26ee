// Learned spells, live casts and the magic pool.
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/actions/CEffectAction.h"
#include "skills/actions/DamageActions.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/battleworld/CWorld.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// The x component holds the largest float, which no position or direction in these tests uses, so
// the vector can stand for "none given" where a zero vector could be mistaken for a real value.
const D3DXVECTOR3 kUnset(3.4028235e38f, 0.0f, 0.0f);

// Copies a packed record into a vector, so a mismatch is reported with the whole byte sequence
// instead of one differing byte.
std::vector<uint8_t> Bytes(const uint8_t* data, uint32_t size)
{
    return std::vector<uint8_t>(data, data + size);
}

// Two hostile players with one soldier each. Caster and enemy share y = 100 and stand 300 units
// apart along x; the travel time and thrown aim tests below depend on that distance and on the
// shared y.
struct SCaster
{
    explicit SCaster(bool hero = false)
    {
        player = battle.AddPlayer();
        enemyPlayer = battle.AddPlayer();
        CBattleFixture::MakeEnemies(player, enemyPlayer);
        CBattleFixture::SSoldierOptions options;
        options.hero = hero;
        if (hero)
            options.typeName = u"TestHero";
        caster = battle.AddSoldier(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f), options);
        enemy = battle.AddSoldier(enemyPlayer, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
    }
    C2Spell* Spell(C2Skill* skill) { return battle.Learn(caster, skill); }
    // Casts with no parent context, so a cast made here starts from default values. Tests that
    // need a parent or a free position call the pool directly.
    C2Magic* CastAt(C2Spell* spell, const SIDHolder& target)
    {
        return battle.Magics()->CreateMagicAtTarget(spell, target, kUnset, nullptr);
    }

    // The pointers below refer to objects the fixture made and are good as long as it lives.
    CBattleFixture battle;
    CPlayer* player = nullptr;
    CPlayer* enemyPlayer = nullptr;
    CSoldier* caster = nullptr;
    CSoldier* enemy = nullptr;
};
} // namespace

TEST(LearnedSpell, CooldownLeftRefusesUntilItRunsOut)
{
    SCaster world;
    C2Spell* spell = world.Spell(world.battle.AddSkill(u"bolt"));
    ASSERT_NE(spell, nullptr);
    EXPECT_TRUE(spell->learned) << "a non-hero learns at once";
    // The first argument is the total and the second what is left: 0.5 ms remain of 1000. One 16
    // ms update overshoots that, and the rest must end at exactly 0, not at -15.5.
    spell->SetCooldown(1000.0f, 0.5f);
    EXPECT_FALSE(spell->CanCast());
    spell->Update(16.0f);
    EXPECT_TRUE(spell->CanCast());
    EXPECT_FLOAT_EQ(spell->GetCooldownLeft(), 0.0f);
}

TEST(LearnedSpell, CooldownStartsInMillisecondsAndTheOneSecondSwitchCapsIt)
{
    struct Case
    {
        int32_t oneSecond;
        float expected;
    };
    // The cooldown table is in seconds and the running cooldown in milliseconds: 2.5 becomes 2500.
    // With the switch on, the same entry starts at 1000.
    for (const Case& c : {Case{0, 2500.0f}, Case{1, 1000.0f}})
    {
        SCaster world;
        C2Skill* skill = world.battle.AddSkill(u"shield");
        skill->category = SKILL_CATEGORY_BUFF;
        skill->cooldowns.Add(2.5f);
        C2Spell* spell = world.Spell(skill);
        // The switch is global state that outlives the fixture. It is put back right after
        // StartCooldown, before the checks, which also shows that the cap is applied when the
        // cooldown starts and not when it is read.
        C2ConstArray::SetInt(ConstId::ONE_SEC_COOLDOWN, c.oneSecond);
        spell->StartCooldown();
        C2ConstArray::SetInt(ConstId::ONE_SEC_COOLDOWN, 0);
        EXPECT_FLOAT_EQ(spell->cooldownLeft, c.expected);
        EXPECT_FLOAT_EQ(spell->cooldownTotal, c.expected);
        // A paused cooldown ignores the 500 ms entirely and does not catch up later: after the
        // pause ends, one more 500 ms step gives 2500 - 500 = 2000, or 1000 - 500 = 500 in the
        // capped case.
        spell->SetCooldownPaused(true);
        spell->Update(500.0f);
        EXPECT_FLOAT_EQ(spell->cooldownLeft, c.expected) << "paused";
        spell->SetCooldownPaused(false);
        spell->Update(500.0f);
        EXPECT_FLOAT_EQ(spell->cooldownLeft, c.expected - 500.0f);
    }
}

TEST(LearnedSpell, ManaIsAskedOfEveryCasterAndTheCheatWaivesIt)
{
    SCaster world;
    C2Skill* skill = world.battle.AddSkill(u"costly");
    skill->manaCosts.Add(20);
    skill->cooldowns.Add(2.0f);
    C2Spell* spell = world.Spell(skill);
    EXPECT_EQ(spell->GetManaCost(-1), 20);
    EXPECT_FALSE(spell->CanCast()) << "a caster that is no hero has no mana";
    // Only the cheat changes between the two CanCast calls, so the earlier refusal came from mana
    // and not from the cooldown, which has not started yet.
    C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 1);
    EXPECT_TRUE(spell->CanCast());
    C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 0);
    // The cheat is off again, so CanCast would refuse, yet OnCast goes through and starts the 2.0
    // s cooldown. For a caster that is no hero the mana check sits in CanCast alone; for a hero
    // OnCast refuses as well, as the table test below shows.
    EXPECT_TRUE(spell->OnCast());
    EXPECT_FLOAT_EQ(spell->GetCooldownLeft(), 2000.0f);
}

// A hero caster with room for 100 more mana and exactly the given mana.
struct SHeroCaster
{
    explicit SHeroCaster(float mana)
    {
        CPlayer* player = battle.AddPlayer();
        hero = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The modifier must come before AddMana, since it provides the room the requested mana
        // needs.
        AddTestModifier(hero, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, 100.0f, 7);
        // Adds the difference to the present mana, so the hero ends at the requested amount
        // whatever it started with.
        hero->AddMana(mana - hero->GetMana());
    }
    CBattleFixture battle;
    CHero* hero = nullptr;
};

// Mana is kept as a fraction but compared in whole points. With 19.9 mana a cost of 20 is refused
// and a cost of 19 is paid from the full amount, leaving 0.9 and not 0. CanCast and OnCast must
// agree in each row.
TEST(LearnedSpell, AHeroPaysWholeManaPointsAndTheCheatWaivesThem)
{
    struct Case
    {
        int32_t cost;
        bool cheat;
        bool casts;
        float manaAfterCast; // mana left after OnCast
    };
    const Case cases[] = {
        {20, false, false, 19.9f}, // 19.9 counts as 19
        {19, false, true, 0.9f},
        {20, true, true, 19.9f},   // the cheat takes no mana
        {19, true, true, 19.9f},
    };
    for (const Case& c : cases)
    {
        SHeroCaster world(19.9f);
        // Checks the starting mana first; otherwise a wrong setup would look like a wrong payment
        // further down.
        ASSERT_NEAR(world.hero->GetMana(), 19.9f, 1e-4f);
        C2Skill* skill = world.battle.AddSkill(u"heromana");
        skill->manaCosts.Add(c.cost);
        skill->cooldowns.Add(2.0f);
        C2Spell* spell = world.battle.Learn(world.hero, skill);
        ASSERT_NE(spell, nullptr);
        // Set after the last ASSERT of the loop body and cleared at its end. The checks in between
        // are EXPECTs, which do not leave the function, so the global cheat cannot stay on for
        // later tests.
        C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, c.cheat ? 1 : 0);
        EXPECT_EQ(spell->CanCast(), c.casts) << c.cost << " cheat " << c.cheat;
        // OnCast is called even where CanCast has just refused, to show that a hero's cast is
        // turned down there too and that neither mana nor cooldown is touched.
        EXPECT_EQ(spell->OnCast(), c.casts) << c.cost << " cheat " << c.cheat;
        EXPECT_NEAR(world.hero->GetMana(), c.manaAfterCast, 1e-4f) << c.cost << " cheat " << c.cheat;
        // Short of mana the cast is refused before its cooldown starts.
        EXPECT_FLOAT_EQ(spell->GetCooldownLeft(), c.casts ? 2000.0f : 0.0f) << c.cost << " cheat " << c.cheat;
        C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 0);
    }
}

// The percentage is applied before the cap: 2.5 s becomes 2500 * 1.2 = 3000 ms, and with the
// switch on the result is 1000. Capping first and growing afterwards would give 1200.
TEST(LearnedSpell, AHerosBuffCooldownGrowsByItsCooldownBuff)
{
    struct Case
    {
        ESkillCategory category;
        bool oneSecond;
        float expected;
    };
    const Case cases[] = {
        {SKILL_CATEGORY_BUFF, false, 3000.0f}, // 2.5 s + 20 %
        {SKILL_CATEGORY_BUFF, true, 1000.0f},  // the switch caps it
        {ESkillCategory(0), false, 2500.0f},   // not a buff or aura: unchanged
    };
    for (const Case& c : cases)
    {
        SHeroCaster world(0.0f);
        AddTestModifier(world.hero, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_COOLDOWN_BUFF, 20.0f, 8);
        C2Skill* skill = world.battle.AddSkill(u"herobuff");
        skill->category = c.category;
        skill->cooldowns.Add(2.5f);
        C2Spell* spell = world.battle.Learn(world.hero, skill);
        ASSERT_NE(spell, nullptr);
        C2ConstArray::SetInt(ConstId::ONE_SEC_COOLDOWN, c.oneSecond ? 1 : 0);
        spell->StartCooldown();
        EXPECT_FLOAT_EQ(spell->GetCooldownLeft(), c.expected) << static_cast<int>(c.category) << " " << c.oneSecond;
        C2ConstArray::SetInt(ConstId::ONE_SEC_COOLDOWN, 0);
    }
}

// Each powerup has a switch and a use count, and rage is owed for counted uses. POWERUP_COUNT
// serves as a powerup the skill does not offer.
TEST(LearnedSpell, PowerupsCostRagePerUse)
{
    SCaster world;
    C2Skill* skill = world.battle.AddSkill(u"charged");
    skill->powerups.Add(POWERUP_DAMAGE);
    skill->powerups.Add(POWERUP_RANGE);
    C2Spell* spell = world.Spell(skill);
    EXPECT_FALSE(spell->SetPowerup(POWERUP_COUNT, true)) << "not offered";
    EXPECT_TRUE(spell->SetPowerup(POWERUP_DAMAGE, true));
    EXPECT_TRUE(spell->SetPowerup(POWERUP_RANGE, true));
    // A powerup that is not offered reports -1, which keeps it apart from an offered one with zero
    // uses.
    EXPECT_EQ(spell->GetPowerupCount(POWERUP_COUNT), -1);
    // Switching powerups on is not enough to be charged; a counted use is needed.
    EXPECT_FALSE(spell->HasChargedPowerup());
    spell->CountPowerupUse(POWERUP_DAMAGE);
    spell->CountPowerupUse(POWERUP_RANGE);
    // Counting a use of a powerup that is not offered must pass without effect: the 14 rage below
    // come from the one damage use and the one range use.
    spell->CountPowerupUse(POWERUP_COUNT);
    EXPECT_TRUE(spell->HasChargedPowerup());
    EXPECT_EQ(spell->GetPowerupRageCost(), 14);
    spell->ResetPowerups();
    EXPECT_EQ(spell->GetPowerupRageCost(), 0);
}

// SetOn and ActivatePassive return whether they changed anything, so a repeated call gives false
// and must not make a second cast.
TEST(LearnedSpell, OnOffSwitchesOneCastAndPassivesNeedTheirTarget)
{
    SCaster world;
    C2Skill* toggle = world.battle.AddSkill(u"toggle");
    toggle->activationType = ACTIVATION_ON_OFF;
    C2Spell* spell = world.Spell(toggle);
    EXPECT_TRUE(spell->SetOn(true));
    EXPECT_FALSE(spell->SetOn(true));
    EXPECT_EQ(world.battle.Magics()->GetCount(), 1);
    EXPECT_TRUE(spell->SetOn(false));
    // Switching off only marks the cast as stopped. It stays in the pool, still reachable here,
    // because the pool has not been updated since.
    EXPECT_EQ(world.battle.Magics()->begin()->second->state, MAGIC_STOPPED);

    C2Skill* passive = world.battle.AddSkill(u"passiveonsoldier");
    passive->activationType = ACTIVATION_PASSIVE;
    // This passive wants a soldier as its target, and activating it supplies none, so it stays
    // off. The same setup aimed at the caster succeeds below, which shows that the target kind
    // makes the difference.
    CCastTarget aim;
    aim.castTarget = CAST_TARGET_SOLDIER;
    passive->castTargets.Add(aim);
    C2Spell* never = world.Spell(passive);
    EXPECT_FALSE(never->ActivatePassive());
    EXPECT_FALSE(never->IsOn());

    C2Skill* aura = world.battle.AddSkill(u"passiveoncaster");
    aura->activationType = ACTIVATION_PASSIVE;
    aim.castTarget = CAST_TARGET_CASTER;
    aura->castTargets.Add(aim);
    C2Spell* on = world.Spell(aura);
    EXPECT_TRUE(on->ActivatePassive());
    EXPECT_TRUE(on->IsOn());
    EXPECT_FALSE(on->ActivatePassive());
}

// The arguments have a different value in each byte, so a swapped field or a wrong byte order
// shows up at once: 0x0102 must appear as 02 01 and 0x11223344 as 44 33 22 11. The unused bytes
// are compared too and must be zero.
TEST(LearnedSpell, MessagesArePackedFieldByField)
{
    const CGameMessageRecord<12> on = PackSpellOnOff(0x0102, 0x11223344, true);
    EXPECT_EQ(Bytes(on.Data(), on.Size()),
              (std::vector<uint8_t>{0x82, 0x02, 0x02, 0x01, 0x44, 0x33, 0x22, 0x11, 0x01, 0x00, 0x00, 0x00}));
    const CGameMessageRecord<12> paused = PackPauseSpellCooldown(0x11223344, true);
    EXPECT_EQ(Bytes(paused.Data(), paused.Size()),
              (std::vector<uint8_t>{0x81, 0x02, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x01, 0x00, 0x00, 0x00}));
    // The time arguments differ in type: 3000.0f is written as the four bytes of a float, 5000 as
    // an integer (0x1388, so 88 13 00 00).
    const CGameMessageRecord<16> cooldown = PackSoldierSpellCooldown(0x0102, 0x11223344, 3000.0f, 5000);
    EXPECT_EQ(Bytes(cooldown.Data(), cooldown.Size()),
              (std::vector<uint8_t>{0x5A, 0x02, 0x02, 0x01, 0x44, 0x33, 0x22, 0x11, 0x00, 0x80, 0x3B, 0x45, 0x88,
                                    0x13, 0x00, 0x00}));
}

// With both a delay and a cast animation set, the delay alone decides when the cast leaves its
// preparing state, and the caster gets no pending animation event.
TEST(LiveCast, DelayWinsOverTheCastAnimation)
{
    SCaster world;
    C2Skill* skill = world.battle.AddSkill(u"delayed");
    skill->delay = 300;
    skill->animationType = 20;
    C2Magic* magic = world.CastAt(world.Spell(skill), SIDHolder(world.enemy));
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(magic->state, MAGIC_PREPARING);
    EXPECT_EQ(world.caster->GetPendingEventInfo(), nullptr) << "no cast animation event";
    EXPECT_TRUE(magic->IsInterruptible());
    EXPECT_FLOAT_EQ(magic->GetRemainingSeconds(), 0.0f);
    // The updates add up: 200 ms is short of the delay of 300, and the next 100 reach it exactly,
    // which is enough.
    magic->Update(200.0f);
    EXPECT_EQ(magic->state, MAGIC_PREPARING);
    magic->Update(100.0f);
    EXPECT_EQ(magic->state, MAGIC_ACTIVE) << "leaves at elapsed >= delay";

    // An on/off cast does not leave the preparing state through its delay, even after 1000 ms
    // against a delay of 300.
    C2Skill* onOff = world.battle.AddSkill(u"delayedtoggle");
    onOff->delay = 300;
    onOff->activationType = ACTIVATION_ON_OFF;
    C2Magic* staying = world.CastAt(world.Spell(onOff), SIDHolder(world.caster));
    staying->Update(1000.0f);
    EXPECT_EQ(staying->state, MAGIC_PREPARING);
}

TEST(LiveCast, AnActiveCastWithoutDurationStopsAtItsFirstUpdate)
{
    SCaster world;
    C2Skill* skill = world.battle.AddSkill(u"instant");
    C2Magic* magic = world.CastAt(world.Spell(skill), SIDHolder(world.enemy));
    EXPECT_EQ(magic->state, MAGIC_ACTIVE);
    // The return value says that this update ran, not that the cast lives on: the update which
    // stops the cast still returns true, and the next one, on a stopped cast, returns false.
    EXPECT_TRUE(magic->Update(16.0f));
    EXPECT_EQ(magic->state, MAGIC_STOPPED);
    EXPECT_FALSE(magic->Update(16.0f));
}

TEST(LiveCast, ATravellingCastArrivesInAUnitAndIsActiveAnUpdateLater)
{
    SCaster world;
    C2Skill* skill = world.battle.AddSkill(u"missile");
    skill->travelingSpeed = 600;
    skill->durations.Add(5);
    C2Magic* magic = world.CastAt(world.Spell(skill), SIDHolder(world.enemy));
    ASSERT_EQ(magic->state, MAGIC_TRAVELING);
    EXPECT_FALSE(magic->IsInterruptible());
    // The limit of 100 frames, 1600 ms of flight, keeps a cast that does not arrive from hanging
    // the test.
    int32_t frames = 0;
    while (magic->state == MAGIC_TRAVELING && frames < 100)
    {
        magic->Update(16.0f);
        ++frames;
    }
    EXPECT_EQ(magic->state, MAGIC_ARRIVED);
    // 300 units at 600 per second take 500 ms, or 31.25 updates of 16 ms. The tolerance of 40 ms
    // allows for whole frames and for a hit slightly before or after the exact distance.
    EXPECT_NEAR(frames * 16.0f, 300.0f / 600.0f * 1000.0f, 40.0f);
    // Arrival and activation are separate states, so code that reacts to the arrival has one
    // update in which to see it.
    magic->Update(16.0f);
    EXPECT_EQ(magic->state, MAGIC_ACTIVE);
}

// A cast that does not travel keeps its area at its aim, turned along the
// cast's own direction; without one (unset or zero, either sign) along the
// unit it follows.
TEST(LiveCast, AStandingCastsAreaTakesItsOwnDirectionOrElseTheFollowedUnits)
{
    SCaster world;
    // The enemy faces a direction that no case uses as its own, so the expected vector tells which
    // of the two sources was taken.
    world.enemy->SetDirection(D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    C2Skill* skill = world.battle.AddSkill(u"standing");
    skill->durations.Add(5);
    C2Spell* spell = world.Spell(skill);
    const D3DXVECTOR3 enemyAt = world.enemy->GetPosition();
    struct Case
    {
        const char* what;
        bool atEnemy;
        D3DXVECTOR3 direction;
        D3DXVECTOR3 position;
        D3DXVECTOR3 expected;
    };
    // The negative zero row matters because -0.0f equals 0.0f as a number but has different bits;
    // a zero check done on the raw bytes would take it for a real direction.
    const Case cases[] = {
        {"a point and its own direction", false, {0.0f, 1.0f, 0.0f}, {250.0f, 300.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {"the enemy, no direction", true, kUnset, enemyAt, {0.0f, -1.0f, 0.0f}},
        {"the enemy, a zero direction of negative zeros", true, {-0.0f, 0.0f, -0.0f}, enemyAt, {0.0f, -1.0f, 0.0f}},
        {"the enemy and its own direction", true, {1.0f, 0.0f, 0.0f}, enemyAt, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        CMagicPool* pool = world.battle.Magics();
        C2Magic* magic = c.atEnemy ? world.CastAt(spell, SIDHolder(world.enemy))
                                   : pool->CreateMagicAtPosition(spell, c.position, c.direction, nullptr);
        ASSERT_NE(magic, nullptr) << c.what;
        // CastAt has no parameter for a direction, so it is written onto the cast. This must
        // happen before the first Update, after which the area's position and direction are read.
        magic->direction = c.direction;
        ASSERT_EQ(magic->state, MAGIC_ACTIVE) << c.what;
        EXPECT_TRUE(magic->Update(16.0f)) << c.what;
        ASSERT_NE(magic->area, nullptr) << c.what;
        EXPECT_EQ(magic->area->position, c.position) << c.what;
        EXPECT_EQ(magic->area->direction, c.expected) << c.what;
        // Drops the cast so that the next case starts with an empty pool; the world, the enemy and
        // the learned spell are shared by all cases.
        pool->Clear();
    }
}

// An oriented cast does not end at its target. The enemy is 300 away, yet the aim point lies 400
// along the line by default, and 1000 with a factor of 2.5, that is 400 * 2.5.
TEST(LiveCast, OrientedCastsThrowTheAimPoint)
{
    struct Case
    {
        float lengthFactor;
        float distance;
    };
    for (const Case& c : {Case{0.0f, 400.0f}, Case{2.5f, 1000.0f}})
    {
        // Declared before the world because the battle is given its address: locals are destroyed
        // in reverse order, so the map outlives the battle that points to it.
        C2MapData map;
        SCaster world;
        C2Skill* skill = world.battle.AddSkill(u"arrowlike");
        skill->travelingSpeed = 600;
        CCastTarget aim;
        aim.castTarget = CAST_TARGET_SOLDIER;
        aim.oriented = true;
        skill->castTargets.Add(aim);
        if (c.lengthFactor != 0.0f)
        {
            // The skill flag and the map's value are set together for the long throw; the short
            // case has neither and does not set a map description at all.
            skill->flags |= 4u;
            map.trapnetSegmentWidth = c.lengthFactor;
            world.battle.Battle()->SetMapDescription(&map);
        }
        C2Magic* magic = world.CastAt(world.Spell(skill), SIDHolder(world.enemy));
        // Thrown along the start-to-target line, which rises by the arc height.
        const D3DXVECTOR3 thrown = magic->targetPos - magic->startPos;
        // The length is taken in three dimensions, since the line also rises. Measured in the
        // ground plane alone it would come out shorter than the expected distance.
        EXPECT_NEAR(std::sqrt(thrown.x * thrown.x + thrown.y * thrown.y + thrown.z * thrown.z), c.distance, 0.5f)
            << "factor " << c.lengthFactor;
        // Both units stand at y = 100, so any sideways part would mean that the direction is
        // wrong.
        EXPECT_NEAR(thrown.y, 0.0f, 0.5f);
        EXPECT_GT(thrown.z, 0.0f);
    }
}

// The skill has no base duration, so durationMs is the bonus alone. Normally it is the bonus times
// the powerup count, 2 s * 3 = 6000 ms. An aura goes by its level instead, 2 s * 4 = 8000 ms,
// though its powerup is on with the same count of 3.
TEST(LiveCast, DurationBonusByPowerupOrAuraLevel)
{
    struct Case
    {
        ESkillCategory category;
        int32_t level;
        float bonus;
    };
    for (const Case& c : {Case{ESkillCategory(1), 0, 6000.0f}, Case{SKILL_CATEGORY_AURA, 4, 8000.0f}})
    {
        SCaster world;
        C2Skill* skill = world.battle.AddSkill(u"lasting");
        skill->category = c.category;
        skill->durationBonus = 2;
        skill->powerups.Add(POWERUP_DURATION);
        C2Spell* spell = world.Spell(skill);
        spell->AddLevel(c.level);
        spell->SetPowerup(POWERUP_DURATION, true);
        spell->SetPowerupCount(POWERUP_DURATION, 3);
        C2Magic* magic = world.CastAt(spell, SIDHolder(world.enemy));
        EXPECT_FLOAT_EQ(magic->durationMs, c.bonus);
        EXPECT_TRUE(magic->context.poweredUp);
    }
}

TEST(LiveCast, TheSecondSlotGrowsEffectScale)
{
    for (const float scale : {0.0f, 2.0f})
    {
        SCaster world;
        C2Skill* skill = world.battle.AddSkill(u"glow");
        auto* effect = new CEffectAction();
        effect->scale = scale;
        CSkillActionData entry;
        entry.action = effect;
        skill->actions.Add(entry);
        C2Spell* spell = world.Spell(skill);
        spell->secondSlot = true;
        C2Magic* magic = world.CastAt(spell, SIDHolder(world.enemy));
        ASSERT_EQ(magic->actions.GetCount(), 1);
        EXPECT_FLOAT_EQ(static_cast<CEffectAction*>(magic->actions[0])->scale, scale == 0.0f ? 1.1f : 2.1f);
        // The cast runs an action of its own, linked to the cast and to the skill's action it was
        // made from. The owner is the cast itself, not the caster.
        EXPECT_EQ(magic->actions[0]->magic, magic);
        EXPECT_EQ(magic->actions[0]->prototype, effect);
        EXPECT_EQ(magic->actions[0]->owner, SIDHolder(magic));
    }
}

// What a freeze does to a cast depends on when the cast was made: one from before it stands still,
// one from after it runs on, and an on/off cast from before it is stopped.
TEST(LiveCast, ATimeFreezeHoldsEarlierCastsAndStopsOtherToggles)
{
    SCaster world;
    world.battle.RunUnitFrame(100.0f);
    C2Skill* active = world.battle.AddSkill(u"frozenactive");
    active->durations.Add(1);
    C2Skill* toggle = world.battle.AddSkill(u"frozentoggle");
    toggle->activationType = ACTIVATION_ON_OFF;
    C2Magic* before = world.CastAt(world.Spell(active), SIDHolder(world.enemy));
    C2Magic* toggled = world.CastAt(world.Spell(toggle), SIDHolder(world.caster));
    // The frames around SetTimeStop advance the clock, so the first casts are clearly older than
    // the freeze and the later one clearly younger. Without them all would carry the same time.
    world.battle.RunUnitFrame(100.0f);
    world.battle.World()->SetTimeStop(true);
    world.battle.RunUnitFrame(100.0f);
    C2Magic* after = world.CastAt(world.Spell(active), SIDHolder(world.enemy));
    // 500 ms is below the duration of 1 s, so an elapsed time of 0 can only come from the freeze
    // and not from the cast having ended.
    before->Update(500.0f);
    toggled->Update(16.0f);
    after->Update(500.0f);
    EXPECT_FLOAT_EQ(before->elapsedMs, 0.0f) << "stands still";
    EXPECT_EQ(toggled->state, MAGIC_STOPPED);
    EXPECT_FLOAT_EQ(after->elapsedMs, 500.0f);
    world.battle.World()->SetTimeStop(false);
}

TEST(MagicPool, CountsFindsAndRemoves)
{
    SCaster world;
    C2Skill* sigil = world.battle.AddSkill(u"sigil");
    sigil->countType = ESkillCountType(1);
    sigil->durations.Add(1);
    C2Spell* spell = world.Spell(sigil);
    CMagicPool* pool = world.battle.Magics();
    C2Magic* first = world.CastAt(spell, SIDHolder(world.enemy));
    world.CastAt(spell, SIDHolder(world.enemy));
    EXPECT_EQ(pool->GetCount(ESkillCountType(1)), 2);
    EXPECT_EQ(pool->CountMagicsOfSkill(sigil->id), 2);
    EXPECT_EQ(pool->Find(first->id), first);
    // A stopped cast stays in the pool until the next pool update. The two lookups differ on it:
    // the one by caster and skill passes it over, the one by skill alone still returns it.
    first->Stop();
    EXPECT_NE(pool->FindMagic(SIDHolder(world.caster), sigil->id), first);
    EXPECT_EQ(pool->FindMagicOfSkill(sigil->id), first);
    // The id is saved because the update below removes the cast, after which the pointer must not
    // be read.
    const uint32_t firstId = first->id;
    pool->Update(16.0f);
    EXPECT_EQ(pool->Find(firstId), nullptr);
    // The second cast has a duration of 1 s and survives the 16 ms update, so the count for this
    // type falls from 2 to 1 and not to 0.
    EXPECT_EQ(pool->GetCount(ESkillCountType(1)), 1);
    pool->Clear();
    EXPECT_EQ(pool->GetCount(ESkillCountType(1)), 0);
    EXPECT_TRUE(pool->IsEmpty());
}

// Removal by spell takes effect at once when the pool is not being updated: it is empty right
// after the call, although the cast had 10 s to run and its action still held an event target.
TEST(MagicPool, RemovingASpellsCastsRunsThemOnceWithZero)
{
    SCaster world;
    C2Skill* skill = world.battle.AddSkill(u"removed");
    skill->durations.Add(10);
    auto* recording = new CRecordingAction();
    recording->event = E2EVENT_STRIKE; // holds event targets, which used to keep a stopped cast
    CSkillActionData entry;
    entry.action = recording;
    skill->actions.Add(entry);
    C2Spell* spell = world.Spell(skill);
    C2Magic* magic = world.CastAt(spell, SIDHolder(world.enemy));
    magic->actions[0]->eventTargets.Add(SIDHolder(world.enemy));
    world.battle.Magics()->RemoveMagicsOfSpell(spell->id);
    EXPECT_TRUE(world.battle.Magics()->IsEmpty());
}

TEST(MagicPool, AStoppedCastWhoseActionCannotRunWhileStoppedEnds)
{
    SCaster world;
    C2Skill* skill = world.battle.AddSkill(u"waiting");
    skill->durations.Add(10);
    auto* gated = new CRecordingAction();
    // The action may run only in the active state, so once the cast is stopped it can no longer
    // work off the event target added below. That leftover target must not hold the cast in the
    // pool.
    gated->stateFlags = MAGIC_ACTIVE;
    CSkillActionData entry;
    entry.action = gated;
    skill->actions.Add(entry);
    C2Magic* magic = world.CastAt(world.Spell(skill), SIDHolder(world.enemy));
    magic->actions[0]->eventTargets.Add(SIDHolder(world.enemy));
    magic->Stop();
    world.battle.Magics()->Update(16.0f);
    EXPECT_TRUE(world.battle.Magics()->IsEmpty());
    // The counters of the skill's own action stay at zero because the cast works on its own copy
    // of it.
    EXPECT_EQ(gated->stops, 0) << "the prototype never runs";
}

// Each cast makes one child while it runs, a chain that would go on without end in a single frame
// if the pool did not limit its depth. The child beyond the limit is kept for the next frame, not
// lost.
TEST(MagicPool, CastsMadeByCastsRunEightGenerationsPerFrame)
{
    SCaster world;
    C2Skill* skill = world.battle.AddSkill(u"echo");
    auto* recording = new CRecordingAction();
    CSkillActionData entry;
    entry.action = recording;
    skill->actions.Add(entry);
    C2Spell* spell = world.Spell(skill);
    CMagicPool* pool = world.battle.Magics();
    int32_t made = 0;
    recording->onApply = [&](SActionContext& context) {
        // The bound of 20 lies above the 18 casts expected after two frames, so it only stops a
        // runaway chain and does not shape the result.
        if (made < 20)
        {
            ++made;
            pool->CreateMagicAtTarget(spell, context.source, kUnset, &context);
        }
    };
    world.CastAt(spell, SIDHolder(world.caster));
    pool->Update(16.0f);
    // The first cast makes number 1 and casts 1 to 8 make numbers 2 to 9. Cast 9 waits, then heads
    // the next frame's chain in the same way and brings the total to 18.
    EXPECT_EQ(made, 9) << "the first cast and eight generations below it";
    pool->Update(16.0f);
    EXPECT_EQ(made, 18);
    // The last cast made is still waiting. It is dropped here, while the locals that the lambda
    // holds by reference still exist.
    pool->Clear();
}

// HasOnlyValues looks at the lists' state and not just at their length. Adding an entry and
// removing it leaves a list empty but no longer marked as sorted, so the context does not count as
// unchanged. Single values may be set freely.
TEST(ActionContext, OnlySingleValuesWhileEveryListIsAsMade)
{
    struct SCase
    {
        const char* name;
        std::function<void(SActionContext&)> change;
        bool onlyValues;
    };
    const SCase cases[] = {
        {"as made", [](SActionContext&) {}, true},
        {"single values set",
         [](SActionContext& c) {
             c.attackDamage = 4.0f;
             c.source = SIDHolder(EID_SOLDIER, 2);
         },
         true},
        {"a damage bonus", [](SActionContext& c) { c.AddDamageBonus(DAMAGE_TYPE_FIRE, 0.1f); }, false},
        {"a damage", [](SActionContext& c) { c.damages.Add(SDamage{DAMAGE_TYPE_FIRE, 1.0f}); }, false},
        {"a target's damage", [](SActionContext& c) { c.AddTargetDamage(3, 1.0f); }, false},
        {"a custom target", [](SActionContext& c) { c.customTargets[1].Add(SIDHolder(EID_SOLDIER, 3)); }, false},
        {"a list emptied again (no longer marked sorted)",
         [](SActionContext& c) {
             c.customTargets[0].Add(SIDHolder());
             c.customTargets[0].RemoveAt(0);
         },
         false},
    };
    for (const SCase& c : cases)
    {
        SActionContext context;
        c.change(context);
        EXPECT_EQ(context.HasOnlyValues(), c.onlyValues) << c.name;
    }
}

TEST(LiveCast, EveryUpdateStartsFromTheCastsOwnContext)
{
    // What the actions of one update write reaches the later actions of that
    // update only: not the next update, not another cast, not the cast whose
    // update ran this one's from inside its own.
    struct SSeen
    {
        int32_t customTargets;
        int32_t damageBonuses;
        int32_t damages;
        float attackDamage;
        int32_t strikeCount;
    };
    // Takes a snapshot by value, since the context is overwritten by the actions that run after
    // it.
    const auto seen = [](const SActionContext& context) {
        return SSeen{context.customTargets[0].GetCount(), context.damageBonus.GetCount(), context.damages.GetCount(),
                     context.attackDamage, context.strikeCount};
    };
    // Writes to lists as well as to single values, because both must be restored between updates.
    const auto scribble = [](SActionContext& context) {
        context.customTargets[0].Add(SIDHolder(EID_SOLDIER, 99));
        context.AddDamageBonus(DAMAGE_TYPE_ICE, 1.0f);
        context.damages.Add(SDamage{DAMAGE_TYPE_ICE, 2.0f});
        context.attackDamage = 5.0f;
        context.strikeCount = 3;
    };
    struct SCase
    {
        const char* name;
        bool parentLists; // the cast was made by a cast whose context holds lists
        bool nested;      // the first action updates the other cast from inside
    };
    const SCase cases[] = {{"single values only", false, false},
                           {"lists from the parent", true, false},
                           {"another cast updated inside", false, true},
                           {"lists and another cast inside", true, true}};
    for (const SCase& c : cases)
    {
        SCaster world;
        CMagicPool* pool = world.battle.Magics();
        C2Skill* other = world.battle.AddSkill(u"bystander");
        other->activationType = ACTIVATION_ON_OFF; // runs every update
        auto* bystanderAction = new CRecordingAction();
        other->actions.Add(CSkillActionData{});
        other->actions[0].action = bystanderAction;
        std::vector<SSeen> bystanderSaw;
        bystanderAction->onApply = [&](SActionContext& context) {
            bystanderSaw.push_back(seen(context));
            scribble(context);
        };
        C2Skill* skill = world.battle.AddSkill(u"scribbler");
        skill->activationType = ACTIVATION_ON_OFF;
        auto* writer = new CRecordingAction();
        auto* reader = new CRecordingAction();
        // The order matters: the writer comes first, so the reader sees what it wrote in the same
        // update.
        skill->actions.Add(CSkillActionData{});
        skill->actions[0].action = writer;
        skill->actions.Add(CSkillActionData{});
        skill->actions[1].action = reader;
        C2Magic* bystander = world.CastAt(world.Spell(other), SIDHolder(world.caster));
        std::vector<SSeen> writerSaw;
        std::vector<SSeen> readerSaw;
        writer->onApply = [&](SActionContext& context) {
            writerSaw.push_back(seen(context));
            scribble(context);
            if (c.nested)
                bystander->Update(16.0f);
        };
        reader->onApply = [&](SActionContext& context) { readerSaw.push_back(seen(context)); };
        // The parent's lists must reach the new cast and be there again in its second update. Its
        // bonus has a different damage type from the one scribble adds, so the two are counted as
        // separate entries.
        SActionContext parent;
        if (c.parentLists)
        {
            parent.customTargets[0].Add(SIDHolder(EID_SOLDIER, 77));
            parent.AddDamageBonus(DAMAGE_TYPE_FIRE, 0.5f);
        }
        pool->CreateMagicAtTarget(world.Spell(skill), SIDHolder(world.caster), kUnset, &parent);
        pool->Update(16.0f);
        pool->Update(16.0f);
        // The parent brings one custom target and one damage bonus, but no damage entry. With it
        // the writer sees 1 of each and the reader 1 + 1 = 2, in both updates; a context that
        // leaked would show 2 and 3 the second time.
        const int32_t own = c.parentLists ? 1 : 0;
        ASSERT_EQ(writerSaw.size(), 2u) << c.name;
        ASSERT_EQ(readerSaw.size(), 2u) << c.name;
        for (size_t update = 0; update < 2; ++update)
        {
            EXPECT_EQ(writerSaw[update].customTargets, own) << c.name << ", update " << update;
            EXPECT_EQ(writerSaw[update].damageBonuses, own) << c.name << ", update " << update;
            EXPECT_EQ(writerSaw[update].damages, 0) << c.name << ", update " << update;
            EXPECT_EQ(writerSaw[update].attackDamage, 0.0f) << c.name << ", update " << update;
            EXPECT_EQ(writerSaw[update].strikeCount, 0) << c.name << ", update " << update;
            EXPECT_EQ(readerSaw[update].customTargets, own + 1) << c.name << ", update " << update;
            EXPECT_EQ(readerSaw[update].damageBonuses, own + 1) << c.name << ", update " << update;
            EXPECT_EQ(readerSaw[update].damages, 1) << c.name << ", update " << update;
            EXPECT_EQ(readerSaw[update].attackDamage, 5.0f) << c.name << ", update " << update;
            EXPECT_EQ(readerSaw[update].strikeCount, 3) << c.name << ", update " << update;
        }
        // Two pool updates run the bystander twice, and the nested calls add two more. It
        // scribbles each time and must still find a clean context on the next run.
        ASSERT_EQ(bystanderSaw.size(), c.nested ? 4u : 2u) << c.name;
        for (const SSeen& s : bystanderSaw)
            EXPECT_TRUE(s.customTargets == 0 && s.damageBonuses == 0 && s.damages == 0 && s.attackDamage == 0.0f &&
                        s.strikeCount == 0)
                << c.name;
        // On/off casts do not end by themselves, so they are removed while the vectors captured by
        // the lambdas are still alive.
        pool->Clear();
    }
}

// An action may empty the pool while the pool is walking over its casts. Nothing may be erased
// then, as the walk still stands on one of them; the casts are marked, and the same Update erases
// them before it returns.
TEST(MagicPool, RemovalDuringTheWalkMarksAndTheWalkErases)
{
    struct SCase
    {
        const char* name;
        bool clear; // else removes the spell's casts
        int32_t fromRun; // the cast whose update removes (the walk passed those before it)
    };
    const SCase cases[] = {{"spell's casts, from the first cast", false, 1},
                           {"everything, from the first cast", true, 1},
                           {"spell's casts, from the last cast", false, 3},
                           {"everything, from the last cast", true, 3}};
    for (const SCase& c : cases)
    {
        SCaster world;
        C2Skill* skill = world.battle.AddSkill(u"selfend");
        auto* recording = new CRecordingAction();
        CSkillActionData entry;
        entry.action = recording;
        skill->actions.Add(entry);
        C2Spell* spell = world.Spell(skill);
        CMagicPool* pool = world.battle.Magics();
        bool removed = false;
        int32_t runs = 0;
        recording->onApply = [&](SActionContext&) {
            // Lets the removal happen once, in the chosen run. With fromRun 3 the first two casts
            // have already been passed, so erasing just what the walk has yet to reach would leave
            // them behind.
            if (removed || ++runs < c.fromRun)
                return;
            removed = true;
            if (c.clear)
                pool->Clear();
            else
                pool->RemoveMagicsOfSpell(spell->id);
            EXPECT_EQ(pool->GetCount(), 3) << c.name << ": nothing is deleted under the walk";
        };
        for (int32_t i = 0; i < 3; ++i)
            world.CastAt(spell, SIDHolder(world.caster));
        pool->Update(16.0f);
        EXPECT_TRUE(removed) << c.name;
        EXPECT_TRUE(pool->IsEmpty()) << c.name;
        // The lookup by skill must be cleared along with the pool itself, or it would hand out a
        // deleted cast.
        EXPECT_EQ(pool->FindMagicOfSkill(skill->id), nullptr) << c.name;
        pool->Update(16.0f);
    }
}

TEST(LearnedSpell, DamageRangeOfAWeaponPercentAction)
{
    CBattleFixture battle;
    CPlayer* player = battle.AddPlayer();
    CSoldier* fighter = battle.AddMelee(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    C2Skill* skill = battle.AddSkill(u"cleave");
    auto* damage = new CDamageAction();
    damage->valueType = ACTION_VALUE_WEAPON_DAMAGE_PERCENT;
    // The value is a factor on the weapon's damage, so 2.0 means twice the range that the fighter
    // itself reports.
    damage->damage = 2.0f;
    damage->damageType = EDamageType(1);
    CSkillActionData entry;
    entry.action = damage;
    skill->actions.Add(entry);
    C2Spell* spell = battle.Learn(fighter, skill);
    int32_t low = 0;
    int32_t high = 0;
    fighter->GetDamageRange(low, high, nullptr, 1);
    float minimum = 0.0f;
    float maximum = 0.0f;
    spell->GetDamageRange(minimum, maximum, 1);
    EXPECT_FLOAT_EQ(minimum, 2.0f * static_cast<float>(low));
    EXPECT_FLOAT_EQ(maximum, 2.0f * static_cast<float>(high));
    // Makes the two checks above meaningful: with an empty range of 0 to 0 they would pass without
    // any weapon damage being read.
    EXPECT_LT(minimum, maximum);
}

TEST(LiveCast, ACastWithItsOwnEffectKeepsARealmDummyUntilItStops)
{
    for (const bool ownEffect : {true, false})
    {
        SCaster world;
        CRealmControl* realm = world.battle.BecomeRealmMaster({1, 2, 3});
        C2Skill* skill = world.battle.AddSkill(u"halo");
        skill->durations.Add(1);
        auto* effect = new CEffectAction();
        // An effect on the owner belongs to the cast itself, and only then does the realm need a
        // dummy for it. An effect on the cast's target is the counter-example, with no dummy and
        // no message.
        effect->actionTarget = ownEffect ? ACTION_TARGET_OWNER : ACTION_TARGET_CAST_TARGET;
        CSkillActionData entry;
        entry.action = effect;
        skill->actions.Add(entry);
        C2Magic* magic = world.CastAt(world.Spell(skill), SIDHolder(world.enemy));
        ASSERT_NE(magic, nullptr);
        EXPECT_EQ(realm->FindMagicDummy(magic->id), nullptr) << "filed at the first placement";
        magic->Update(16.0f);
        EXPECT_EQ(realm->FindMagicDummy(magic->id) != nullptr, ownEffect);
        // Empties the list of sent blocks, so that what is taken after Stop was sent by Stop.
        world.battle.TakeSent();

        const uint32_t id = magic->id;
        magic->Stop();
        EXPECT_EQ(realm->FindMagicDummy(id), nullptr);
        std::vector<CBattleFixture::SSentBlock> destroys;
        for (CBattleFixture::SSentBlock& block : world.battle.TakeSent())
            if (block.Id() == EGCM_MAGIC_DESTROY)
                destroys.push_back(block);
        if (!ownEffect)
        {
            EXPECT_TRUE(destroys.empty());
            continue;
        }
        // The destroy message goes out once and reliably, and carries the cast's id with the low
        // byte first.
        ASSERT_EQ(destroys.size(), 1u);
        EXPECT_TRUE(destroys[0].reliable);
        EXPECT_EQ(destroys[0].bytes, (std::vector<uint8_t>{0x6D, 0x02, 0x00, 0x00, static_cast<uint8_t>(id),
                                                           static_cast<uint8_t>(id >> 8),
                                                           static_cast<uint8_t>(id >> 16),
                                                           static_cast<uint8_t>(id >> 24)}));
        // The stopped cast is still in the pool, as no pool update has run, so the pointer can be
        // used again. A second destroy finds no dummy and must stay silent.
        realm->DestroyMagicDummy(magic);
        EXPECT_TRUE(world.battle.TakeSent().empty()) << "no dummy, nothing sent";
    }
}

// Calls the realm directly, without an effect that would file the dummy by itself. A second create
// for the same cast returns null and keeps the first dummy; null arguments are accepted and change
// nothing.
TEST(LiveCast, TheRealmFilesOneDummyPerCast)
{
    SCaster world;
    CRealmControl* realm = world.battle.BecomeRealmMaster({1, 2});
    C2Magic* magic = world.CastAt(world.Spell(world.battle.AddSkill(u"mark")), SIDHolder(world.enemy));
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(realm->CreateMagicDummy(nullptr), nullptr);
    CMagicDummy* dummy = realm->CreateMagicDummy(magic);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(realm->CreateMagicDummy(magic), nullptr) << "already filed";
    EXPECT_EQ(realm->FindMagicDummy(magic->id), dummy);
    realm->DestroyMagicDummy(nullptr);
    EXPECT_EQ(realm->FindMagicDummy(magic->id), dummy);
    realm->DestroyMagicDummy(magic);
    EXPECT_EQ(realm->FindMagicDummy(magic->id), nullptr);
}
