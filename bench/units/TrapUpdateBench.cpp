// The traps' frame: 100 built traps of two spells each among 200 soldiers
// (none of them an intruder, so every frame tests both areas of every spell),
// against collecting the same areas alone. Goal: at most twice the reference.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/CSkillArea.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
// Measures the per-frame update of a field of two-spell traps against gathering the targets of
// their areas alone. The trap type is text that the scene writes to a temporary file and loads
// through the ordinary properties map, so the areas come from the configured ranges. The scene
// then installs profile, game state, map description and skill before it builds the traps and
// places soldiers around them. Both benchmarks construct this scene outside the timed loop.
constexpr const char* kTrapUpdateBenchTypes =
    "A\n{\nName=Twin\nSkillCount=2\n"
    "Skill[0].SkillName=benchbolt\nSkill[0].ActivateRangeForward=3\nSkill[0].ActivateRangeLeft=1\n"
    "Skill[0].ActivateRangeRight=1\nSkill[0].DeActivateRangeForward=1\nSkill[0].DeActivateRangeBackward=1\n"
    "Skill[0].DeActivateRangeLeft=1\nSkill[0].DeActivateRangeRight=1\n"
    "Skill[1].SkillName=benchbolt\nSkill[1].ActivateRangeForward=2\nSkill[1].ActivateRangeLeft=2\n"
    "Skill[1].ActivateRangeRight=2\nSkill[1].DeActivateRangeForward=1\nSkill[1].DeActivateRangeBackward=1\n"
    "Skill[1].DeActivateRangeLeft=1\nSkill[1].DeActivateRangeRight=1\n}\n";

// A lair of 100 traps on a 2000 x 2000 net with 200 of the owner's soldiers.
struct STrapUpdateBenchLair
{
    STrapUpdateBenchLair() : fight(40, 40, 50.0f)
    {
        // The object's address is part of the name, so two scenes alive at once in a process get
        // different folders.
        folder = std::filesystem::temp_directory_path() /
                 ("trap_update_bench_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // file before Load reads it.
        std::ofstream(folder / "traps.cfg") << kTrapUpdateBenchTypes;
        auto* types = new CTrapPropertiesMap(C2String((folder / "traps.cfg").string().c_str()));
        types->Load();
        fight.Core()->SetTrapPropertiesMap(types);
        auto* profile = new CCharacterProfile();
        fight.Core()->SetProfile(profile);
        auto* state = new C2GameStateData();
        state->difficulty = 1;
        profile->SetGameState(state);
        C2MapData lair;
        lair.trapnetSegmentWidth = 50.0f;
        fight.Battle()->SetMapDescription(&lair);
        profile->LairTrapGrid->LoadFrom(*state);
        // The name has to match the SkillName of both entries in the trap type text.
        C2Skill* skill = fight.AddSampleSkill(u"benchbolt", CAST_TARGET_SOLDIER, ETargetSide(2), nullptr);
        skill->cooldowns.Add(2.0f);
        CPlayer* own = fight.AddPlayer();
        fight.SetLocalPlayer(own);
        fight.BecomeRealmMaster({1});
        for (int32_t i = 0; i < 100; ++i)
        {
            CTrap* trap = fight.Entities()->CreateTrap(HashName(u"twin"));
            // Ten by ten traps, 200 units apart, from 100 to 1900 on both axes. Trap 37 stands at
            // (1500, 700).
            const D3DXVECTOR2 at(100.0f + 200.0f * static_cast<float>(i % 10), 100.0f + 200.0f * static_cast<float>(i / 10));
            trap->Build(at, (i % 2) == 0 ? 4 : 2, static_cast<int32_t>(own->id));
            traps.push_back(trap);
        }
        // Two soldiers near each trap: one on guard, one in the trigger area.
        for (int32_t i = 0; i < 200; ++i)
        {
            // Consecutive pairs share a trap: soldiers 74 and 75 both belong to trap 37, the even
            // one at y - 20 and the odd one at y + 60.
            const D3DXVECTOR3& at = traps[static_cast<size_t>(i / 2)]->GetPosition();
            fight.AddSoldier(own, D3DXVECTOR3(at.x + 10.0f, at.y + ((i % 2) == 0 ? -20.0f : 60.0f), 0.0f));
        }
    }
    ~STrapUpdateBenchLair()
    {
        // The overload with an error code reports a failed removal through it instead of throwing
        // from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    CBattleFixture fight;
    std::filesystem::path folder;
    std::vector<CTrap*> traps;
};

void BM_TrapUpdate100TrapsTwoSpells(benchmark::State& state)
{
    STrapUpdateBenchLair lair;
    for (auto _ : state)
    {
        for (CTrap* trap : lair.traps)
            trap->Update(16.0f);
    }
    // An item is one trap, so the 100 here has to follow the number of traps the scene builds.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TrapUpdate100TrapsTwoSpells);

// The reference: the same guard and trigger areas collected, nothing else.
void BM_TrapAreasCollectedAlone(benchmark::State& state)
{
    STrapUpdateBenchLair lair;
    A2Array<SIDHolder> inside;
    for (auto _ : state)
    {
        for (CTrap* trap : lair.traps)
        {
            for (const CTrap::STrapSpell& entry : trap->GetSpells())
            {
                // Empties the shared array so that each area is gathered into a fresh list,
                // whatever the previous one found.
                inside.Clear();
                entry.guardArea->GatherTargets(inside, 1);
                inside.Clear();
                entry.triggerArea->GatherTargets(inside, 2);
                benchmark::DoNotOptimize(inside.GetCount());
            }
        }
    }
    // Counted per trap as in the update benchmark, though one trap stands for four gathers, so the
    // two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TrapAreasCollectedAlone);
} // namespace
