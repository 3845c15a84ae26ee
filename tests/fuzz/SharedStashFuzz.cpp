// The shared stash is shared between characters and players and comes from
// disk or the cloud: any bytes as "common\storage.sav" are read for a normal
// and for a hardcore character, and the file is then written by the hardcore
// one. The rewritten file reads back to the same two stashes.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "items/CArtifactPropertiesMap.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void DropStashRenderCommand(CCoreThreadInterchangeData* command) { delete command; }

void UseStashFuzzHome()
{
    static const bool done = [] {
        setenv("HOME", FuzzTempFolder().c_str(), 1);
        platform::SetRegistryFilePath(FuzzTempFolder() + "/registry.reg");
        C2Options::SetRenderCommandSink(&DropStashRenderCommand);
        return true;
    }();
    (void)done;
}

// Item kinds: a stackable 1 x 1 component, and a 2 x 3 sword.
void DefineStashItemKinds(CMainCore& core)
{
    auto* definitions = new CArtifactPropertiesMap();
    SArtifactProperties* ring = definitions->CreateDefinition(C2String(u"Ring"));
    ring->type = ARTIFACT_TYPE_COMPONENT;
    ring->subType = ARTIFACT_SUBTYPE_COMPONENT;
    ring->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
    ring->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
    ring->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
    SArtifactProperties* sword = definitions->CreateDefinition(C2String(u"Sword"));
    sword->properties.Set(ARTIFACT_PROPERTY_SIZEX, 2);
    sword->properties.Set(ARTIFACT_PROPERTY_SIZEY, 3);
    core.SetArtifactPropertiesMap(definitions);
    core.SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
}

// The storage's items in their archive form.
std::vector<uint8_t> StashStorageBytes(CCharacterProfile& profile)
{
    C2InventoryMap map;
    profile.StorageInventory.StoreToData(map);
    C2Archive archive;
    archive.RewindForStore();
    SerializeInventory(archive, map);
    return ArchiveBytes(archive);
}

std::vector<uint8_t> ReadStashFor(CCharacterProfile& profile, bool hardcore, bool expectRead)
{
    profile.GetGameState()->hardcore = hardcore;
    profile.StorageInventory.Clear(true);
    if (profile.SerializeSharedStash(false) != expectRead)
        std::abort();
    return StashStorageBytes(profile);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseStashFuzzHome();
    CBattleForInput input;
    CBattleFixture& battle = input.Battle();
    DefineStashItemKinds(*battle.Core());
    auto* profile = new CCharacterProfile();
    battle.Core()->SetProfile(profile);
    auto* state = new C2GameStateData();
    // The campaign's own stash, which an unreadable file stands for.
    state->storage.Set({1, 2}, C2ArtifactData());
    state->storage.Find({1, 2})->propertiesId = HashName(u"Ring");
    profile->SetGameState(state);

    const C2String path = CCharacterProfile::GetSaveFolder() + u"common\\storage.sav";
    CreateDirectoryPath(path, true);
    FuzzPutFile(platform::ResolvePath(ViewOf(path)), data, size);

    profile->GetGameState()->hardcore = false;
    profile->StorageInventory.Clear(true);
    const bool read = profile->SerializeSharedStash(false);
    const std::vector<uint8_t> normal = StashStorageBytes(*profile);
    const std::vector<uint8_t> hardcore = ReadStashFor(*profile, true, read);

    if (!profile->SerializeSharedStash(true))
        std::abort();
    if (ReadStashFor(*profile, false, true) != normal || ReadStashFor(*profile, true, true) != hardcore)
        std::abort();
    profile->StorageInventory.Clear(true);
    return 0;
}
