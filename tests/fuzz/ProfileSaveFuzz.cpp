// Save games are shared between players: any file must load whole or be
// refused without a trace in the profile, and what loads must store, load
// again and store to the same bytes.
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstdint>
#include <cstdlib>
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
    return 0;
}
