// Container archive forms loading arbitrary bytes: nested counts must never
// allocate beyond the input nor read past it.
#include "foundation/A2Array.h"
#include "foundation/A2List.h"
#include "foundation/A2Map.h"
#include "foundation/C2Archive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    C2Archive archive;
    archive.SetData(data, static_cast<uint32_t>(size));
    archive.RewindForLoad();
    A2Array<int32_t> numbers;
    numbers.Serialize(archive);
    A2Map<uint8_t, A2Array<int16_t>> nested;
    nested.Serialize(archive);
    A2List<double> list;
    list.Serialize(archive);
    return 0;
}
