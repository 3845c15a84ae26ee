// A game slice comes from the realm master, a realm slice from a realm's
// master to the server: any bytes read as either must load whole or be
// refused without harm, and what loaded must store, load again and store to
// the same bytes.
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Peers' archives are read at the archive's own version.
    const uint32_t version = C2Archive::CurrentVersion;
    auto store = [](auto& record, C2Archive& archive) { record.Serialize(archive); };

    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    SGameSlice slice;
    if (LoadGameSlice(archive, slice))
        RequireStableStore(slice, version, store, [](SGameSlice& record, C2Archive& in) { return LoadGameSlice(in, record); });

    C2Archive realmArchive;
    OpenForLoad(realmArchive, data, size, version);
    SRealmSlice realm;
    if (LoadRealmSlice(realmArchive, realm))
        RequireStableStore(realm, version, store, [](SRealmSlice& record, C2Archive& in) { return LoadRealmSlice(in, record); });
    return 0;
}
