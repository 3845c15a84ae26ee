// Save games are shared between players: any file must load whole or be
// refused without a trace in the profile, and what loads must store, load
// again and store to the same bytes. A loaded save is then applied to a
// level (a battle with a map description, no frames) and gathered back,
// which must again give a campaign state that stores stably.
#include "foundation/C2Archive.h"
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
void StoreSavedProfile(CCharacterProfile& profile, C2Archive& archive) { profile.Serialize(archive); }

bool LoadSavedProfile(CCharacterProfile& profile, C2Archive& archive) { return profile.LoadFromArchive(archive); }

std::vector<uint8_t> SavedProfileBytes(CCharacterProfile& profile)
{
    C2Archive archive;
    archive.RewindForStore();
    StoreSavedProfile(profile, archive);
    return ArchiveBytes(archive);
}

// Applying and gathering read and write the files every character shares: they
// live in the fuzz folder and start afresh with every input.
void UseProfileSaveFuzzHome()
{
    static const bool done = [] {
        setenv("HOME", FuzzTempFolder().c_str(), 1);
        platform::SetRegistryFilePath(FuzzTempFolder() + "/registry.reg");
        return true;
    }();
    (void)done;
    std::error_code ignored;
    std::filesystem::remove_all(FuzzTempFolder() + "/Documents", ignored);
}

// The save's campaign state on a level with a local hero: applied, then
// gathered with positions, and the result must still store stably.
void ApplyAndGatherAgain(const C2GameStateData& loaded)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CMainCore* core = battle.Core();
    auto* profile = new CCharacterProfile();
    core->SetProfile(profile);
    profile->SetGameState(new C2GameStateData(loaded));
    CPlayer* player = battle.AddPlayer();
    battle.SetLocalPlayer(player);
    battle.PlayAsLocalUser(battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f)));
    C2MapData map;
    map.name = u"Vale";
    battle.Battle()->SetMapDescription(&map);
    profile->CurrentMapPath = u"Vale";

    profile->ApplySaveData();
    if (!profile->SavingAllowed)
        std::abort();
    profile->UpdateSaveData(true);
    RequireStableStore(*profile->GetGameState(), C2Archive::CurrentVersion,
                       [](C2GameStateData& state, C2Archive& archive) { state.Serialize(archive); },
                       [](C2GameStateData& state, C2Archive& archive) { return state.Load(archive); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseProfileSaveFuzzHome();
    static const std::string file = FuzzTempFolder() + "/fuzz.sav";
    FuzzPutFile(file, data, size);
    const C2String path(platform::Utf8ToUtf16(file).c_str());

    CCharacterProfile profile;
    const std::vector<uint8_t> before = SavedProfileBytes(profile);
    if (!profile.LoadGame(path, true))
    {
        if (SavedProfileBytes(profile) != before || profile.GetGameState() != nullptr || profile.LoadedFromCloud)
            std::abort();
        return 0;
    }
    RequireStableStore(profile, C2Archive::CurrentVersion, StoreSavedProfile, LoadSavedProfile);
    ApplyAndGatherAgain(*profile.GetGameState());
    return 0;
}
