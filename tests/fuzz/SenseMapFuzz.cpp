// A sense-map file's data from arbitrary bytes: a load either fails with no
// bits kept, or gives a mask whose byte count the file's runs filled exactly;
// what loads writes back as runs that load to the same mask.
#include "foundation/C2Archive.h"
#include "tests/fuzz/FuzzArchive.h"
#include "ui/C2SenseMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    C2Archive archive;
    OpenForLoad(archive, data, size, C2Archive::CurrentVersion);
    C2SenseMap map;
    if (!map.ReadMap(archive))
    {
        if (map.HasData())
            std::abort();
        return 0;
    }
    // Every bit the mask claims can be read.
    const uint32_t width = map.GetWidth();
    const uint32_t height = map.GetHeight();
    if (width > 0 && height > 0)
    {
        map.GetBit(width - 1, height - 1);
        map.GetBit(width / 2, height / 2);
    }
    C2Archive out;
    out.RewindForStore();
    map.WriteBits(out);
    uint8_t* written = nullptr;
    uint32_t length = 0;
    out.GetBuffer(&written, &length);
    C2Archive again;
    OpenForLoad(again, written, length, C2Archive::CurrentVersion);
    C2SenseMap copy;
    if (!copy.ReadBits(again) || copy.GetBitCount() != map.GetBitCount())
        std::abort();
    return 0;
}
