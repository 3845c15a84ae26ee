// Deed events as play reports them, beside a bare loop that adds 1 to 154
// int32 counters (as many as the manager has records): one damage event
// (type 10, forwarded to the other user while this machine hosts; it comes
// with every hit) and one kill (type 0). Goal: each within 20x of the loop,
// under 2 us per event.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{
constexpr int32_t kDeedBenchRecords = 154;

// A hosted level of two users with the manager's 154 records.
struct SDeedBenchLevel
{
    SDeedBenchLevel()
    {
        CPlayer* player = battle->AddPlayer();
        battle->SetLocalPlayer(player);
        CHero* hero = battle->AddHero(player, D3DXVECTOR3(200.0f, 300.0f, 0.0f));
        CClientGameControl* control = battle->PlayAsLocalUser(hero);
        CHero* other = battle->AddHero(player, D3DXVECTOR3(260.0f, 300.0f, 0.0f));
        SUser user;
        user.m_UserId = 2;
        user.m_UserState = SUser::kStatePlaying;
        user.m_HeroId = static_cast<int32_t>(other->id);
        control->GetUsers().Set(2, user);
        battle->BecomeRealmMaster({1, 2});

        CSoldierProperties& type = battle->SoldierType(u"bench_ogre");
        type.quality = SOLDIER_QUALITY_ELITE;
        type.scenarioxp = 0; // the scenario level's rewards stay out of the measured path
        type.xpvalue = 40;
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"bench_ogre";
        CPlayer* enemy = battle->AddPlayer(true);
        victim = battle->AddSoldier(enemy, D3DXVECTOR3(600.0f, 600.0f, 0.0f), options);

        deeds = battle->Battle()->GetBadassManager();
        deeds->BuildDefinitions();
    }

    std::unique_ptr<CBattleFixture> battle = std::make_unique<CBattleFixture>();
    CBadassManager* deeds = nullptr;
    CSoldier* victim = nullptr;
};

void BM_DeedDamageEventForwarded(benchmark::State& state)
{
    SDeedBenchLevel level;
    level.deeds->OnBadassEvent(0, 10, 28, 37);
    if (level.deeds->GetRecordCount() != kDeedBenchRecords || level.battle->TakeSent().size() != 1)
        state.SkipWithError("not the full tables, or the damage event was not forwarded to the other user");
    for (auto _ : state)
    {
        level.deeds->OnBadassEvent(0, 10, 28, 37);
        // The fixture keeps every sent block; a network would not.
        level.battle->Sent().clear();
    }
}
BENCHMARK(BM_DeedDamageEventForwarded)->Unit(benchmark::kNanosecond);

void BM_DeedKillEvent(benchmark::State& state)
{
    SDeedBenchLevel level;
    const int32_t victim = static_cast<int32_t>(level.victim->id);
    for (auto _ : state)
        level.deeds->OnBadassEvent(0, 0, victim, 1);
}
BENCHMARK(BM_DeedKillEvent)->Unit(benchmark::kNanosecond);

void BM_DeedBareCounters(benchmark::State& state)
{
    int32_t counters[kDeedBenchRecords] = {};
    for (auto _ : state)
    {
        for (int32_t& counter : counters)
            counter += 1;
        benchmark::DoNotOptimize(counters);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DeedBareCounters)->Unit(benchmark::kNanosecond);
} // namespace
