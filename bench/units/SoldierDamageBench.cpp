// One hit of a two-entry damage list (physical and fire) on a victim carrying
// twenty modifiers, through the whole damage pipeline: nanoseconds per hit.
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Modifier.h"
#include "skills/SActionContext.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_ApplyDamageTwoEntriesTwentyModifiers(benchmark::State& state)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* attacker = battle.AddMelee(own, D3DXVECTOR3(0, 0, 0));
    CSoldier* victim = battle.AddMelee(foe, D3DXVECTOR3(15, 0, 0));
    victim->SetBaseMaxHealth(1000000);
    const EProperty properties[] = {PROPERTY_PHYSICAL_RESISTANCE, PROPERTY_FIRE_RESISTANCE, PROPERTY_FULL_RESISTANCE,
                                    PROPERTY_DAMAGE_REDUCTION, PROPERTY_SPEED};
    auto* modifiers = static_cast<CComponent_Modifier*>(victim->GetComponent(COMPONENT_MODIFIER));
    for (int32_t i = 0; i < 20; ++i)
    {
        C2Modifier modifier;
        modifier.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
        modifier.property = properties[i % 5];
        modifier.value = 1.0f;
        modifiers->AddModifier(SIDHolder(EID_SPELL, 900 + static_cast<uint32_t>(i)), modifier);
    }
    A2Array<SDamage> damage;
    damage.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 6.0f});
    damage.Add(SDamage{DAMAGE_TYPE_FIRE, 3.0f});
    CFloatingTextManager* texts = battle.Battle()->GetFloatingTexts();
    int32_t hits = 0;
    for (auto _ : state)
    {
        victim->SetHealth(1000000.0f);
        benchmark::DoNotOptimize(victim->ApplyDamage(damage, attacker, true, true, 1, nullptr, 0, 0.0f));
        // Frames pass between hits in a game: their numbers fade and their
        // blocks go out, so neither piles up here.
        if (++hits % 256 == 0)
        {
            state.PauseTiming();
            if (texts != nullptr)
                texts->Update(1.0e6f, nullptr);
            battle.TakeSent();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyDamageTwoEntriesTwentyModifiers);
} // namespace
