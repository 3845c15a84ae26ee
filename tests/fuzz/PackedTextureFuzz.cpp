// Packed texture files on any bytes, read on the recording device so that the
// atlas is made from the image bytes; then every entry read is looked up by
// its name and must come back as the first entry of that name. An input whose
// first byte is odd is the whole file; otherwise the archive header and the
// magic are put before the rest, so that the fuzzer spends its time on the body.
#include "foundation/BaseDirectory.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/S2PackedTexture.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Bitwise, so that a NaN rectangle equals itself.
bool PackedFuzzSame(const S2PackedTextureEntry& a, const S2PackedTextureEntry& b)
{
    return a.GetTexture() == b.GetTexture() && std::memcmp(&a.GetRect(), &b.GetRect(), sizeof(D3DXVECTOR4)) == 0 &&
           a.GetName() == b.GetName();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CFuzzDeviceScope device;
    std::vector<uint8_t> file;
    if ((data[0] & 1) == 0)
    {
        static const char kPrefix[] = "C2AR\0\xD1\x02\0\0\0\0\0\0\0Brastil Packed Texture";
        file.assign(kPrefix, kPrefix + sizeof(kPrefix)); // the terminator of the magic included
    }
    file.insert(file.end(), data + 1, data + size);
    FuzzPutFile(FuzzTempFolder() + "/f.QPT", file.data(), file.size());

    CScopedThreadDirectory directory(HostGamePath(FuzzTempFolder()));
    S2PackedTexture packed(u"f.QPT", false, false, false);
    CGFXTextureBase* atlas = nullptr;
    packed.GetTexture(&atlas);
    if (packed.GetEntryCount() > 0 && !packed.IsDone())
        std::abort();
    for (int32_t i = 0; i < packed.GetEntryCount(); ++i)
    {
        const S2PackedTextureEntry& stored = packed.GetEntry(i);
        if (stored.GetTexture() != atlas)
            std::abort();
        S2PackedTextureEntry found;
        if (!packed.FindEntry(stored.GetName(), &found))
            std::abort();
        int32_t first = 0;
        while (!packed.GetEntry(first).NameEquals(stored.GetName()))
            ++first;
        if (!PackedFuzzSame(found, packed.GetEntry(first)))
            std::abort();
    }
    return 0;
}
