// Shot actions on the shared battle fixture: the shotgun's fan (with its
// powerup and the fans of one and of none), the power shot's splinters, the
// piercing action's second run, the one shot ahead and the shot effect's name.
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/actions/ShotActions.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
// Pins start with this much health and anything less counts as a hit. It is large beside the 10 to
// 20 damage of the hero, so one pellet does not kill a pin.
constexpr float kShotTestFull = 1000.0f;

float ShotTestRadians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// A caster facing +x among enemies that are pins (radius 1): a pin is hit
// only by a shot that flies right at it.
struct SShotField
{
    SShotField()
    {
        own = battle.AddPlayer();
        enemy = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, enemy);
        // A weapon's worth of damage without a weapon item.
        CSoldierProperties& type = battle.SoldierType(u"TestHero", true);
        type.meleedmg = type.rangeddmg = 10;
        type.meleedmgmax = type.rangeddmgmax = 20;
        hero = battle.AddHero(own, D3DXVECTOR3(300.0f, 500.0f, 0.0f));
        // With the facing along +x, an angle in the tests is the same as the angle from the hero's
        // line of fire.
        hero->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        hero->SetActivated(true);
        context.casterObject = hero;
        context.source = SIDHolder(hero);
    }
    // Runs before the members are destroyed, so the magic goes while the battle and the hero still
    // exist. Tests that make no magic leave the pointer null, which delete accepts.
    ~SShotField() { delete magic; }

    CSoldier* AddPin(const D3DXVECTOR3& at)
    {
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"Pin";
        options.size = D3DXVECTOR3(1.0f, 1.0f, 20.0f);
        CSoldier* pin = battle.AddSoldier(enemy, at, options);
        pin->SetBaseMaxHealth(static_cast<int32_t>(kShotTestFull));
        pin->SetHealth(kShotTestFull);
        pin->SetActivated(true);
        return pin;
    }
    // A pin at the distance from the point, at the angle (degrees) from +x.
    CSoldier* AddPinAt(const D3DXVECTOR3& from, float distance, float degrees)
    {
        // For example, 150 units at -30 degrees from (300, 500) gives about (429.9, 425).
        const float a = ShotTestRadians(degrees);
        return AddPin(D3DXVECTOR3(from.x + distance * std::cos(a), from.y + distance * std::sin(a), 0.0f));
    }
    // A live cast of the hero with the powerups, which the action joins.
    C2Magic* MakeMagic(C2SkillAction& action, const std::vector<std::pair<EPowerupType, int32_t>>& levels)
    {
        // FLT_MAX in x stands for no position, so the cast has neither a start nor a direction of
        // its own.
        const D3DXVECTOR3 unset(FLT_MAX, 0.0f, 0.0f);
        // Call this once per field: the destructor deletes the magic stored last, and an earlier
        // one would be lost.
        magic = new C2Magic(nullptr, SIDHolder(), unset, unset, nullptr);
        // The constructor was given an empty holder, so the caster is entered before the action
        // joins.
        magic->caster = SIDHolder(hero);
        for (const auto& [type, level] : levels)
            magic->powerups.Set(type, level);
        action.AttachToMagic(magic);
        context.magic = magic;
        return magic;
    }
    static bool Hurt(CSoldier* soldier) { return soldier->GetHealth() < kShotTestFull; }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* enemy = nullptr;
    CHero* hero = nullptr;
    C2Magic* magic = nullptr;
    SActionContext context;
};
} // namespace

TEST(ShotgunAction, TheFanSpreadsEvenlyAboutTheFacing)
{
    struct Case
    {
        int32_t n;
        float widthDegrees;
        std::vector<float> expectDegrees; // empty: nothing is fired
    };
    // Ten shots leave nine gaps, so the step is 60 / 9, about 6.67 degrees, and both edges of the
    // fan are used. A single shot has no gap to divide by and is a case of its own.
    const float step = 60.0f / 9.0f;
    const Case cases[] = {
        {10, 60.0f, {-30.0f, -30.0f + step, -30.0f + 2 * step, -30.0f + 3 * step, -30.0f + 4 * step,
                     -30.0f + 5 * step, -30.0f + 6 * step, -30.0f + 7 * step, -30.0f + 8 * step, 30.0f}},
        {2, 60.0f, {-30.0f, 30.0f}},
        {1, 60.0f, {0.0f}}, // one shot flies along the facing
        {0, 60.0f, {}},
        {-4, 60.0f, {}},
    };
    for (const Case& c : cases)
    {
        A2Array<float> angles;
        CShotgunAction::GetShotAngles(c.n, ShotTestRadians(c.widthDegrees), 0.0f, angles);
        // For 0 and -4 shots the expected list is empty, so this also checks that a negative count
        // adds no angles.
        ASSERT_EQ(angles.GetCount(), static_cast<int32_t>(c.expectDegrees.size())) << c.n;
        for (int32_t i = 0; i < angles.GetCount(); ++i)
            EXPECT_NEAR(angles[i], ShotTestRadians(c.expectDegrees[static_cast<size_t>(i)]), 1e-5f) << c.n << " " << i;
    }
}

TEST(ShotgunAction, PelletsHitWhatLiesOnTheirLines)
{
    struct Case
    {
        int32_t shotCount;
        int32_t powerupLevel;
        float pinDegrees;
        bool hit;
    };
    // 10 over 60: pellets at -30, -23.3, ..., +30, none straight ahead.
    // Powerup level 1: 14 over 70, the edges at -35 and +35.
    const Case cases[] = {
        {10, 0, -30.0f, true}, {10, 0, 30.0f, true},  {10, 0, 0.0f, false},  {10, 0, 35.0f, false},
        {10, 1, 35.0f, true},  {10, 1, -35.0f, true}, {1, 0, 0.0f, true},    {1, 0, 30.0f, false},
        {0, 0, 0.0f, false},   {0, 0, -30.0f, false},
    };
    for (const Case& c : cases)
    {
        // Each case needs an unhurt pin and its own magic, so the field is built anew.
        SShotField field;
        CShotgunAction shotgun;
        shotgun.shotCount = c.shotCount;
        shotgun.damageFactor = 1.0f;
        // Level 0 is entered like any other level and has to leave the base fan of 10 over 60
        // degrees unchanged.
        field.MakeMagic(shotgun, {{POWERUP_SHOTGUN, c.powerupLevel}});
        // At 150 units the pellets nearest the centre, 3.3 degrees off, pass almost 9 units from a
        // pin straight ahead, far more than its radius of 1.
        CSoldier* pin = field.AddPinAt(field.hero->GetPosition(), 150.0f, c.pinDegrees);
        // A pin out of range would be missed whatever the angle, and the cases that expect a miss
        // would prove nothing.
        ASSERT_GT(field.hero->GetShootingRange(), 150.0f);
        shotgun.Apply(0.0f, A2Array<SIDHolder>(), field.context);
        EXPECT_EQ(SShotField::Hurt(pin), c.hit) << c.shotCount << " level " << c.powerupLevel << " at " << c.pinDegrees;
    }
}

TEST(ShotgunAction, DamageIsTheWeaponTimesTheFactorAndTooltipsNameThePowerups)
{
    SShotField field;
    CShotgunAction shotgun;
    shotgun.damageFactor = 0.5f;
    int32_t minimum = 0;
    int32_t maximum = 0;
    field.hero->GetDamageRange(minimum, maximum, nullptr, 0);
    A2Array<SDamage> list;
    // With 2 as the last argument the result is the top of the hero's range times the factor.
    shotgun.GetDamages(list, field.context, 2);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].type, DAMAGE_TYPE_PHYSICAL);
    EXPECT_FLOAT_EQ(list[0].value, static_cast<float>(maximum) * 0.5f);
    // GetDamages also leaves the amount in the context, besides filling the list.
    EXPECT_FLOAT_EQ(field.context.attackDamage, list[0].value);

    // Starting from 1 and 2 instead of zero shows that the range is added to what is already
    // there.
    float low = 1.0f;
    float high = 2.0f;
    shotgun.AddValueRange(SKILL_TEXT_VALUE_ATTACK, 0, POWERUP_NONE, 0, field.hero, 0, low, high);
    EXPECT_FLOAT_EQ(low, 1.0f + static_cast<float>(minimum) * 0.5f);
    EXPECT_FLOAT_EQ(high, 2.0f + static_cast<float>(maximum) * 0.5f);

    struct Case
    {
        ESkillTextValueKind kind;
        EPowerupType powerup;
        int32_t level;
        float value;
        bool percent;
    };
    // Asked with the powerup, the shotgun gives the bonus alone: level 2 adds 8 shots and 20
    // degrees. Asked with none, it gives the base of 10 shots and 60 degrees and ignores the
    // level.
    const Case cases[] = {
        {SKILL_TEXT_VALUE_DAMAGE, POWERUP_NONE, 0, 50.0f, true},
        {SKILL_TEXT_VALUE_STRIKE_COUNT, POWERUP_SHOTGUN, 2, 8.0f, false},
        {SKILL_TEXT_VALUE_STRIKE_COUNT, POWERUP_NONE, 2, 10.0f, false},
        {SKILL_TEXT_VALUE_SPLIT_COUNT, POWERUP_SHOTGUN, 2, 20.0f, false},
        {SKILL_TEXT_VALUE_SPLIT_COUNT, POWERUP_NONE, 2, 60.0f, false},
        {SKILL_TEXT_VALUE_KILL_CHANCE, POWERUP_KNOCKBACK, 2, 60.0f, true},
        {SKILL_TEXT_VALUE_ADVANCE_CHANCE, POWERUP_ADVANCE_CHANCE, 3, 90.0f, true},
        {SKILL_TEXT_VALUE_ADVANCE_CHANCE, POWERUP_NONE, 3, 30.0f, true},
    };
    for (const Case& c : cases)
    {
        // Both outputs start with wrong values, the flag as the opposite of what is expected, so
        // the call has to write each of them.
        float value = -1.0f;
        bool percent = !c.percent;
        ASSERT_TRUE(shotgun.GetTooltipValue(value, c.kind, c.powerup, c.level, 0, percent)) << c.kind;
        EXPECT_FLOAT_EQ(value, c.value) << c.kind << " " << c.powerup;
        EXPECT_EQ(percent, c.percent) << c.kind;
    }
    float value = 0.0f;
    bool percent = false;
    // A kind the action does not know is reported through the return value.
    EXPECT_FALSE(shotgun.GetTooltipValue(value, SKILL_TEXT_VALUE_HEAL, POWERUP_NONE, 0, 0, percent));
}

TEST(PowerShotAction, SplintersBurstFromTheHitUnit)
{
    struct Case
    {
        int32_t level;
        float pinDegrees;
        bool hit;
    };
    // Level 1: 3 splinters at -30, 0, +30; level 2: 6 over 90 (-45 ... +45 in steps of 18).
    const Case cases[] = {
        {1, -30.0f, true}, {1, 0.0f, true},   {1, 30.0f, true},   {1, 15.0f, false},
        {2, -45.0f, true}, {2, 45.0f, true},  {2, 9.0f, true},    {2, 0.0f, false},
        {0, 0.0f, false}, // no power-shot level: nothing bursts
    };
    for (const Case& c : cases)
    {
        SShotField field;
        CPowerShotAction power;
        field.MakeMagic(power, {{POWERUP_POWER_SHOT, c.level}});
        // Struck straight ahead of the hero, so the splinters spread about +x and the pin angles
        // can be read from there.
        CSoldier* struck = field.AddPin(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        // Placed around the struck unit and not around the hero, since that is where the splinters
        // start. At level 2 they fly at -45, -27, -9, 9, 27 and 45 degrees, so a pin at 0 lies in
        // a gap.
        CSoldier* pin = field.AddPinAt(struck->GetPosition(), 80.0f, c.pinDegrees);
        // No shot was fired before this, so the damage the splinters pass on is entered by hand.
        field.context.damages.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 40.0f});
        A2Array<SIDHolder> targets;
        targets.Add(SIDHolder(struck));
        power.Apply(0.0f, targets, field.context);
        EXPECT_EQ(SShotField::Hurt(pin), c.hit) << c.level << " at " << c.pinDegrees;
        EXPECT_FALSE(SShotField::Hurt(struck)) << "the hit unit is not its own splinters' target";
    }
}

TEST(PiercingAction, TheNamedActionRunsOnWhatTheShotPassed)
{
    struct Case
    {
        int32_t actionIndex;
        bool runs;
    };
    // Index 0 is the recorder, 1 is the piercing action and 5 lies past the end of the list. An
    // action that ran itself would call itself again without end.
    const Case cases[] = {{0, true}, {1, false} /* itself */, {5, false} /* none */};
    for (const Case& c : cases)
    {
        SShotField field;
        // Both actions go into the magic's own list, so they are created on the heap and the test
        // does not delete them.
        auto* recorder = new CRecordingAction();
        auto* piercing = new CPiercingAction();
        piercing->actionIndex = c.actionIndex;
        field.MakeMagic(*piercing, {});
        // The order of these two additions gives the indexes used in the cases.
        field.magic->actions.Add(recorder);
        field.magic->actions.Add(piercing);
        // MakeMagic attached the piercing action alone, so the recorder has to be attached
        // separately.
        recorder->AttachToMagic(field.magic);
        CSoldier* before = field.AddPin(D3DXVECTOR3(400.0f, 500.0f, 0.0f));
        CSoldier* target = field.AddPin(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        CSoldier* after = field.AddPin(D3DXVECTOR3(600.0f, 500.0f, 0.0f));
        field.AddPin(D3DXVECTOR3(400.0f, 560.0f, 0.0f)); // off the line
        // The shot's line runs from the hero at x 300 to x 700 at y 500. It passes the pins at
        // 400, 500 and 600, while the one at y 560 is well clear of it.
        field.hero->SetLastShotEnd(D3DXVECTOR2(700.0f, 500.0f));
        A2Array<SIDHolder> targets;
        targets.Add(SIDHolder(target));
        piercing->Apply(0.0f, targets, field.context);
        EXPECT_EQ(recorder->runs, c.runs ? 1 : 0) << c.actionIndex;
        if (!c.runs)
            continue;
        // A count of two together with both pins being present rules out the struck target and the
        // pin off the line. Their order is left open.
        ASSERT_EQ(recorder->last.GetCount(), 2);
        EXPECT_TRUE(recorder->last.Contains(SIDHolder(before)));
        EXPECT_TRUE(recorder->last.Contains(SIDHolder(after)));
    }
}

TEST(ShootAction, OneShotAlongTheFacing)
{
    SShotField field;
    CShootAction shoot;
    CSoldier* ahead = field.AddPinAt(field.hero->GetPosition(), 100.0f, 0.0f);
    CSoldier* aside = field.AddPinAt(field.hero->GetPosition(), 100.0f, 90.0f);
    // No magic is made here and no target is passed: the hero in the context is enough for the
    // shot.
    shoot.Apply(0.0f, A2Array<SIDHolder>(), field.context);
    EXPECT_TRUE(SShotField::Hurt(ahead));
    EXPECT_FALSE(SShotField::Hurt(aside));
}

TEST(SetShotCsikEffectAction, TheNameIsHashedAndOnlySafePathsAreRequested)
{
    struct Case
    {
        const char16_t* fileName;
        bool requested;
    };
    const Case cases[] = {{u"Fx\\Shot.QZE", true}, {u"..\\outside.qze", false}, {u"c:\\shot.qze", false}, {u"", false}};
    for (const Case& c : cases)
    {
        CBattleFixture battle;
        CSetShotCsikEffectAction action;
        action.fileName = C2String(c.fileName);
        // The name was set in code, so the step that normally follows reading is called by hand to
        // work out the id.
        action.AfterRead();
        // The id is the hash of the lower-case name, so spellings that differ in case share one
        // id. This is checked for every case, including names that are not requested.
        C2String lower(c.fileName);
        lower.MakeLower();
        EXPECT_EQ(action.effectId, static_cast<int32_t>(HashName(lower.GetBuffer())));
        // Empties the queue first, so that a command found afterwards comes from the preload.
        CBattleFixture::DiscardRenderCommands();
        action.PreloadAssets();
        EXPECT_EQ(!CBattleFixture::TakeRenderCommands().empty(), c.requested) << C2String(c.fileName).GetLength();
    }
}
