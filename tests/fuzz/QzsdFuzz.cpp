// One file's bytes read as a shader descriptor, with every technique, pass,
// parameter and sampler it yields read back.
#include "foundation/C2String.h"
#include "platform/FileSystem.h"
#include "render/device/shaders/C2QZSDDataIO.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Puts the input into a file, since the descriptor reader opens a path, then walks what it parsed
// from the top down. Each technique index yields a key and a pass count, and the key with a pass
// index yields that pass's parameters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzTempFolder() + "/shader.QZSD";
    FuzzPutFile(path, data, size);
    C2QZSDDataIO descriptor(C2String(platform::Utf8ToUtf16(path).c_str()), true);
    size_t seen = 0;
    for (int32_t t = 0; t < descriptor.GetTechniqueCount(); ++t)
    {
        C2String name;
        uint32_t key = 0;
        int32_t passes = 0;
        descriptor.GetTechnique(t, name, key, passes);
        for (int32_t p = 0; p < passes; ++p)
        {
            int32_t vertexType = 0;
            C2String vs, ps;
            A2Array<SShaderParameterDesc> parameters;
            descriptor.GetPass(key, p, vertexType, vs, ps, parameters);
            // strlen runs to the terminating zero, so a Text without one would be read past its
            // end.
            for (const SShaderParameterDesc& parameter : parameters)
                seen += std::strlen(parameter.Text) + static_cast<size_t>(parameter.Name.GetLength());
        }
    }
    for (int32_t s = 0; s < descriptor.GetSamplerCount(); ++s)
        seen += static_cast<size_t>(descriptor.GetSampler(s).Texture.GetLength());
    // Returning a value that depends on the sum gives the string reads above an observable use.
    return seen == SIZE_MAX ? 1 : 0;
}
