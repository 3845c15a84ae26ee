// The AI in a whole battle, headless: an enemy squad of plain AI soldiers
// notices the hero, attacks, calls its squad for help, casts and flees; the
// hero's companion follows, changes form and fights. Real unit frames only.
#include "ai/CAISquad.h"
#include "ai/CAI_Companion.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillTreeMap.h"
#include "skills/actions/DamageActions.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestFireball.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <set>

namespace
{
// What a unit was seen doing over the frames: its command kinds and targets.
struct SScenarioTrace
{
    std::set<int32_t> kinds;
    std::set<uint32_t> attacked;
    std::set<int32_t> states;
};

void ScenarioRecord(CSoldier* unit, SScenarioTrace& trace)
{
    const SBattleCommand& command = unit->GetCommand();
    trace.kinds.insert(command.Kind);
    if (command.Kind == SBattleCommand::KIND_ATTACK && command.Target.kind == EID_SOLDIER)
        trace.attacked.insert(command.Target.id);
    if (CSoldierAIBase* ai = unit->GetAIController())
        trace.states.insert(ai->GetState());
}

const std::vector<CBattleFixture::SClip> kScenarioClips = {
    {ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_WALK, 600, {}}, {ANIM_ATTACK_NORMAL, 500, {250}}, {ANIM_ATTACKIDLE, 500, {}},
    {ANIM_CASTSPELL, 400, {10}}};

// A hero strikes with its right and left weapon in turn, now and then a big blow.
std::vector<CBattleFixture::SClip> ScenarioHeroClips()
{
    std::vector<CBattleFixture::SClip> clips = kScenarioClips;
    for (int32_t type : {ANIM_ATTACK_RIGHT, ANIM_ATTACK_LEFT, ANIM_ATTACK_RIGHT_BIG, ANIM_ATTACK_LEFT_BIG})
        clips.push_back({type, 500, {250, 400}});
    return clips;
}

// The companion's class tree, whose first melee skill is the class's basic
// attack: every blow of the companion is a cast of that skill.
constexpr EHeroClass kScenarioCompanionClass = HERO_CLASS_VIRAVEZE;
const char* const kScenarioCompanionTree = "viraveze.skillcount=1\n"
                                           "viraveze.skill[0].name=companionstrike\n"
                                           "viraveze.skill[0].category=melee\n";

C2Skill* ScenarioCompanionStrike(CBattleFixture& battle, const TempFolder& folder)
{
    folder.WriteFile("skilltree.cfg", kScenarioCompanionTree);
    auto* trees = new CSkillTreeMap(folder.GamePath(u"skilltree.cfg"));
    trees->Load();
    battle.Core()->SetSkillTreeMap(trees);
    auto* damage = new CDamageAction();
    // The blow's damage goes to the struck soldier.
    damage->damage = 40.0f;
    damage->damageType = DAMAGE_TYPE_PHYSICAL;
    damage->stateFlags = MAGIC_ACTIVE;
    damage->actionTarget = ACTION_TARGET_TARGET_SOLDIER;
    C2Skill* skill = battle.AddSampleSkill(u"companionstrike", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, damage);
    if (skill != nullptr)
    {
        skill->category = SKILL_CATEGORY_MELEE;
        skill->useAsAttack = true;
    }
    return skill;
}

// A melee companion of the hero, driven by its own AI, that turns half a
// circle a second: a hero strikes only once it faces its target. Null when
// a step of the set-up failed (the failure is reported).
CCompanion* ScenarioCompanion(CBattleFixture& battle, const TempFolder& folder, CHero* hero, const D3DXVECTOR3& at)
{
    C2Skill* strike = ScenarioCompanionStrike(battle, folder);
    EXPECT_NE(strike, nullptr);
    if (strike == nullptr)
        return nullptr;
    CUnitProperties& companionUnit = battle.UnitType(u"ScenarioCompanion");
    companionUnit = battle.UnitType(u"melee");
    companionUnit.maxrotatepipersec = std::numbers::pi_v<float>;
    CSoldierProperties companionType = battle.SoldierType(u"melee");
    companionType.unit = &companionUnit;
    companionType.behaviourtype = SOLDIER_BEHAVIOUR_COMPANION;
    CHeroProperties companionClass;
    companionClass.herocaste = kScenarioCompanionClass;
    auto* companion = new CCompanion(companionClass, companionType);
    battle.PlaceHero(companion, hero->GetPlayer(), at);
    battle.GiveAnimations(companion, 311, ScenarioHeroClips());
    EXPECT_NE(battle.Learn(companion, strike), nullptr);
    EXPECT_EQ(companion->GetBasicAttackSkill(), strike->id) << "the class's basic attack";
    companion->SetActivated(true);
    battle.Battle()->SetAlwaysActive(companion->id, true);
    companion->AttachToOwner(hero->id);
    EXPECT_NE(dynamic_cast<CAI_Companion*>(companion->GetAIController()), nullptr);
    return companion;
}

// The realm master's human player and a hostile computer player, in a running level.
struct SScenarioSides
{
    CPlayer* human;
    CPlayer* enemies;
};

SScenarioSides ScenarioSides(CBattleFixture& battle)
{
    battle.BecomeRealmMaster({1});
    CPlayer* human = battle.AddPlayer();
    CPlayer* enemies = battle.AddPlayer(true);
    battle.SetLocalPlayer(human);
    battle.SetHumanPlayer(human);
    CBattleFixture::MakeEnemies(human, enemies);
    battle.MarkLevelRunning();
    return {human, enemies};
}

// An enemy type of the melee test values driven by the plain AI.
CSoldierProperties& ScenarioEnemyType(CBattleFixture& battle, const char16_t* name)
{
    CSoldierProperties& type = battle.SoldierType(name);
    type = battle.SoldierType(u"melee");
    battle.UnitType(name) = battle.UnitType(u"melee");
    type.behaviourtype = SOLDIER_BEHAVIOUR_BASE;
    type.agressionrangemin = type.agressionrangemax = 400; // a quarter of the square while the realm is not a single-player server
    type.leaverangemin = type.leaverangemax = 2000;
    return type;
}

CSoldier* ScenarioEnemy(CBattleFixture& battle, CPlayer* player, const char16_t* type, const D3DXVECTOR3& at,
                        uint32_t model)
{
    CBattleFixture::SSoldierOptions options;
    options.typeName = type;
    CSoldier* unit = battle.AddSoldier(player, at, options);
    battle.GiveAnimations(unit, model, kScenarioClips);
    unit->SetBaseMaxHealth(100);
    unit->SetHealth(100.0f);
    unit->SetActivated(true);
    battle.Battle()->SetAlwaysActive(unit->id, true);
    unit->ResetAI();
    return unit;
}

// The sight pass is not part of the unit frame: the units near the hero are
// in sight, as the fog of war would mark them.
void ScenarioFrame(CBattleFixture& battle, std::initializer_list<CSoldier*> seen)
{
    for (CSoldier* unit : seen)
        battle.Battle()->SetSightTime(unit->id, 1000.0f);
    battle.RunUnitFrame(50.0f);
    UpdateAllComponents(50.0f);
    battle.Magics()->Update(50.0f);
}
} // namespace

TEST(AIBattleScenario, AnEnemySquadNoticesAttacksCallsForHelpCastsAndFlees)
{
    CBattleFixture battle(40, 40, 50.0f);
    CScopedLevelMode level; // after the fixture, whose main core starts in its own mode
    const SScenarioSides sides = ScenarioSides(battle);
    CPlayer* human = sides.human;
    CPlayer* enemies = sides.enemies;

    CHero* hero = battle.AddHero(human, D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
    battle.GiveAnimations(hero, 300, kScenarioClips);
    hero->SetBaseMaxHealth(100000);
    hero->SetHealth(100000.0f);
    battle.Battle()->SetAlwaysActive(hero->id, true);

    ScenarioEnemyType(battle, u"ScenarioGrunt");
    CSoldierProperties& shamanType = ScenarioEnemyType(battle, u"ScenarioShaman");
    shamanType.spells.Clear();
    shamanType.spells.Add(C2String(u"scenariofireball"));
    shamanType.spelllevels.Clear();
    shamanType.spelllevels.Add(0);
    CSoldierProperties& cowardType = ScenarioEnemyType(battle, u"ScenarioCoward");
    cowardType.AIFleeHPRateMax = 0.5f;
    // Far from the hero: only the squad's call brings it.
    CSoldierProperties& farType = ScenarioEnemyType(battle, u"ScenarioSentry");
    farType.agressionrangemin = farType.agressionrangemax = 10;

    C2Skill* fireball = AddTestFireball(battle, u"scenariofireball", new CDamageAction());
    CSoldier* grunt = ScenarioEnemy(battle, enemies, u"ScenarioGrunt", D3DXVECTOR3(1150.0f, 1000.0f, 0.0f), 301);
    CSoldier* shaman = ScenarioEnemy(battle, enemies, u"ScenarioShaman", D3DXVECTOR3(1000.0f, 1160.0f, 0.0f), 302);
    CSoldier* coward = ScenarioEnemy(battle, enemies, u"ScenarioCoward", D3DXVECTOR3(900.0f, 1000.0f, 0.0f), 303);
    CSoldier* sentry = ScenarioEnemy(battle, enemies, u"ScenarioSentry", D3DXVECTOR3(1100.0f, 1200.0f, 0.0f), 304);
    C2Spell* spell = battle.Learn(shaman, fireball);
    ASSERT_NE(spell, nullptr);
    shaman->ResetAI();
    coward->SetHealth(30.0f); // below its flee rate

    CAISquad* squad = battle.Entities()->CreateSquad();
    for (CSoldier* unit : {grunt, shaman, coward, sentry})
    {
        ASSERT_NE(unit->GetAIController(), nullptr);
        EXPECT_EQ(typeid(*unit->GetAIController()), typeid(CSoldierAIBase));
        squad->AddSoldier(unit->id);
    }
    ASSERT_EQ(squad->GetMembers().GetCount(), 4);
    battle.Battle()->SetAIRunning(true);
    ASSERT_TRUE(battle.Battle()->IsAIRunning());

    SScenarioTrace gruntTrace, shamanTrace, cowardTrace, sentryTrace;
    bool cast = false;
    float cowardFarthest = 0.0f;
    CMagicPool* pool = battle.Magics();
    for (int32_t i = 0; i < 400; ++i)
    {
        ScenarioFrame(battle, {hero, grunt, shaman, coward, sentry});
        ScenarioRecord(grunt, gruntTrace);
        ScenarioRecord(shaman, shamanTrace);
        ScenarioRecord(coward, cowardTrace);
        ScenarioRecord(sentry, sentryTrace);
        if (pool->CountMagicsOfSkill(fireball->id) > 0)
            cast = true;
        const D3DXVECTOR3& at = coward->GetPosition();
        cowardFarthest = std::max(cowardFarthest, std::hypot(at.x - 1000.0f, at.y - 1000.0f));
    }

    EXPECT_TRUE(gruntTrace.states.count(2)) << "the grunt noticed the hero";
    EXPECT_TRUE(gruntTrace.attacked.count(hero->id)) << "and attacked it";
    EXPECT_TRUE(sentryTrace.states.count(2)) << "the squad's call brought the sentry";
    EXPECT_TRUE(sentryTrace.attacked.count(hero->id));
    EXPECT_TRUE(cast) << "the shaman's fireball entered the magic pool";
    EXPECT_TRUE(cowardTrace.kinds.count(SBattleCommand::KIND_MOVE)) << "the wounded one was ordered away";
    EXPECT_FALSE(cowardTrace.attacked.count(hero->id)) << "and never closed in";
    EXPECT_GT(cowardFarthest, 150.0f) << "it ran from 100 to beyond its flee range of the hero";
    EXPECT_LT(hero->GetHealth(), 100000.0f) << "the hero took blows";
}

TEST(AIBattleScenario, TheCompanionFollowsChangesFormAndFights)
{
    CBattleFixture battle(40, 40, 50.0f);
    CScopedLevelMode level; // after the fixture, whose main core starts in its own mode
    const SScenarioSides sides = ScenarioSides(battle);
    CPlayer* human = sides.human;
    CPlayer* enemies = sides.enemies;

    // A hero as quick as its companion, which slows to a slower hero's pace.
    battle.SoldierType(u"TestHero", true).movementspeed = 100.0f;
    CHero* hero = battle.AddHero(human, D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
    battle.GiveAnimations(hero, 310, kScenarioClips);
    battle.Battle()->SetAlwaysActive(hero->id, true);

    TempFolder folder;
    CCompanion* companion = ScenarioCompanion(battle, folder, hero, D3DXVECTOR3(1300.0f, 1000.0f, 0.0f));
    ASSERT_NE(companion, nullptr);
    ASSERT_EQ(companion->GetOwnerHero(), hero);
    ASSERT_EQ(companion->GetForm(), 0);
    battle.Battle()->SetAIRunning(true);

    // Peace: the companion walks back to its hero.
    SScenarioTrace peace;
    for (int32_t i = 0; i < 100; ++i)
    {
        ScenarioFrame(battle, {hero, companion});
        ScenarioRecord(companion, peace);
    }
    EXPECT_TRUE(peace.kinds.count(SBattleCommand::KIND_MOVE)) << "it was ordered after its hero";
    const D3DXVECTOR3& near = companion->GetPosition();
    EXPECT_LT(std::hypot(near.x - 1000.0f, near.y - 1000.0f), 150.0f) << "and came back from 300";
    EXPECT_EQ(companion->GetForm(), 0) << "no fighting form without a fight";

    // An enemy comes up beside the hero: the companion takes its fighting form and strikes it.
    CSoldier* raider = battle.AddMelee(enemies, D3DXVECTOR3(1000.0f, 1080.0f, 0.0f));
    battle.GiveAnimations(raider, 312, kScenarioClips);
    raider->SetBaseMaxHealth(1000);
    raider->SetHealth(1000.0f);
    raider->SetActivated(true);
    battle.Battle()->SetAlwaysActive(raider->id, true);
    SScenarioTrace fight;
    std::set<int32_t> forms;
    for (int32_t i = 0; i < 200; ++i)
    {
        ScenarioFrame(battle, {hero, companion, raider});
        ScenarioRecord(companion, fight);
        forms.insert(companion->GetForm());
    }
    EXPECT_TRUE(fight.states.count(2)) << "it went into combat";
    EXPECT_TRUE(forms.count(1)) << "in its melee form (behaviour 1)";
    EXPECT_TRUE(fight.attacked.count(raider->id)) << "and attacked the raider";
    EXPECT_TRUE(raider->IsInAttackRange(companion)) << "from within its reach";
    EXPECT_LT(raider->GetHealth(), 1000.0f) << "and its blows landed";
}

namespace
{
// The angle between the unit's facing and the direction to the other unit, in radians.
float ScenarioFacingError(CSoldier* unit, CSoldier* other)
{
    const D3DXVECTOR3& facing = unit->GetDirection();
    const D3DXVECTOR3 to = other->GetPosition() - unit->GetPosition();
    return std::fabs(std::atan2(facing.x * to.y - facing.y * to.x, facing.x * to.x + facing.y * to.y));
}
} // namespace

TEST(AIBattleScenario, TheCompanionKeepsFacingATargetThatCirclesItBetweenBlows)
{
    CBattleFixture battle(40, 40, 50.0f);
    CScopedLevelMode level; // after the fixture, whose main core starts in its own mode
    const SScenarioSides sides = ScenarioSides(battle);
    CPlayer* human = sides.human;
    CPlayer* enemies = sides.enemies;

    CHero* hero = battle.AddHero(human, D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
    battle.GiveAnimations(hero, 310, kScenarioClips);
    battle.Battle()->SetAlwaysActive(hero->id, true);
    TempFolder folder;
    CCompanion* companion = ScenarioCompanion(battle, folder, hero, D3DXVECTOR3(1030.0f, 1000.0f, 0.0f));
    ASSERT_NE(companion, nullptr);
    battle.Battle()->SetAIRunning(true);

    // A raider without an AI of its own, moved by the test: it stands 25 from
    // the companion (within its reach) on the side the test names.
    CSoldier* raider = battle.AddMelee(enemies, D3DXVECTOR3(1030.0f, 1025.0f, 0.0f));
    battle.GiveAnimations(raider, 312, kScenarioClips);
    raider->SetBaseMaxHealth(100000);
    raider->SetHealth(100000.0f);
    raider->SetActivated(true);
    battle.Battle()->SetAlwaysActive(raider->id, true);
    auto standBeside = [&](float angle) {
        const D3DXVECTOR3& at = companion->GetPosition();
        raider->SetPosition(D3DXVECTOR3(at.x + 25.0f * std::cos(angle), at.y + 25.0f * std::sin(angle), at.z));
    };

    // The first blow, with the raider straight ahead of it (it faces +y).
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    for (int32_t i = 0; i < 200 && raider->GetHealth() >= 100000.0f; ++i)
    {
        standBeside(quarter);
        ScenarioFrame(battle, {hero, companion, raider});
    }
    ASSERT_LT(raider->GetHealth(), 100000.0f) << "the first blow landed";

    // The raider steps round the companion a quarter turn at a time; after
    // each step the companion turns to it and strikes again.
    for (int32_t side = 1; side <= 4; ++side)
    {
        const float health = raider->GetHealth();
        for (int32_t i = 0; i < 100; ++i)
        {
            standBeside((side + 1) * quarter);
            ScenarioFrame(battle, {hero, companion, raider});
        }
        EXPECT_LT(ScenarioFacingError(companion, raider), 0.35f) << "side " << side;
        EXPECT_LT(raider->GetHealth(), health) << "a blow on side " << side;
    }
}

namespace
{
// The plain AI, counting the Stop orders its unit starts (each goes to the peers).
class CStopCountingAI : public CSoldierAIBase
{
public:
    explicit CStopCountingAI(CSoldier* unit) : CSoldierAIBase(unit) {}
    void OnCommandStarted(const SBattleCommand& command) override
    {
        if (command.Kind == SBattleCommand::KIND_STOP)
            ++stops;
        CSoldierAIBase::OnCommandStarted(command);
    }
    int32_t stops = 0;
};
} // namespace

TEST(AIBattleScenario, AFighterLeavesItsTargetOncePerLeaveAndOnlyWhenItLosesIt)
{
    struct Step
    {
        const char* what;
        D3DXVECTOR3 heroAt;
        bool heroSeen; // the hero in the sighted-unit map
        bool enemySeen;
        int32_t stops; // Stops so far
        bool fighting; // attacking the hero after the step
    };
    struct Case
    {
        const char* name;
        bool alwaysVisible;
        std::vector<Step> steps;
    };
    const D3DXVECTOR3 near(1000.0f, 1000.0f, 0.0f);
    const D3DXVECTOR3 far(1900.0f, 1900.0f, 0.0f); // beyond the leave range of 600
    const Case cases[] = {
        {"always visible, the hero never in sight",
         true,
         {{"fight 3 s", near, false, true, 0, true},
          {"the hero leaves the leave range", far, false, true, 1, false},
          {"3 s later", far, false, true, 1, false}}},
        {"always visible, the hero in sight",
         true,
         {{"fight 3 s", near, true, true, 0, true},
          {"the hero leaves the leave range", far, true, true, 1, false},
          {"3 s later", far, true, true, 1, false}}},
        {"a plain type loses sight",
         false,
         {{"fight 3 s in sight", near, true, true, 0, true},
          {"3 s out of sight", near, false, false, 1, false},
          {"3 s later", near, false, false, 1, false}}},
    };
    for (const Case& c : cases)
    {
        CBattleFixture battle(40, 40, 50.0f);
        CScopedLevelMode level;
        const SScenarioSides sides = ScenarioSides(battle);
        CHero* hero = battle.AddHero(sides.human, near);
        battle.GiveAnimations(hero, 300, kScenarioClips);
        hero->SetBaseMaxHealth(100000);
        hero->SetHealth(100000.0f);
        battle.Battle()->SetAlwaysActive(hero->id, true);
        CSoldierProperties& type = ScenarioEnemyType(battle, u"ScenarioWatcher");
        type.alwaysvisibleforAI = c.alwaysVisible;
        type.leaverangemin = type.leaverangemax = 600;
        CSoldier* watcher =
            ScenarioEnemy(battle, sides.enemies, u"ScenarioWatcher", D3DXVECTOR3(1150.0f, 1000.0f, 0.0f), 301);
        auto* ai = new CStopCountingAI(watcher);
        watcher->SetAIController(ai);
        battle.Battle()->SetAIRunning(true);
        for (const Step& step : c.steps)
        {
            hero->SetPosition(step.heroAt);
            for (int32_t frame = 0; frame < 60; ++frame)
            {
                std::vector<CSoldier*> seen;
                if (step.heroSeen)
                    seen.push_back(hero);
                if (step.enemySeen)
                    seen.push_back(watcher);
                for (CSoldier* unit : seen)
                    battle.Battle()->SetSightTime(unit->id, 1000.0f);
                ScenarioFrame(battle, {});
            }
            const SBattleCommand& command = watcher->GetCommand();
            const bool fighting = command.Kind == SBattleCommand::KIND_ATTACK && command.Target.id == hero->id;
            EXPECT_EQ(ai->stops, step.stops) << c.name << ": " << step.what;
            EXPECT_EQ(fighting, step.fighting) << c.name << ": " << step.what;
        }
    }
}
