// Campaign states arrive in save games and, in their short form, from peers.
// Any bytes must load or be refused; what loads must store and load again,
// and then store to the same bytes.
#include "foundation/C2Archive.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
template <class F> std::vector<uint8_t> StoreCurrent(F&& write)
{
    C2Archive archive;
    write(archive);
    return ArchiveBytes(archive);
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
        state.SerializeShortForm(archive);
        if (archive.HasOverrun())
            return 0;
        const auto first = StoreCurrent([&](C2Archive& a) { state.SerializeShortForm(a); });
        C2Archive again;
        OpenForLoad(again, first.data(), first.size(), gamedata::kVersionCurrent);
        C2GameStateData copy;
        copy.SerializeShortForm(again);
        if (again.HasOverrun() || again.GetRemaining() != 0 ||
            StoreCurrent([&](C2Archive& a) { copy.SerializeShortForm(a); }) != first)
            std::abort();
        return 0;
    }
    if (!state.Load(archive))
        return 0;
    const auto first = StoreCurrent([&](C2Archive& a) { state.Serialize(a); });
    C2Archive again;
    OpenForLoad(again, first.data(), first.size(), gamedata::kVersionCurrent);
    C2GameStateData copy;
    if (!copy.Load(again) || again.GetRemaining() != 0 || StoreCurrent([&](C2Archive& a) { copy.Serialize(a); }) != first)
        std::abort();
    return 0;
}
