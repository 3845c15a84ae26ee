// The deed progress file is shared between characters and players: any bytes
// as "common\achievements.sav" are read into a manager with defined records.
// A refused file leaves every progress as it was; an accepted one raises
// progress and never lowers it, and, gathered into the campaign state and
// written, reads back over other progress as the larger of the two for the
// deeds the file keeps.
#include "app/main/CMainCore.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "foundation/PathUtils.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void DropDeedFileRenderCommand(CCoreThreadInterchangeData* command) { delete command; }

// The documents and settings of the run live in the fuzz folder.
void UseDeedFileFuzzHome()
{
    static const bool done = [] {
        setenv("HOME", FuzzTempFolder().c_str(), 1);
        platform::SetRegistryFilePath(FuzzTempFolder() + "/registry.reg");
        C2Options::SetRenderCommandSink(&DropDeedFileRenderCommand);
        return true;
    }();
    (void)done;
}

A2Array<CBadassManager::CBadassReward> DeedFileRewards(int32_t kind, int32_t count)
{
    A2Array<CBadassManager::CBadassReward> rewards;
    for (int32_t i = 0; i < count; ++i)
        rewards.AddInPlace().Kind = kind;
    return rewards;
}

A2Array<int32_t> DeedFileLevels(std::initializer_list<int32_t> values)
{
    A2Array<int32_t> list;
    for (int32_t value : values)
        list.Add(value);
    return list;
}

// Deeds of every kind: two Steam deeds, a scaled one, a perk, a statistic and
// a key at the far ends of both halves.
void DefineDeedFileRecords(CBadassManager& deeds)
{
    deeds.Define(u"alpha", {1, 0}, DeedFileLevels({1, 5, 10}), 0, DeedFileRewards(0, 3), true, false);
    deeds.Define(u"beta", {1, 1}, DeedFileLevels({100}), 0, DeedFileRewards(1, 1), true, false);
    deeds.Define(u"gamma", {2, 3}, DeedFileLevels({50}), 0, DeedFileRewards(3, 1), true, false);
    deeds.Define(u"perk", {0, 1}, DeedFileLevels({1, 2}), 0, DeedFileRewards(2, 2), true, false);
    deeds.Define(u"far", {INT32_MIN, 0xF0000000u}, DeedFileLevels({7}), 0, DeedFileRewards(0, 1), true, false);
    deeds.DefineStatistic(u"counter", {3, 0});
}

// Every record a progress of its own, unlike any a short file gives.
void SetDistinctDeedProgress(CBadassManager& deeds, int32_t seed)
{
    int32_t n = seed;
    for (const CBadassManager::SProgressEntry& entry : deeds.GetProgressList())
        deeds.SetProgress(entry.first, n++ * 7919);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseDeedFileFuzzHome();
    CBattleForInput input;
    CBattleFixture& battle = input.Battle();
    auto* profile = battle.UseProfile();
    CBadassManager& deeds = *battle.Battle()->GetBadassManager();
    DefineDeedFileRecords(deeds);

    const C2String path = CCharacterProfile::GetSaveFolder() + u"common\\achievements.sav";
    CreateDirectoryPath(path, true);
    FuzzPutFile(platform::ResolvePath(ViewOf(path)), data, size);

    SetDistinctDeedProgress(deeds, 1);
    const A2Array<CBadassManager::SProgressEntry> before = deeds.GetProgressList();
    if (!profile->SerializeDeedProgressFile(false))
    {
        const A2Array<CBadassManager::SProgressEntry> now = deeds.GetProgressList();
        for (int32_t i = 0; i < now.GetCount(); ++i)
            if (now[i].second != before[i].second)
                std::abort();
        return 0;
    }

    const A2Array<CBadassManager::SProgressEntry> read = deeds.GetProgressList();
    for (int32_t i = 0; i < read.GetCount(); ++i)
        if (read[i].second < before[i].second)
            std::abort();
    C2GameStateData& state = *profile->GetGameState();
    for (const CBadassManager::SProgressEntry& entry : read)
    {
        C2BadassData& record = state.deedProgress.AddInPlace();
        record.key = entry.first.ToData();
        record.progress = entry.second;
    }
    if (!profile->SerializeDeedProgressFile(true))
        std::abort();
    SetDistinctDeedProgress(deeds, 1000);
    const A2Array<CBadassManager::SProgressEntry> other = deeds.GetProgressList();
    if (!profile->SerializeDeedProgressFile(false))
        std::abort();
    const A2Array<CBadassManager::SProgressEntry> after = deeds.GetProgressList();
    for (int32_t i = 0; i < after.GetCount(); ++i)
    {
        const bool kept = deeds.FindDeed(after[i].first)->IsSteamAchievement();
        if (after[i].second != (kept ? std::max(read[i].second, other[i].second) : other[i].second))
            std::abort();
    }
    return 0;
}
