// The AI's spell choice: priorities and the wait after a priority cast, the
// live-cast limits and the target choice of mines, on units of the battle
// fixture with a stepped clock behind TimeGetTime.
#include "ai/CSoldierAIBase.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "skills/C2SkillMap.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "platform/Clock.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "app/main/CMainCore.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace
{
// The spell rules need only the unit and a few fields; the rest of the
// controller stays untouched.
class CSpellTestAI : public CSoldierAIBase
{
public:
    explicit CSpellTestAI(CSoldier* unit) { soldier = unit; }
    void SetFrameTarget(uint32_t id) { frameTarget = id; }
    void SetLastPriorityCastTick(uint32_t tick) { lastPriorityCastTick = tick; }
    uint32_t LastPriorityCastTick() const { return lastPriorityCastTick; }
};

// SteppedClock counts in microseconds, hence the factor 1000 in the fixture. Starting a million
// milliseconds in leaves room to subtract from Now(): 1000000 - 100000 stays positive, where a
// clock near 0 would wrap the unsigned tick.
constexpr int64_t kClockStartMs = 1000000;

class SoldierAISpellsTest : public ::testing::Test
{
protected:
    // The clock source is global and holds a bare pointer to a member. The destructor's body runs
    // before the members are destroyed, so the source is unset while the clock still exists.
    SoldierAISpellsTest() : clock(kClockStartMs * 1000) { platform::SetClockSource(&clock); }
    ~SoldierAISpellsTest() override { platform::SetClockSource(nullptr); }

    // A unit of the type with the named skills learned in order and the
    // priority list given (it may be shorter than the spell list).
    CSoldier* MakeCaster(const char16_t* typeName, const std::vector<std::u16string>& skills,
                         const std::vector<int32_t>& priorities)
    {
        CSoldierProperties& type = battle.SoldierType(typeName);
        // The list belongs to the type and not to the unit. Entry i goes with the i-th learned
        // spell, which is why the skills below are learned in the order given.
        type.spelllevels.Clear();
        for (int32_t p : priorities)
            type.spelllevels.Add(p);
        CBattleFixture::SSoldierOptions options;
        options.typeName = typeName;
        CSoldier* unit = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f), options);
        for (const std::u16string& name : skills)
        {
            // Skills live as long as the fixture, so a name used by an earlier row is found again
            // instead of added twice. Values written to a skill, such as aiPriority, therefore
            // carry over from row to row.
            C2Skill* skill = battle.Core()->GetSkillMap()->Find(HashNameLowerOf(name));
            if (skill == nullptr)
                skill = battle.AddSkill(name.c_str());
            battle.Learn(unit, skill);
        }
        // Past the unit's first strike wait.
        battle.RunUnitFrame(3000.0f);
        return unit;
    }
    static uint32_t HashNameLowerOf(const std::u16string& name) { return HashNameLower(name.c_str()); }
    C2Skill* Skill(const char16_t* name) { return battle.Core()->GetSkillMap()->Find(HashNameLower(name)); }
    uint32_t Now() const { return platform::TimeGetTime(); }

    platform::SteppedClock clock;
    CBattleFixture battle;
};

TEST_F(SoldierAISpellsTest, PickSpellFollowsPrioritiesAndTheWaitAfterAPriorityCast)
{
    // Marks a row without a recent priority cast; the loop turns it into a cast 100000 ms ago, far
    // beyond the wait.
    constexpr uint32_t kNever = UINT32_MAX; // no priority cast in this row
    struct Case
    {
        const char* name;
        std::vector<std::u16string> skills;
        std::vector<int32_t> priorities;
        std::vector<int32_t> aiPriorities; // per skill
        uint32_t sinceCastMs;
        std::set<std::u16string> picks; // empty: null
    };
    // The entry in the type's list decides first. A positive entry is the priority itself, 0 falls
    // back to the skill's aiPriority, -1 bars the spell even with an aiPriority of 7, and a
    // missing entry beats 5. The wait ends between 4999 and 5001 ms. Inside it a usable priority
    // spell such as b(3) is held back and also keeps a(0) from being cast, while a(0) alone may
    // still go.
    const Case cases[] = {
        // c is learned beyond the list: no entry means the largest priority.
        {"a(5);b(5) and c without an entry", {u"a", u"b", u"c"}, {5, 5}, {0, 0, 0}, kNever, {u"c"}},
        // The parsed "a(5);b(5);c" gives c the entry 0: its skill's priority (0) loses.
        {"a(5);b(5);c parsed", {u"a", u"b", u"c"}, {5, 5, 0}, {0, 0, 0}, kNever, {u"a", u"b"}},
        {"c(0) with AIPriority 9 wins", {u"a", u"b", u"c"}, {5, 5, 0}, {0, 0, 9}, kNever, {u"c"}},
        {"a(-1);b(-1)", {u"a", u"b"}, {-1, -1}, {7, 7}, kNever, {}},
        {"a(5);b(3) 4999 ms after a priority cast", {u"a", u"b"}, {5, 3}, {0, 0}, 4999, {}},
        {"a(5);b(3) 5001 ms after a priority cast", {u"a", u"b"}, {5, 3}, {0, 0}, 5001, {u"a"}},
        {"a(0) AIPriority 0 and a usable b(3) in the wait", {u"a", u"b"}, {0, 3}, {0, 0}, 1000, {}},
        {"a(0) AIPriority 0 alone in the wait", {u"a"}, {0}, {0}, 1000, {u"a"}},
    };
    int32_t index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets a type of its own, spelltypea, spelltypeb and so on, because MakeCaster
        // rewrites the priority list that all units of a type share.
        std::u16string typeName = u"spelltype" + std::u16string(1, static_cast<char16_t>(u'a' + index++));
        CSoldier* unit = MakeCaster(typeName.c_str(), c.skills, c.priorities);
        // Set for each skill of the row, zeros too, since the 9 given to c in the third row would
        // otherwise stay on the shared skill.
        for (size_t i = 0; i < c.skills.size(); ++i)
            Skill(c.skills[i].c_str())->aiPriority = c.aiPriorities[i];
        CSpellTestAI ai(unit);
        ai.SetLastPriorityCastTick(c.sinceCastMs == kNever ? Now() - 100000u : Now() - c.sinceCastMs);
        std::set<std::u16string> seen;
        // Spells of equal priority are drawn at random, so one pick proves little. If a and b are
        // equally likely, 24 draws miss one of them about once in eight million runs. Comparing
        // the whole set also catches a spell that should not appear.
        for (int32_t draw = 0; draw < 24; ++draw)
            if (C2Spell* spell = ai.PickSpell(true, false))
                seen.insert(std::u16string(spell->GetSkill()->name.GetBuffer()));
        if (c.picks.empty())
            EXPECT_TRUE(seen.empty());
        else
            EXPECT_EQ(seen, c.picks);
    }
}

TEST_F(SoldierAISpellsTest, APriorityCastStartsTheWaitAndAnUnlistedOneToo)
{
    // The list has one entry for two spells: w1 gets 0, and w2, learned second, has none and so
    // ranks highest.
    CSoldier* unit = MakeCaster(u"castwait", {u"w1", u"w2"}, {0});
    CSpellTestAI ai(unit);
    // Tick 0 cannot be mistaken for Now(), so the checks below show whether OnSpellCast wrote the
    // tick.
    ai.SetLastPriorityCastTick(0);
    // w1's entry is 0: not a priority cast.
    ai.OnSpellCast(static_cast<int32_t>(Skill(u"w1")->id));
    EXPECT_EQ(ai.LastPriorityCastTick(), 0u);
    ai.OnSpellCast(static_cast<int32_t>(Skill(u"w2")->id));
    EXPECT_EQ(ai.LastPriorityCastTick(), Now());
}

TEST_F(SoldierAISpellsTest, CountMaxZeroRefusesAndNegativeMeansNoLimit)
{
    CSoldier* unit = MakeCaster(u"countmax", {}, {});
    C2Skill* skill = battle.AddSkill(u"counted");
    C2Spell* spell = battle.Learn(unit, skill);
    ASSERT_NE(spell, nullptr);
    CSpellTestAI ai(unit);
    for (int32_t i = 0; i < 3; ++i)
        spell->CreateMagicAt(D3DXVECTOR3(500.0f + 10.0f * i, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // The rows below depend on exactly three live casts, so a different count stops the test here.
    ASSERT_EQ(battle.Magics()->CountMagicsOfSkill(skill->id), 3);
    struct Case
    {
        int32_t countMax;
        bool usable;
    };
    // A cast is allowed while the live count is below the limit: 3 against 3 is refused, 3 against
    // 4 passes. A limit of -1 skips the comparison, and 0 does not mean unlimited.
    for (const Case& c : {Case{0, false}, Case{-1, true}, Case{3, false}, Case{4, true}})
    {
        skill->aiCountMax = c.countMax;
        EXPECT_EQ(ai.CanUseSpell(spell, true, false), c.usable) << c.countMax;
    }
}

TEST_F(SoldierAISpellsTest, NoNewCastCloserThanTheSpacingToALiveOne)
{
    CSoldier* unit = MakeCaster(u"spacing", {}, {});
    C2Skill* skill = battle.AddSkill(u"spaced");
    auto* area = new CCircleArea();
    area->radius = 50;
    skill->area = area; // owned by the skill
    CCastTarget target;
    target.castTarget = CAST_TARGET_SOLDIER;
    target.targetSoldierSide = TARGET_SIDE_ENEMY;
    skill->castTargets.Add(target);
    // Turning this off is what brings in the spacing rule; the area's radius then gives the
    // distance.
    skill->aiCanAiCastOnSameTarget = false;
    C2Spell* spell = battle.Learn(unit, skill);
    // The long duration keeps the cast alive through the update below, as a finished cast would
    // leave nothing to keep away from.
    skill->durations.Add(60000);
    spell->CreateMagicAt(D3DXVECTOR3(300.0f, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // Its first frame places the cast's area.
    battle.Magics()->Update(1.0f);
    ASSERT_EQ(battle.Magics()->GetCount(), 1);
    ASSERT_FLOAT_EQ(battle.Magics()->begin()->second->GetPosition().x, 300.0f);
    CSpellTestAI ai(unit);
    // The spacing is 0.8 x 50 x 2 = 80 from the live cast.
    struct Case
    {
        float x;
        bool usable;
    };
    // The live cast lies at x = 300, so an enemy at 379 is 79 away and too close, and one at 381
    // is 81 away and far enough.
    for (const Case& c : {Case{379.0f, false}, Case{381.0f, true}})
    {
        // Enemies of earlier rows stay in the battle. The frame target names the one that is being
        // tested.
        CSoldier* enemy = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(c.x, 0.0f, 0.0f));
        ai.SetFrameTarget(enemy->id);
        EXPECT_EQ(ai.CanUseSpell(spell, true, false), c.usable) << c.x;
    }
}

TEST_F(SoldierAISpellsTest, AUnitThatCannotWalkCastsOnlyWithinItsReach)
{
    CSoldier* unit = MakeCaster(u"rooted", {}, {});
    C2Skill* skill = battle.AddSkill(u"bolt");
    skill->castRange = 100;
    CCastTarget target;
    target.castTarget = CAST_TARGET_SOLDIER;
    target.targetSoldierSide = TARGET_SIDE_ENEMY;
    skill->castTargets.Add(target);
    C2Spell* spell = battle.Learn(unit, skill);
    // Holding takes away the unit's means of closing the distance, so a target out of reach makes
    // the spell unusable instead of starting a walk.
    unit->SetSoldierFlag(SOLDIERFLAG_HOLD, true, -1.0f, true);
    ASSERT_FALSE(unit->CanMove());
    CSpellTestAI ai(unit);
    struct Case
    {
        float x;
        bool usable;
    };
    // The cast step reaches the range plus both radii: 120.
    for (const Case& c : {Case{115.0f, true}, Case{125.0f, false}})
    {
        CSoldier* enemy = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(c.x, 0.0f, 0.0f));
        ai.SetFrameTarget(enemy->id);
        EXPECT_EQ(ai.CanUseSpell(spell, true, false), c.usable) << c.x;
    }
}

TEST_F(SoldierAISpellsTest, MinesGoNearTargetsBetweenTheInnerAndOuterRange)
{
    CSoldier* unit = MakeCaster(u"miner", {}, {});
    C2Skill* skill = battle.AddSkill(u"mine");
    // The category selects the mine rules in ChooseSpellTarget, so this skill needs no cast target
    // entries.
    skill->aiCategory = AI_CATEGORY_MINE;
    skill->castRange = 100;
    C2Spell* spell = battle.Learn(unit, skill);
    CSpellTestAI ai(unit);
    struct Case
    {
        float x;
        bool placed;
    };
    // R = 200; the inner limit is 0.555555 x 200 = 111.1.
    for (const Case& c : {Case{110.0f, false}, Case{150.0f, true}, Case{200.0f, true}, Case{201.0f, false}})
    {
        SCOPED_TRACE(c.x);
        CSoldier* enemy = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(c.x, 0.0f, 0.0f));
        ai.SetFrameTarget(enemy->id);
        // The point may differ from draw to draw, so the bounds are checked on several draws with
        // fresh output values.
        for (int32_t draw = 0; draw < 8; ++draw)
        {
            SIDHolder target;
            D3DXVECTOR2 point;
            D3DXVECTOR2 direction;
            ai.ChooseSpellTarget(spell, target, point, direction, false);
            if (!c.placed)
            {
                // A refusal shows in the outputs: target id 0 and a point at FLT_MAX. Code using
                // the point has to test for this first.
                EXPECT_EQ(target.id, 0u);
                EXPECT_EQ(point.x, FLT_MAX);
                continue;
            }
            EXPECT_EQ(target.id, enemy->id);
            // The mine lies up to 40 short of the target on the caster's side. For an enemy at 150
            // that is an x from 110 to 150, and y stays 0 because both units stand on the x axis.
            EXPECT_GE(point.x, c.x - 40.0f);
            EXPECT_LE(point.x, c.x);
            EXPECT_FLOAT_EQ(point.y, 0.0f);
        }
    }
}
} // namespace
