// The ordinary save of a large character (a 2.7 MB campaign state, 50 stored
// map descriptions), in milliseconds against a 16 ms frame, beside its parts
// in the same run: storing the profile into an archive, and writing the
// final bytes with the atomic writer. Saves are written uncompressed, so no
// compression step belongs to it. Goal: the save within 1.2x of the parts' sum.
#include "app/main/CMainCore.h"
#include "bench/support/BenchHome.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/PathUtils.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/support/BattleFixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int32_t kSaveBenchScripts = 50;
constexpr int32_t kSaveBenchFogUnits = 27000; // 54 KB of text each: about 2.7 MB in all
constexpr int32_t kSaveBenchMaps = 50;

void DiscardSaveBenchCommand(CCoreThreadInterchangeData* command) { delete command; }

// Scripts keep their fog of war as text: the bulk of a late campaign's state.
C2GameStateData* NewSaveBenchState()
{
    auto* state = new C2GameStateData();
    state->characterName = u"Bench";
    state->currentMap = u"Village";
    C2String fog;
    for (int32_t i = 0; i < kSaveBenchFogUnits; ++i)
        fog.AppendChar(static_cast<char16_t>(u'A' + i % 26));
    for (int32_t i = 0; i < kSaveBenchScripts; ++i)
    {
        C2ScriptData script;
        script.scriptName = C2String::FromFormat(u"Script%d", i);
        script.hasState = true;
        script.strings[C2String(u"FogOfWarData")] = fog;
        script.ints[C2String(u"ScriptState")] = i;
        state->scripts.Add(script);
    }
    return state;
}

C2MapData* NewSaveBenchMap(int32_t index)
{
    auto* map = new C2MapData();
    map->name = C2String::FromFormat(u"Map%02d", index);
    for (int32_t cell = 0; cell < 400; ++cell)
        map->exploredcells.Add(cell * 3);
    return map;
}

// A level of the battle fixture whose profile holds the large character and
// whose local hero it plays, saving into a folder of its own.
struct SSaveBenchCharacter
{
    SSaveBenchCharacter()
    {
        C2ConstArray::RegisterGameConstants();
        C2Options::SetRenderCommandSink(&DiscardSaveBenchCommand);
        core = battle->Core();
        CPlayer* player = battle->AddPlayer();
        battle->SetLocalPlayer(player);
        battle->PlayAsLocalUser(battle->AddHero(player, D3DXVECTOR3(200.0f, 200.0f, 0.0f)));
        C2MapData level;
        level.name = u"Village";
        battle->Battle()->SetMapDescription(&level);
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        profile->SetGameState(NewSaveBenchState());
        for (int32_t i = 0; i < kSaveBenchMaps; ++i)
        {
            C2MapData* map = NewSaveBenchMap(i);
            profile->SetMapState(map->name, map);
        }
        profile->SetCurrentMapPath(u"Village");
        profile->ApplySaveData(); // saving is allowed once a level's data is applied
        path = CCharacterProfile::GetSaveFolder() + u"Bench.sav";
    }
    ~SSaveBenchCharacter()
    {
        battle.reset();
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
    }

    // The saves and the settings store go to a home of the benchmark's own, removed with it.
    CBenchHome home{"savebench_"};
    std::unique_ptr<CBattleFixture> battle = std::make_unique<CBattleFixture>(); // owns the main core
    CMainCore* core = nullptr;
    CCharacterProfile* profile = nullptr;
    C2String path;
};

void BM_SaveCurrentGame(benchmark::State& state)
{
    SSaveBenchCharacter character;
    for (auto _ : state)
        if (!character.profile->SaveCurrentGame(C2String(), false))
            state.SkipWithError("the save was not written");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(platform::ResolvePath(ViewOf(character.path))));
}
BENCHMARK(BM_SaveCurrentGame)->Unit(benchmark::kMillisecond);

void BM_SaveCurrentGameWithBackups(benchmark::State& state)
{
    SSaveBenchCharacter character;
    for (auto _ : state)
        character.profile->SaveCurrentGame(C2String(), true);
}
BENCHMARK(BM_SaveCurrentGameWithBackups)->Unit(benchmark::kMillisecond);

void BM_SaveArchiveStoreAlone(benchmark::State& state)
{
    SSaveBenchCharacter character;
    for (auto _ : state)
    {
        C2Archive archive;
        archive.RewindForStore();
        character.profile->Serialize(archive);
        benchmark::DoNotOptimize(archive.GetSize());
    }
}
BENCHMARK(BM_SaveArchiveStoreAlone)->Unit(benchmark::kMillisecond);

void BM_SaveWriteFileAtomicAlone(benchmark::State& state)
{
    SSaveBenchCharacter character;
    C2Archive archive;
    archive.RewindForStore();
    character.profile->Serialize(archive);
    uint8_t* block = nullptr;
    uint32_t length = 0;
    archive.SaveToMemory(&block, &length);
    const C2String target = CCharacterProfile::GetSaveFolder() + u"Bytes.sav";
    CreateDirectoryPath(target, true);
    for (auto _ : state)
        if (!platform::WriteFileAtomic(ViewOf(target), block, length))
            state.SkipWithError("the bytes were not written");
    delete[] block;
}
BENCHMARK(BM_SaveWriteFileAtomicAlone)->Unit(benchmark::kMillisecond);
} // namespace
