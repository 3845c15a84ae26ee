// Map descriptions arrive from peers (archive form) and from data files (text
// form). Any bytes must load or be refused; what loads must store and load
// again, and then store to the same bytes.
#include "foundation/C2Archive.h"
#include "foundation/C2CfgLoader.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Store(C2MapData& map, C2Archive& archive)
{
    map.Serialize(archive);
}

bool Load(C2MapData& map, C2Archive& archive)
{
    return map.Load(archive);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the form; with the second the archive's version (646 to 729, past the newest).
    const bool text = (data[0] & 1) != 0;
    const uint32_t version = gamedata::kVersionOldestSave + data[1] % 84;
    data += 2;
    size -= 2;

    C2MapData map;
    if (text)
    {
        ACfgMap keys;
        ParseKeyValueText(data, size, keys);
        if (!map.LoadFromCfgMap(C2String(u"Cfg\\Map\\Fuzz.cfg"), keys))
            return 0;
    }
    else
    {
        C2Archive archive;
        OpenForLoad(archive, data, size, version);
        if (!map.Load(archive))
            return 0;
    }
    C2MapData merged;
    merged.AssignState(map, false);
    // Stored, loaded and stored again: the two stores agree.
    RequireStableStore(map, gamedata::kVersionCurrent, Store, Load);
    return 0;
}
