// The texture tools on any image file: the bytes after the first become the
// source file, which the mip-chain filter, the alpha bleed and the cube
// builder (six times the same face) load, process and save on the recording
// device. The first byte shapes the filter's tables. Pictures above 64 x 64
// are passed over: the tools' transforms and passes grow with the texel count,
// and every branch is reached by small ones.
#include "platform/D3DXTexture.h"
#include "render/deferred/TextureTools.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/HostGamePath.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CFuzzDeviceScope scope;
    platform::D3DXIMAGE_INFO info;
    if (platform::D3DXGetImageInfoFromFileInMemory(data + 1, static_cast<uint32_t>(size - 1), &info) ==
            platform::D3D_OK &&
        uint64_t{info.Width} * info.Height > 64 * 64)
        return 0;
    const std::string folder = FuzzTempFolder();
    FuzzPutFile(folder + "/tool.img", data + 1, size - 1);
    const C2String source = HostGamePath(folder + "/tool.img");
    S2FloatTable amplitude(4);
    S2FloatTable phase(4);
    S2FloatTable keep(4);
    for (uint32_t i = 0; i < 4; ++i)
    {
        amplitude.samples[i] = static_cast<float>((data[0] >> i) & 1u) * 1.5f;
        phase.samples[i] = static_cast<float>((data[0] >> (i + 4)) & 1u);
        keep.samples[i] = static_cast<float>(i) / 3.0f;
    }
    FilterMipChainFFT(source, HostGamePath(folder + "/tool_out.dds"), amplitude, phase, keep);
    AlphaBleedTexture(source, HostGamePath(folder + "/tool_out.tga"));
    A2Array<C2String> faces;
    for (int32_t face = 0; face < 6; ++face)
        faces.Add(source);
    MakeCubeMapAndMixedBump(faces, HostGamePath(folder + "/tool_cube.dds"));
    for (const char* name : {"/tool_out.dds", "/tool_out.tga", "/tool_cube.dds", "/tool_cube_MixedBump.dds"})
        std::remove((folder + name).c_str());
    return 0;
}
