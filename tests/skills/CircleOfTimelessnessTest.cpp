// The circle of timelessness: the budget that casts and switched-on skills
// add and the frames draw, the walking cost of the free heroes, the freeze of
// everybody else and the end that lets time run again.
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/actions/CCircleOfTimelessnessAction.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/battleworld/CWorld.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <iterator>
#include <vector>

namespace
{
const D3DXVECTOR3 kCircleUnset(FLT_MAX, 0.0f, 0.0f);

// The PauseEffects flags posted since the last call, in order.
std::vector<bool> TakePauseFlags()
{
    std::vector<bool> flags;
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        if (auto* pause = dynamic_cast<CCTID_RC_PauseEffects*>(command.get()))
            flags.push_back(pause->GetFlag());
    return flags;
}

// A hero of the own side casts the circle; around it stand one unit of every
// kind the freeze tells apart.
struct STimeStop
{
    explicit STimeStop(int32_t durationSeconds = 10)
    {
        battle.BecomeRealmMaster({1});
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        friendHero = battle.AddHero(own, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        companion = battle.AddHero(own, D3DXVECTOR3(150.0f, 150.0f, 0.0f), true);
        ownSoldier = battle.AddSoldier(own, D3DXVECTOR3(100.0f, 200.0f, 0.0f));
        enemyHero = battle.AddHero(foe, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
        enemy = battle.AddSoldier(foe, D3DXVECTOR3(400.0f, 200.0f, 0.0f));
        CBattleFixture::SSoldierOptions deadOptions;
        deadOptions.alive = false;
        dead = battle.AddSoldier(foe, D3DXVECTOR3(400.0f, 300.0f, 0.0f), deadOptions);

        skill = battle.AddSkill(u"buff__circleoftimelessness");
        skill->category = SKILL_CATEGORY_BUFF;
        skill->durations.Add(durationSeconds);
        CSkillActionData entry;
        entry.action = new CCircleOfTimelessnessAction();
        skill->actions.Add(entry);
        spell = battle.Learn(hero, skill);
        spell->learned = true;
    }
    C2Magic* Cast()
    {
        magic = battle.Magics()->CreateMagicAtTarget(spell, SIDHolder(hero), kCircleUnset, nullptr);
        return magic;
    }
    CCircleOfTimelessnessAction* Circle() const
    {
        return magic != nullptr ? static_cast<CCircleOfTimelessnessAction*>(magic->GetAction(0)) : nullptr;
    }
    // One battle frame of the casts.
    void Frame(float ms = 16.0f)
    {
        CGLBattleCore* core = battle.Battle();
        core->SetGameTimeMs(core->GetGameTimeMs() + static_cast<int32_t>(ms));
        battle.Magics()->Update(ms);
    }
    bool CircleLives() const { return battle.Magics()->FindMagicOfSkill(skill->id) != nullptr; }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CHero* hero = nullptr;
    CHero* friendHero = nullptr;
    CHero* companion = nullptr;
    CSoldier* ownSoldier = nullptr;
    CHero* enemyHero = nullptr;
    CSoldier* enemy = nullptr;
    CSoldier* dead = nullptr;
    C2Skill* skill = nullptr;
    C2Spell* spell = nullptr;
    C2Magic* magic = nullptr;
};
} // namespace

TEST(CircleOfTimelessness, BudgetIsDrawnAtTheConstantTimesTheFrame)
{
    struct Case
    {
        float rate;
        float addedMs; // 0: one cast, the constant's 4000
        float perFrame;
        int32_t frames; // until the budget is drawn
        float lastDraw;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 64.0f, 63, 32.0f},  // 62 x 64 = 3968, then the 32 left
        {1.0f, 16.0f, 16.0f, 1, 16.0f},  // a switched-on skill's frame: less than one draw
        {0.5f, 0.0f, 32.0f, 125, 32.0f}, // half the rate, twice the frames
    };
    CBattleFixture battle; // the tuning constants
    for (const Case& c : cases)
    {
        CCircleOfTimelessnessAction circle;
        circle.AddTimeCost(c.rate, c.addedMs);
        SActionContext context; // no live cast: the circle only draws
        float before = 0.0f;
        int32_t frames = 0;
        while (!circle.costRates.IsEmpty() && frames < 1000)
        {
            before = circle.usedTime;
            circle.Apply(16.0f, A2Array<SIDHolder>(), context);
            ++frames;
            if (frames == 1)
            {
                EXPECT_FLOAT_EQ(circle.usedTime, c.perFrame) << "rate " << c.rate << ", " << c.addedMs << " ms";
            }
        }
        EXPECT_EQ(frames, c.frames) << "rate " << c.rate << ", " << c.addedMs << " ms";
        EXPECT_FLOAT_EQ(circle.usedTime - before, c.lastDraw);
        EXPECT_FLOAT_EQ(circle.timeBudget, 0.0f);
        circle.Apply(16.0f, A2Array<SIDHolder>(), context);
        EXPECT_FLOAT_EQ(circle.usedTime, c.addedMs != 0.0f ? c.addedMs : 4000.0f) << "nothing left to draw";
    }
}

TEST(CircleOfTimelessness, FreezesAllButTheFreeHeroesUntilItsCastStops)
{
    STimeStop stop;
    CBattleFixture::DiscardRenderCommands();
    const int32_t logged = stop.battle.Battle()->GetCommandLog().GetCount();
    ASSERT_NE(stop.Cast(), nullptr);
    stop.Frame();
    CWorld* world = stop.battle.World();
    ASSERT_TRUE(world->IsTimeStopped());
    EXPECT_EQ(stop.magic->createdAtMs, static_cast<uint32_t>(world->GetTimeStopStart()))
        << "the circle's own cast is not frozen";
    for (CSoldier* frozen : {static_cast<CSoldier*>(stop.companion), stop.ownSoldier,
                             static_cast<CSoldier*>(stop.enemyHero), stop.enemy})
        EXPECT_TRUE(frozen->HasSoldierFlag(SOLDIERFLAG_TIMESTOP)) << frozen->id;
    for (CSoldier* free : {static_cast<CSoldier*>(stop.hero), static_cast<CSoldier*>(stop.friendHero), stop.dead})
        EXPECT_FALSE(free->HasSoldierFlag(SOLDIERFLAG_TIMESTOP)) << free->id;
    EXPECT_EQ(stop.Circle()->trackedHeroes.GetCount(), 2);
    EXPECT_TRUE(stop.spell->cooldownPaused);
    EXPECT_EQ(TakePauseFlags(), std::vector<bool>{true});
    const SBattleCommandLog& log = stop.battle.Battle()->GetCommandLog();
    ASSERT_EQ(log.GetCount(), logged + 1);
    EXPECT_EQ(std::prev(log.end())->Kind, SBattleCommand::KIND_STOP);
    EXPECT_EQ(std::prev(log.end())->UnitId, static_cast<int32_t>(stop.hero->id));

    // A free hero walking 2.5 units uses 250 ms.
    const D3DXVECTOR3 from = stop.friendHero->GetPosition();
    stop.friendHero->SetPosition(D3DXVECTOR3(from.x + 1.5f, from.y + 2.0f, from.z));
    stop.Frame();
    EXPECT_FLOAT_EQ(stop.Circle()->usedTime, 250.0f);

    // Plain time (11 s of a 10 s skill) does not use the freeze up.
    for (int32_t i = 0; i < 700; ++i)
        stop.Frame();
    ASSERT_TRUE(stop.CircleLives());
    EXPECT_FLOAT_EQ(stop.Circle()->usedTime, 250.0f);

    // A unit that comes during the freeze is neither frozen nor tracked.
    CSoldier* late = stop.battle.AddSoldier(stop.foe, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    stop.Frame();
    EXPECT_FALSE(late->HasSoldierFlag(SOLDIERFLAG_TIMESTOP));
    EXPECT_EQ(stop.Circle()->trackedHeroes.GetCount(), 2);

    // The end clears the flag on every soldier, also where something else set it.
    late->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, false);
    stop.hero->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, false);
    stop.magic->Stop();
    for (int32_t i = 0; i < 3 && stop.CircleLives(); ++i)
        stop.Frame();
    EXPECT_FALSE(stop.CircleLives());
    EXPECT_FALSE(world->IsTimeStopped());
    for (const auto& entry : stop.battle.Entities()->m_Soldiers)
        EXPECT_FALSE(entry.second->HasSoldierFlag(SOLDIERFLAG_TIMESTOP)) << entry.first;
    EXPECT_FALSE(stop.spell->cooldownPaused);
    EXPECT_EQ(TakePauseFlags(), std::vector<bool>{false});
}

// The two paying hooks: a spell paid for during the freeze, and every frame
// of an action of a switched-on skill. The freeze ends when its cast has used
// the skill's duration.
TEST(CircleOfTimelessness, CastsAndSwitchedOnSkillsPayUntilTheDurationIsUsed)
{
    STimeStop stop(1);
    stop.Cast();
    stop.Frame();
    ASSERT_TRUE(stop.battle.World()->IsTimeStopped());
    CCircleOfTimelessnessAction* circle = stop.Circle();

    C2Skill* toggle = stop.battle.AddSkill(u"testtoggle");
    toggle->activationType = ACTIVATION_ON_OFF;
    CRecordingAction switchedOn;
    SActionContext toggleContext(toggle);
    switchedOn.Update(16.0f, A2Array<SIDHolder>(), toggleContext, 0);
    EXPECT_FLOAT_EQ(circle->timeBudget, 16.0f);
    EXPECT_EQ(circle->costRates.GetCount(), 1);
    SActionContext activeContext(stop.skill);
    switchedOn.Update(16.0f, A2Array<SIDHolder>(), activeContext, 0);
    EXPECT_FLOAT_EQ(circle->timeBudget, 16.0f) << "only switched-on skills pay by the frame";

    C2Skill* bolt = stop.battle.AddSkill(u"testbolt");
    C2Spell* boltSpell = stop.battle.Learn(stop.friendHero, bolt);
    ASSERT_TRUE(boltSpell->OnCast());
    EXPECT_FLOAT_EQ(circle->timeBudget, 4016.0f);
    EXPECT_EQ(circle->costRates.GetCount(), 2);

    // 1000 ms of the skill at 64 a frame: the cast ends within 16 frames.
    int32_t frames = 0;
    while (stop.CircleLives() && frames < 40)
    {
        stop.Frame();
        ++frames;
    }
    EXPECT_FALSE(stop.CircleLives());
    EXPECT_LE(frames, 18);
    EXPECT_FALSE(stop.battle.World()->IsTimeStopped());
    EXPECT_FALSE(stop.enemy->HasSoldierFlag(SOLDIERFLAG_TIMESTOP));

    // Without a time stop nothing pays.
    EXPECT_TRUE(boltSpell->OnCast());
}
