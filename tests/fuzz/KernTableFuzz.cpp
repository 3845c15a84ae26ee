// The font layer's reader of 'kern' tables, on any bytes.
#include "platform/GdiKernTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<platform::KernGlyphPair> pairs;
    platform::ReadKernTable(data, size, pairs);
    // Every pair came from whole bytes of the table.
    if (pairs.size() > size / 6)
        __builtin_trap();
    return 0;
}
