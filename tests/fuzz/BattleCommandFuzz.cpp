// A unit command read from arbitrary bytes, as a peer's HERO_CAST or a saved
// command log delivers it: the read stays inside the bytes, a failed read
// leaves the record as it was, and what loads stores back to the bytes it used.
#include "foundation/C2Archive.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    C2Archive archive;
    OpenForLoad(archive, data, size, C2Archive::CurrentVersion);
    SBattleCommand command(SBattleCommand::KIND_STOP, 1);
    command.UnitId = 3;
    C2Archive before;
    command.Serialize(before);
    if (!command.Serialize(archive))
    {
        C2Archive after;
        command.Serialize(after);
        if (ArchiveBytes(before) != ArchiveBytes(after))
            std::abort();
        return 0;
    }
    const uint32_t used = archive.GetPosition();
    C2Archive out;
    command.Serialize(out);
    const std::vector<uint8_t> stored = ArchiveBytes(out);
    if (stored.size() != used || (used > 0 && std::memcmp(stored.data(), data, used) != 0))
        std::abort();
    return 0;
}
