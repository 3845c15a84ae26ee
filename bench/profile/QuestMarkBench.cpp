// Quest marks per rebuild and per frame.
// BM_UpdateQuestMarkers: the rebuild with 60 quests at a marked stage and 60
// saved markers on a map of 300 soldiers, against removing and re-inserting
// the same 120 points of interest into an A2Map with the targets already
// known (goal: within 3x).
// BM_ProfileUpdateMarks: the profile's frame with 20 attached marks, against
// the same frame with no marks plus 20 look-ups in the actor registry (goal:
// within 2x).
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kQuestMarkSoldiers = 300;
constexpr int32_t kQuestMarkQuests = 60;
constexpr int32_t kQuestMarkSaved = 60;
constexpr int32_t kQuestMarkAttached = 20;

C2String QuestMarkText(const std::string& text)
{
    C2String out;
    out.AssignNarrow(text.c_str());
    return out;
}

// A level of 300 named soldiers with the local hero, and a profile whose
// quest folder holds 60 quests, each at a stage marking one soldier.
struct SQuestMarkLevel
{
    CBattleFixture battle{40, 40, 50.0f};
    CCharacterProfile* profile = nullptr; // owned by the main core
    std::vector<CSoldier*> soldiers;
    std::filesystem::path folder;
    C2String savedBase;

    explicit SQuestMarkLevel(int32_t quests)
    {
        folder = std::filesystem::temp_directory_path() / ("quest_mark_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Cfg" / "Quests" / "Bench");
        std::string text;
        for (int32_t i = 0; i < quests; ++i)
            text += "Q" + std::to_string(i) + "\n{\nLevel=1\nStage10\n{\nState=active\nMark=target,Vale,Unit_" +
                    std::to_string(i) + "\n}\n}\n";
        std::ofstream(folder / "Cfg" / "Quests" / "Bench" / "bench.cfg") << text;
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = QuestMarkText(folder.string() + "/");

        profile = battle.UseProfile();
        profile->CurrentMapPath = u"Vale";
        C2MapData map;
        map.name = u"Vale";
        battle.Battle()->SetMapDescription(&map);
        CPlayer* player = battle.AddPlayer();
        battle.SetLocalPlayer(player);
        CHero* hero = battle.AddHero(player, D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        for (int32_t i = 0; i < kQuestMarkSoldiers; ++i)
        {
            CSoldier* soldier = battle.AddSoldier(
                player, D3DXVECTOR3(50.0f + static_cast<float>(i % 30) * 60.0f, 50.0f + static_cast<float>(i / 30) * 60.0f, 0.0f));
            soldier->SetName(QuestMarkText("Unit_" + std::to_string(i)));
            soldiers.push_back(soldier);
        }
        profile->QuestManager->LoadQuests(u"Bench");
        for (CQuest* quest : profile->QuestManager->GetQuests())
            quest->SetStage(10, true);
    }
    ~SQuestMarkLevel()
    {
        GetBaseDirectory() = savedBase;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void SaveMarkers(int32_t count, int32_t first)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            C2QuestMarkerData marker;
            marker.questName = u"Saved";
            marker.markKind = 2;
            marker.targetKind = EID_SOLDIER;
            marker.targetName = QuestMarkText("Unit_" + std::to_string(first + i));
            marker.mapName = u"Vale";
            profile->GetGameState()->questMarkers.Add(marker);
        }
    }
};

void BM_UpdateQuestMarkers(benchmark::State& state)
{
    SQuestMarkLevel level(kQuestMarkQuests);
    level.SaveMarkers(kQuestMarkSaved, kQuestMarkQuests);
    level.profile->UpdateQuestMarkers();
    for (auto _ : state)
        level.profile->UpdateQuestMarkers();
    state.counters["markers"] = level.profile->QuestMarkers.GetCount();
    state.counters["pois"] = level.profile->GetPois().GetCount();
    state.counters["marks"] = level.profile->AttachedQuestMarks.GetCount();
}
BENCHMARK(BM_UpdateQuestMarkers);

// The reference: the same 120 points removed and inserted again, with the
// keys and positions already known.
void BM_UpdateQuestMarkersReference(benchmark::State& state)
{
    SQuestMarkLevel level(kQuestMarkQuests);
    level.SaveMarkers(kQuestMarkSaved, kQuestMarkQuests);
    level.profile->UpdateQuestMarkers();
    std::vector<std::pair<uint32_t, CPoiData>> known;
    for (const auto& entry : level.profile->GetPois())
        known.emplace_back(entry.first, entry.second);
    while (known.size() < static_cast<size_t>(kQuestMarkQuests + kQuestMarkSaved))
        known.emplace_back(static_cast<uint32_t>(known.size()) * 2654435761u, CPoiData());
    A2Map<uint32_t, CPoiData> pois;
    for (const auto& entry : known)
        pois.Set(entry.first, entry.second);
    for (auto _ : state)
    {
        for (const auto& entry : known)
            pois.Erase(entry.first);
        for (const auto& entry : known)
            pois.Set(entry.first, CPoiData(entry.second.Type, entry.second.Position, entry.second.Name, C2String()));
        benchmark::DoNotOptimize(pois);
    }
    state.counters["pois"] = pois.GetCount();
}
BENCHMARK(BM_UpdateQuestMarkersReference);

void BM_ProfileUpdateMarks(benchmark::State& state)
{
    SQuestMarkLevel level(0);
    level.SaveMarkers(kQuestMarkAttached, 0);
    level.profile->UpdateQuestMarkers();
    level.profile->Update(16.0f);
    for (auto _ : state)
        level.profile->Update(16.0f);
    state.counters["marks"] = level.profile->AttachedQuestMarks.GetCount();
}
BENCHMARK(BM_ProfileUpdateMarks);

// The reference: the frame without marks, plus the 20 look-ups the marks need.
void BM_ProfileUpdateMarksReference(benchmark::State& state)
{
    SQuestMarkLevel level(0);
    level.profile->Update(16.0f);
    std::vector<SIDHolder> targets;
    for (int32_t i = 0; i < kQuestMarkAttached; ++i)
        targets.emplace_back(EID_SOLDIER, level.soldiers[static_cast<size_t>(i)]->id);
    const A2Map<SIDHolder, CActor*>& registry = CActor::GetActorRegistry();
    for (auto _ : state)
    {
        level.profile->Update(16.0f);
        for (const SIDHolder& target : targets)
            benchmark::DoNotOptimize(registry.Find(target));
    }
    state.counters["marks"] = level.profile->AttachedQuestMarks.GetCount();
}
BENCHMARK(BM_ProfileUpdateMarksReference);
} // namespace
