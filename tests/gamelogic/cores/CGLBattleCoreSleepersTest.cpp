// The battle frame's step of the soldiers over its list of sleepers, against
// the plain walk (each soldier of a copy of each player's list: the waiting
// kill, then SleepsThroughFrame or Update): the same wake-ups, timers and
// draws frame by frame, also when soldiers are woken, time-stopped, killed,
// moved between players or deleted between frames and in the middle of a walk,
// also by a soldier's own frame.
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// An awake soldier whose frame runs a test's step after its own: what it does
// to soldiers later in the walk happens in the middle of the walk.
class CMeddlingSoldier : public CSoldier
{
public:
    explicit CMeddlingSoldier(CSoldierProperties* type) : CSoldier(type) {}
    void UpdateFrame(float ms) override
    {
        CSoldier::UpdateFrame(ms);
        if (meddle)
            meddle(++frames);
    }
    std::function<void(int32_t)> meddle;
    int32_t frames = 0;
};

struct SSleeperFrameRecord
{
    std::vector<uint32_t> timerBits;
    std::vector<uint8_t> activated;
    std::vector<uint8_t> alive;
    uint32_t draws = 0;
    bool operator==(const SSleeperFrameRecord&) const = default;
};

// The walk as the frame made it before the list of sleepers.
void PlainSoldierWalk(CGLBattleCore& battle, CEntityManager& entities, float step)
{
    for (auto& playerEntry : entities.m_Players)
    {
        const A2Array<CSoldier*> soldiers = playerEntry.second->GetHeroes();
        for (CSoldier* soldier : soldiers)
        {
            const A2Array<int32_t>& kills = battle.GetPendingKillIds();
            const int32_t index = kills.IsEmpty() ? -1 : kills.Find(static_cast<int32_t>(soldier->id));
            if (index >= 0)
            {
                soldier->Die(nullptr, CGLBattleCore::kPendingKillDeathKind);
                const_cast<A2Array<int32_t>&>(kills).RemoveAt(index);
            }
            if (!soldier->SleepsThroughFrame(step))
                soldier->Update(step);
        }
    }
}

// The battle of a sleeper scenario: the battle stream at 0, this machine realm
// master, the local and human player's awake hero, and a hostile player.
CSoldier* StartSleeperBattle(CBattleFixture& battle, C2RandomGenerator*& random, CPlayer*& foe)
{
    if (battle.Core()->GetRandomGenerator() == nullptr)
        battle.Core()->SetRandomGenerator(new C2RandomGenerator());
    random = battle.Core()->GetRandomGenerator();
    random->SetPosition(RG_BATTLE_SYSTEM, 0);
    battle.BecomeRealmMaster({1});
    CPlayer* own = battle.AddPlayer();
    foe = battle.AddPlayer(true);
    CBattleFixture::SSoldierOptions heroOptions;
    heroOptions.hero = true;
    heroOptions.typeName = u"TestHero";
    CSoldier* hero = battle.AddSoldier(own, D3DXVECTOR3(0, 500, 0), heroOptions);
    hero->SetActivated(true);
    battle.SetLocalPlayer(own);
    battle.SetHumanPlayer(own);
    return hero;
}

// The sleepers' timers (as bits), wake and life states, and the battle stream's position.
SSleeperFrameRecord RecordSleepers(const std::vector<CSoldier*>& sleepers, C2RandomGenerator& random)
{
    SSleeperFrameRecord record;
    for (CSoldier* soldier : sleepers)
    {
        const float timer = soldier->GetActivationTimer();
        uint32_t bits = 0;
        std::memcpy(&bits, &timer, sizeof(bits));
        record.timerBits.push_back(bits);
        record.activated.push_back(soldier->IsActivated() ? 1 : 0);
        record.alive.push_back(soldier->IsAlive() ? 1 : 0);
    }
    record.draws = random.GetPosition(RG_BATTLE_SYSTEM);
    return record;
}

// Runs the scenario with the list (listed set) or the plain walk and records every frame.
std::vector<SSleeperFrameRecord> RunSleeperScenario(bool listed)
{
    CBattleFixture battle(60, 20, 50.0f);
    C2RandomGenerator* random = nullptr;
    CPlayer* foe = nullptr;
    CSoldier* hero = StartSleeperBattle(battle, random, foe);
    CPlayer* other = battle.AddPlayer(true);

    auto* meddler = new CMeddlingSoldier(&battle.SoldierType(u"SleeperType"));
    battle.AddUnit(meddler, foe, D3DXVECTOR3(0, 900, 0));
    meddler->SetActivated(true);
    battle.Battle()->SetAlwaysActive(meddler->id, true);
    CBattleFixture::SSoldierOptions options;
    options.typeName = u"SleeperType";
    std::vector<CSoldier*> sleepers;
    for (int32_t i = 0; i < 40; ++i)
        sleepers.push_back(
            battle.AddSoldier(i % 5 == 4 ? other : foe, D3DXVECTOR3(static_cast<float>(i) * 70.0f, 0, 0), options));
    // In the middle of the walk, before the sleepers' turns: a wake-up, a time
    // stop and its end, a kill for the waiting list.
    meddler->meddle = [&](int32_t frame) {
        if (frame == 30)
            sleepers[3]->SetActivated(true);
        if (frame == 40)
            sleepers[6]->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, true);
        if (frame == 90)
            sleepers[6]->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, false, -1.0f, true);
        if (frame == 50)
            battle.Battle()->AddListedSoldierId(static_cast<int32_t>(sleepers[8]->id));
    };

    CEntityManager& entities = *battle.Entities();
    std::vector<SSleeperFrameRecord> records;
    for (int32_t frame = 0; frame < 400; ++frame)
    {
        // Between frames: the hero walks along the row and wakes the soldiers
        // it nears; a soldier changes sides; one is deleted; the step is 0 once.
        hero->SetPosition(D3DXVECTOR3(static_cast<float>(frame) * 7.0f, 0, 0));
        if (frame == 60)
            foe->AddHero(other->GetHeroes()[0]);
        if (frame == 70)
        {
            CSoldier* gone = sleepers[39];
            sleepers.erase(sleepers.end() - 1);
            entities.DeleteSoldier(gone);
        }
        if (frame == 120)
            sleepers[20]->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, true);
        const float step = frame == 80 ? 0.0f : 16.0f + static_cast<float>(frame % 3);
        if (listed)
            battle.Battle()->UpdateSoldiers(entities, step);
        else
            PlainSoldierWalk(*battle.Battle(), entities, step);
        records.push_back(RecordSleepers(sleepers, *random));
    }
    return records;
}

// Frame by frame, the same draws, and the same timer, wake state and life for every soldier.
void ExpectSameFrames(const std::vector<SSleeperFrameRecord>& plain, const std::vector<SSleeperFrameRecord>& listed)
{
    ASSERT_EQ(plain.size(), listed.size());
    for (size_t frame = 0; frame < plain.size(); ++frame)
    {
        const SSleeperFrameRecord& a = plain[frame];
        const SSleeperFrameRecord& b = listed[frame];
        ASSERT_EQ(a.draws, b.draws) << "frame " << frame;
        ASSERT_EQ(a.timerBits.size(), b.timerBits.size()) << "frame " << frame;
        for (size_t i = 0; i < a.timerBits.size(); ++i)
        {
            ASSERT_EQ(a.timerBits[i], b.timerBits[i]) << "frame " << frame << " soldier " << i;
            ASSERT_EQ(a.activated[i], b.activated[i]) << "frame " << frame << " soldier " << i;
            ASSERT_EQ(a.alive[i], b.alive[i]) << "frame " << frame << " soldier " << i;
        }
    }
}

TEST(CGLBattleCoreSleepersTest, TheListedWalkMatchesThePlainWalkFrameByFrame)
{
    const std::vector<SSleeperFrameRecord> plain = RunSleeperScenario(false);
    const std::vector<SSleeperFrameRecord> listed = RunSleeperScenario(true);
    ASSERT_NO_FATAL_FAILURE(ExpectSameFrames(plain, listed));
    int32_t woken = 0;
    for (uint8_t on : plain.back().activated)
        woken += on;
    // The scenario does wake soldiers along the way, and leaves others asleep.
    EXPECT_GT(woken, 3);
    EXPECT_LT(woken, static_cast<int32_t>(plain.back().activated.size()));
    EXPECT_EQ(plain.back().alive[8], 0);
}

// Long runs of listed sleepers, whose timers run out at every place of the
// blocks the list counts down together, one run broken by an awake soldier.
std::vector<SSleeperFrameRecord> RunLongSleeperRows(bool listed)
{
    CBattleFixture battle(80, 20, 50.0f);
    C2RandomGenerator* random = nullptr;
    CPlayer* foe = nullptr;
    CSoldier* hero = StartSleeperBattle(battle, random, foe);
    CBattleFixture::SSoldierOptions options;
    options.typeName = u"SleeperType";
    std::vector<CSoldier*> sleepers;
    for (int32_t i = 0; i < 150; ++i)
    {
        sleepers.push_back(battle.AddSoldier(foe, D3DXVECTOR3(static_cast<float>(i) * 25.0f, 0, 0), options));
        if (i == 70)
            battle.Battle()->SetAlwaysActive(sleepers.back()->id, true);
    }
    CEntityManager& entities = *battle.Entities();
    std::vector<SSleeperFrameRecord> records;
    for (int32_t frame = 0; frame < 300; ++frame)
    {
        // The hero passes along the first half of the row, waking what it nears.
        hero->SetPosition(D3DXVECTOR3(static_cast<float>(frame) * 6.0f, 500.0f, 0));
        const float step = 15.0f + static_cast<float>(frame % 4) * 1.5f;
        if (listed)
            battle.Battle()->UpdateSoldiers(entities, step);
        else
            PlainSoldierWalk(*battle.Battle(), entities, step);
        records.push_back(RecordSleepers(sleepers, *random));
    }
    return records;
}

TEST(CGLBattleCoreSleepersTest, LongRowsOfSleepersMatchThePlainWalkFrameByFrame)
{
    const std::vector<SSleeperFrameRecord> plain = RunLongSleeperRows(false);
    const std::vector<SSleeperFrameRecord> listed = RunLongSleeperRows(true);
    ASSERT_NO_FATAL_FAILURE(ExpectSameFrames(plain, listed));
    // Checks ran all along (about one per soldier and second), and some of the row woke.
    EXPECT_GT(plain.back().draws, 500u);
    int32_t woken = 0;
    for (uint8_t on : plain.back().activated)
        woken += on;
    EXPECT_GT(woken, 1);
    EXPECT_LT(woken, 140);
}

TEST(CGLBattleCoreSleepersTest, EveryChangeThatCouldEndTheSleepTakesTheSoldierOut)
{
    struct Case
    {
        const char* name;
        std::function<void(CSoldier&)> change;
    };
    const Case cases[] = {
        {"woken", [](CSoldier& s) { s.SetActivated(true); }},
        {"a flag set", [](CSoldier& s) { s.SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, true); }},
        {"flags reset", [](CSoldier& s) { s.ResetFlags(); }},
        {"state reset", [](CSoldier& s) { s.ResetState(); }},
        {"its own frame", [](CSoldier& s) { s.Update(16.0f); }},
        {"the sleeper step", [](CSoldier& s) { s.SleepsThroughFrame(16.0f); }},
    };
    for (const Case& c : cases)
    {
        CBattleFixture battle;
        battle.BecomeRealmMaster({1});
        CPlayer* foe = battle.AddPlayer(true);
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"SleeperType";
        CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(3000, 0, 0), options);
        CEntityManager& entities = *battle.Entities();
        battle.Battle()->UpdateSoldiers(entities, 16.0f);
        battle.Battle()->UpdateSoldiers(entities, 16.0f);
        ASSERT_TRUE(soldier->IsInSleepList()) << c.name;
        const float timer = soldier->GetActivationTimer();
        // A copy takes the listed timer and is not listed itself.
        const CSoldier copy(*soldier);
        EXPECT_FALSE(copy.IsInSleepList()) << c.name;
        EXPECT_EQ(copy.GetActivationTimer(), timer) << c.name;
        c.change(*soldier);
        EXPECT_FALSE(soldier->IsInSleepList()) << c.name;
    }
}

// A soldier's frame that deletes soldiers of its own player the walk has not
// reached yet (awake or listed asleep), or itself: the walk goes on over the
// rest and never meets a deleted one.
TEST(CGLBattleCoreSleepersTest, AFrameThatDeletesSoldiersOfItsWalkLeavesTheRestWalked)
{
    struct Case
    {
        const char* name;
        bool self;
        std::vector<size_t> later; // of the soldiers after the deleting one
    };
    const Case cases[] = {
        {"a later awake soldier", false, {0}},
        {"a later listed sleeper", false, {2}},
        {"itself", true, {}},
        {"itself and later ones", true, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        CBattleFixture battle;
        battle.BecomeRealmMaster({1});
        CPlayer* foe = battle.AddPlayer(true);
        CSoldierProperties& type = battle.SoldierType(u"SleeperType");
        auto* deleter = new CMeddlingSoldier(&type);
        battle.AddUnit(deleter, foe, D3DXVECTOR3(0, 900, 0));
        deleter->SetActivated(true);
        battle.Battle()->SetAlwaysActive(deleter->id, true);
        // After it: two awake soldiers, two sleepers, and a last awake one that
        // counts its frames.
        std::vector<CSoldier*> later;
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* awake = new CMeddlingSoldier(&type);
            battle.AddUnit(awake, foe, D3DXVECTOR3(100.0f * static_cast<float>(i), 900, 0));
            awake->SetActivated(true);
            battle.Battle()->SetAlwaysActive(awake->id, true);
            later.push_back(awake);
        }
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"SleeperType";
        for (int32_t i = 0; i < 2; ++i)
            later.push_back(battle.AddSoldier(foe, D3DXVECTOR3(3000.0f + 100.0f * static_cast<float>(i), 0, 0), options));
        auto* last = new CMeddlingSoldier(&type);
        battle.AddUnit(last, foe, D3DXVECTOR3(500, 900, 0));
        last->SetActivated(true);
        battle.Battle()->SetAlwaysActive(last->id, true);
        last->meddle = [](int32_t) {};

        CEntityManager& entities = *battle.Entities();
        std::vector<uint32_t> gone;
        for (size_t at : c.later)
            gone.push_back(later[at]->id);
        if (c.self)
            gone.push_back(deleter->id);
        deleter->meddle = [&](int32_t frame) {
            if (frame != 3)
                return;
            for (size_t at : c.later)
                entities.DeleteSoldier(later[at]);
            if (c.self)
                entities.DeleteSoldier(deleter); // its last act
        };
        for (int32_t frame = 0; frame < 2; ++frame)
            battle.Battle()->UpdateSoldiers(entities, 16.0f);
        ASSERT_TRUE(later[2]->IsInSleepList()) << c.name;
        for (int32_t frame = 0; frame < 3; ++frame)
            battle.Battle()->UpdateSoldiers(entities, 16.0f);
        EXPECT_EQ(last->frames, 5) << c.name;
        for (uint32_t id : gone)
            EXPECT_EQ(entities.GetSoldier(id), nullptr) << c.name;
        EXPECT_EQ(foe->GetHeroes().GetCount(), 6 - static_cast<int32_t>(gone.size())) << c.name;
    }
}
} // namespace
