// Attack and zeal actions: the attack's damage list from the caster's weapon
// with its bonuses, the context's first attack, the tooltips, and the zeal's
// walk through its targets until the strike count ends the cast.
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/units/CSoldierProperties.h"
#include "skills/C2Magic.h"
#include "skills/actions/AttackActions.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
// Targets start with this much health, and the damage they took is read as the part missing from
// it.
constexpr float kAttackTestFull = 1000.0f;

struct SAttackField
{
    // The type's damage is set before the hero is added. Melee and ranged get the same 10 to 20,
    // so these numbers do not depend on which kind of weapon is used.
    SAttackField()
    {
        own = battle.AddPlayer();
        enemy = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, enemy);
        CSoldierProperties& type = battle.SoldierType(u"TestHero", true);
        type.meleedmg = type.rangeddmg = 10;
        type.meleedmgmax = type.rangeddmgmax = 20;
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        caster = battle.AddMelee(own, D3DXVECTOR3(100.0f, 300.0f, 0.0f));
    }
    // Runs before the battle member is destroyed. Tests that make no magic leave the pointer null,
    // and deleting null does nothing.
    ~SAttackField() { delete magic; }

    // A dead target is given full health as well, so health alone does not show that it is dead. A
    // test can still compare its health before and after a run.
    CSoldier* AddTarget(float x, bool alive = true)
    {
        CBattleFixture::SSoldierOptions options;
        options.alive = alive;
        CSoldier* target = battle.AddSoldier(enemy, D3DXVECTOR3(x, 500.0f, 0.0f), options);
        target->SetBaseMaxHealth(static_cast<int32_t>(kAttackTestFull));
        target->SetHealth(kAttackTestFull);
        target->SetActivated(true);
        return target;
    }
    // The field owns the magic and deletes it at its end. It keeps one pointer only, so call this
    // once per field. The action needs the attachment to be able to stop the cast.
    C2Magic* MakeMagic(C2SkillAction& action)
    {
        const D3DXVECTOR3 unset(FLT_MAX, 0.0f, 0.0f);
        magic = new C2Magic(nullptr, SIDHolder(), unset, unset, nullptr);
        action.AttachToMagic(magic);
        return magic;
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* enemy = nullptr;
    CHero* hero = nullptr;
    CSoldier* caster = nullptr;
    C2Magic* magic = nullptr;
};
} // namespace

TEST(AttackAction, TheListIsTheWeaponWithTheBonuses)
{
    SAttackField field;
    int32_t minimum = 0;
    int32_t maximum = 0;
    field.hero->GetDamageRange(minimum, maximum, nullptr, 0);
    // A minimum of zero would make every factor below give zero, and the comparisons would prove
    // nothing.
    ASSERT_GT(minimum, 0);
    struct Case
    {
        float damageBonus;
        float allBonus;
        float physicalBonus;
        int32_t groupMastery;
        int32_t mode;
        float factor; // of the weapon's minimum or maximum
    };
    const float g = C2ConstArray::GetFloat(ConstId::HERO_DAMAGEBONUS_PER_GROUPMASTERYLEVEL);
    // Bonuses are added together before they are applied, not multiplied one after another: 0.1
    // for all types, 0.2 for physical and five mastery levels give 1 + 0.1 + 0.2 + 5 * g. With a
    // weapon value of 10, a bonus of 0.5 gives 15. Mode 1 takes the weapon's minimum and mode 2
    // its maximum.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0, 1, 1.0f},
        {0.5f, 0.0f, 0.0f, 0, 1, 1.5f},
        {0.5f, 0.0f, 0.0f, 0, 2, 1.5f},
        {0.0f, 0.1f, 0.2f, 5, 1, 1.3f + 5.0f * g},
    };
    for (const Case& c : cases)
    {
        CAttackAction attack;
        attack.damageBonus = c.damageBonus;
        attack.damageType = DAMAGE_TYPE_PHYSICAL;
        SActionContext context;
        context.casterObject = field.hero;
        context.groupMasteryLevel = c.groupMastery;
        // Damage type 0 holds the bonus that applies to all types. Zero bonuses are left out, so
        // the first rows run with a context that has no bonus entries.
        if (c.allBonus != 0.0f)
            context.AddDamageBonus(EDamageType(0), c.allBonus);
        if (c.physicalBonus != 0.0f)
            context.AddDamageBonus(DAMAGE_TYPE_PHYSICAL, c.physicalBonus);
        A2Array<SDamage> list;
        attack.GetDamages(list, context, c.mode, nullptr);
        const float weapon = static_cast<float>(c.mode == 1 ? minimum : maximum);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list[0].type, DAMAGE_TYPE_PHYSICAL);
        EXPECT_NEAR(list[0].value, weapon * c.factor, 1e-3f) << c.damageBonus << " " << c.allBonus;
        // The first attack of the context is the one later actions scale from.
        EXPECT_NEAR(context.attackDamage, list[0].value, 1e-3f);
        ASSERT_EQ(context.damages.GetCount(), 1);
        const float first = context.attackDamage;
        A2Array<SDamage> again;
        // Uses the other end of the weapon's range, so an overwritten value would differ from the
        // first one wherever minimum and maximum differ.
        attack.GetDamages(again, context, c.mode == 1 ? 2 : 1, nullptr);
        EXPECT_FLOAT_EQ(context.attackDamage, first) << "a second attack leaves the context's";
    }
    // Without a caster nothing is built.
    CAttackAction attack;
    SActionContext context;
    A2Array<SDamage> list;
    attack.GetDamages(list, context, 0, nullptr);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(AttackAction, TooltipsAndRange)
{
    SAttackField field;
    struct Case
    {
        ESkillTextValueKind kind;
        float damageBonus;
        bool answered;
        float value;
    };
    // Values are percentages. A bonus of 0.3 reads as 130 with the attack included and as 30
    // alone. Without a bonus the combined kind reads 0, not 100. The plain damage kind is not
    // answered by this action.
    const Case cases[] = {
        {SKILL_TEXT_VALUE_ATTACK_DAMAGE_PLUS_BONUS, 0.0f, true, 0.0f},
        {SKILL_TEXT_VALUE_ATTACK_DAMAGE_PLUS_BONUS, 0.3f, true, 130.0f},
        {SKILL_TEXT_VALUE_ATTACK_DAMAGE_BONUS, 0.3f, true, 30.0f},
        {SKILL_TEXT_VALUE_DAMAGE, 0.3f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        CAttackAction attack;
        attack.damageBonus = c.damageBonus;
        // Starts at -1 so that the expected 0 of the first row must really have been written.
        float value = -1.0f;
        bool percent = false;
        EXPECT_EQ(attack.GetTooltipValue(value, c.kind, POWERUP_NONE, 0, 0, percent), c.answered) << c.kind;
        if (!c.answered)
            continue;
        EXPECT_NEAR(value, c.value, 1e-4f) << c.kind;
        EXPECT_TRUE(percent);
    }
    CAttackAction attack;
    attack.damageBonus = 0.5f;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // Asked with the same last argument, 1, that AddValueRange gets below, so both work from the
    // same weapon range.
    field.hero->GetDamageRange(minimum, maximum, nullptr, 1);
    float low = 0.0f;
    float high = 0.0f;
    attack.AddValueRange(SKILL_TEXT_VALUE_ATTACK, 0, POWERUP_NONE, 0, field.hero, 1, low, high);
    EXPECT_FLOAT_EQ(low, static_cast<float>(minimum) * 1.5f);
    EXPECT_FLOAT_EQ(high, static_cast<float>(maximum) * 1.5f);
    // The two sums are not reset before this call, so an unchanged result shows that this kind
    // contributed nothing.
    attack.AddValueRange(SKILL_TEXT_VALUE_DAMAGE, 0, POWERUP_NONE, 0, field.hero, 1, low, high);
    EXPECT_FLOAT_EQ(low, static_cast<float>(minimum) * 1.5f) << "other kinds add nothing";
}

TEST(AttackAction, ApplyStrikesEveryTargetOnceAndRecordsTheDamage)
{
    SAttackField field;
    CSoldier* a = field.AddTarget(200.0f);
    CSoldier* b = field.AddTarget(300.0f);
    CAttackAction attack;
    attack.damageType = DAMAGE_TYPE_PHYSICAL;
    SActionContext context;
    context.casterObject = field.caster;
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(a));
    targets.Add(SIDHolder(b));
    // No soldier has this id, so the holder leads to no unit. The entry must neither stop the loop
    // nor disturb the two real targets.
    targets.Add(SIDHolder(EID_SOLDIER, 9999)); // gone: passed over
    attack.Apply(0.0f, targets, context);
    for (CSoldier* target : {a, b})
    {
        EXPECT_LT(target->GetHealth(), kAttackTestFull);
        // The context records under each target's id what that target really lost, so the two
        // amounts have to agree.
        EXPECT_FLOAT_EQ(context.GetTargetDamage(target->id), kAttackTestFull - target->GetHealth());
    }
}

TEST(ZealAction, StrikesEachTargetOnceBeforeAnyAgainAndEndsTheCast)
{
    struct Case
    {
        int32_t strikes;
        bool firstDead;
        std::string expected; // the target struck in each run, '-' none
        int32_t stoppedAfter; // runs; 0: not stopped
    };
    // With four strikes on three targets the walk goes A, B, C and then starts over at A. In the
    // last row only B and C are struck, but the empty runs count as well, so the cast still ends
    // after run 5.
    const Case cases[] = {
        {4, false, "ABCA", 4},
        {3, false, "ABC", 3},
        // The dead first target is passed over in the same run; never struck,
        // it keeps the pass from ending, so the last runs strike nothing.
        {5, true, "BC---", 5},
    };
    for (const Case& c : cases)
    {
        SAttackField field;
        std::vector<CSoldier*> units = {field.AddTarget(200.0f, !c.firstDead), field.AddTarget(300.0f),
                                        field.AddTarget(400.0f)};
        CZealAction zeal;
        zeal.damageType = DAMAGE_TYPE_PHYSICAL;
        zeal.zealStrikes = c.strikes;
        C2Magic* magic = field.MakeMagic(zeal);
        A2Array<SIDHolder> targets;
        for (CSoldier* unit : units)
            targets.Add(SIDHolder(unit));
        std::string struck;
        int32_t stoppedAfter = 0;
        // Six runs are one more than the latest expected end, so a cast that fails to finish in
        // time leaves stoppedAfter at 0 or at a wrong number.
        for (int32_t run = 1; run <= 6; ++run)
        {
            // The action does not report whom it struck, so the health before the run is kept and
            // the unit that lost some is looked up afterwards.
            std::vector<float> before;
            for (CSoldier* unit : units)
                before.push_back(unit->GetHealth());
            // Each run gets a new context, so the memory of who was struck and how often has to
            // live in the action itself.
            SActionContext context;
            context.casterObject = field.caster;
            zeal.Update(16.0f, targets, context, MAGIC_ACTIVE);
            char letter = '-';
            for (size_t i = 0; i < units.size(); ++i)
                if (units[i]->GetHealth() < before[i])
                    letter = static_cast<char>('A' + i);
            // The letter is added before stoppedAfter is set, so the run that ends the cast is
            // still recorded and later runs are not. For four strikes this gives "ABCA", with
            // nothing from runs 5 and 6.
            if (!zeal.finished || stoppedAfter == 0)
                struck += letter;
            if (zeal.finished && stoppedAfter == 0)
                stoppedAfter = run;
        }
        EXPECT_EQ(struck, c.expected) << c.strikes;
        EXPECT_EQ(stoppedAfter, c.stoppedAfter) << c.strikes;
        // The end has to reach the magic the action is attached to, not just set the action's own
        // flag.
        EXPECT_EQ(magic->state, MAGIC_STOPPED) << c.strikes;
    }
}
