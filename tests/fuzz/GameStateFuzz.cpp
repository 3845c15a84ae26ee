// Campaign states arrive in save games and, in their short form, from peers.
// Any bytes must load or be refused; what loads must store and load again,
// and then store to the same bytes.
#include "foundation/C2Archive.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdint>

namespace
{
void StoreShort(C2GameStateData& state, C2Archive& archive)
{
    state.SerializeShortForm(archive);
}

bool LoadShort(C2GameStateData& state, C2Archive& archive)
{
    state.SerializeShortForm(archive);
    return !archive.HasOverrun();
}

void StoreFull(C2GameStateData& state, C2Archive& archive)
{
    state.Serialize(archive);
}

bool LoadFull(C2GameStateData& state, C2Archive& archive)
{
    return state.Load(archive);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the form; with the second the archive's version (646 to 729, past the newest).
    const bool shortForm = (data[0] & 1) != 0;
    const uint32_t version = gamedata::kVersionOldestSave + data[1] % 84;
    data += 2;
    size -= 2;

    C2GameStateData state;
    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    if (shortForm)
    {
        if (LoadShort(state, archive))
            RequireStableStore(state, gamedata::kVersionCurrent, StoreShort, LoadShort);
        return 0;
    }
    if (LoadFull(state, archive))
        RequireStableStore(state, gamedata::kVersionCurrent, StoreFull, LoadFull);
    return 0;
}
