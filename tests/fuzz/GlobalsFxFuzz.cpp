// One file's bytes scanned as the global effect file's sampler blocks, with a
// border colour read from the same bytes.
#include "render/device/shaders/GlobalSamplerScan.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t names = 0;
    for (const SShaderSamplerDesc& sampler : ScanGlobalSamplers(text))
        names += static_cast<size_t>(sampler.Name.GetLength() + sampler.Texture.GetLength());
    ParseBorderColor(text);
    // Declarations do not overlap, and a name or texture is never longer than its declaration.
    if (names > size * 2)
        __builtin_trap();
    return 0;
}
