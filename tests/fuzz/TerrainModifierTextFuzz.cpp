// The terrain modifier's text form from any text: reading never reads past the
// text, and once written and read back the record is stable: writing and
// reading it again gives the same record.
#include "gamelogic/C2AreaVisualizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // ISO 8859-1 text: one unit per byte.
    C2String text;
    for (size_t i = 0; i < size; ++i)
        text += static_cast<char16_t>(data[i]);
    STerrainModifier first;
    first.FromString(text);
    STerrainModifier second;
    second.FromString(first.ToString());
    STerrainModifier third;
    third.FromString(second.ToString());
    if (!(second == third) || second.ToString() != third.ToString())
        std::abort();
    return 0;
}
