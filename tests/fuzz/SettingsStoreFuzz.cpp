// The settings file as a user may have edited it: any bytes parse without a
// crash, and what is written back reads as the same store.
#include "platform/RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::RegistryParseResult first = platform::ParseRegistryFile(bytes);
    const platform::RegistryParseResult second = platform::ParseRegistryFile(platform::WriteRegistryFile(first.keys));
    if (!second.badLines.empty() || !(second.keys == first.keys))
        std::abort();
    return 0;
}
