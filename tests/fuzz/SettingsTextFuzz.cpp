// The game-settings text of a LAN discovery answer or Steam's game tags: any
// text reads, and what it reads writes a text that reads back the same.
#include "net/SServerGameInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string units(data, data + size); // narrow text, one unit a byte
    SServerGameInfo first;
    first.FromSettingsText(C2String::FromUnits(units.data(), static_cast<int32_t>(units.size())));
    const C2String text = first.ToSettingsText();
    SServerGameInfo second;
    second.FromSettingsText(text);
    if (!(second == first) || !(second.ToSettingsText() == text))
        std::abort();
    return 0;
}
