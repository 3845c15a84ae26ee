/*
 * Writes a small set of shader files from GLSL text held in string constants, so no source files
 * are read. WriteStarterShaders creates the folders under the root, describes two samplers in the
 * globals descriptor, then builds a list of programs for each loaded group and hands it to
 * WriteGroup. WriteGroup puts a descriptor beside a folder of the same stem and fills that folder
 * with one ".bin" per stage. The parameter descriptions are kept by hand: their register and unit
 * numbers have to agree with the `c[n]` indices and sampler bindings in the GLSL text.
 */
#include "render/device/shaders/StarterShaders.h"

#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"

#include <cstring>

namespace
{
// Vertex type 0: position (x, y) in clip space, texture coordinate (u, v).
const char* const kFlatVertex = R"(#version 450
layout(location = 0) in vec2 inPosition;
layout(location = 4) in vec2 inTexCoord;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(inPosition, 0.5, 1.0);
    vTexCoord = inTexCoord;
}
)";

// g_vDiffuseColor in pixel register 0.
const char* const kFlatPixel = R"(#version 450
layout(std140, binding = 1) uniform PixelRegisters { vec4 c[224]; };
layout(location = 0) out vec4 outColor;
void main() { outColor = c[0]; }
)";

// A picture of g_vLSTexSize pixels at g_vLSTexPos of a 1920 x 1080 layout
// (g_vLSBGTexSize) stretched over the target: vertex registers 0 to 2.
const char* const kLoadingVertex = R"(#version 450
layout(location = 0) in vec2 inPosition;
layout(location = 4) in vec2 inTexCoord;
layout(std140, binding = 0) uniform VertexRegisters { vec4 c[256]; };
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 vTexCoord;
void main()
{
    vec2 area = max(c[2].xy, vec2(1.0));
    vec2 pixel = c[1].xy + inTexCoord * c[0].xy;
    vec2 ndc = pixel / area * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.5, 1.0);
    vTexCoord = inTexCoord;
}
)";

const char* const kLoadingBackgroundPixel = R"(#version 450
layout(binding = 0) uniform sampler2D sSlot0;
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;
void main() { outColor = texture(sSlot0, vTexCoord); }
)";

// The bar's colour with the alpha picture's red as alpha, cut at g_fLSProgress (pixel register 0).
const char* const kLoadingProgressPixel = R"(#version 450
layout(binding = 0) uniform sampler2D sSlot0;
layout(binding = 1) uniform sampler2D sSlot1;
layout(std140, binding = 1) uniform PixelRegisters { vec4 c[224]; };
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;
void main()
{
    if (vTexCoord.x > c[0].x)
        discard;
    outColor = vec4(texture(sSlot0, vTexCoord).rgb, texture(sSlot1, vTexCoord).r);
}
)";

// `reg` is the index into the `c[]` block of the given stage, so vertex register 0 and pixel
// register 0 are different slots. TextureUnit is left as the descriptor type sets it.
SShaderParameterDesc Constant(const char16_t* name, int32_t stage, int32_t type, uint8_t components, int32_t reg)
{
    SShaderParameterDesc desc;
    desc.Name = name;
    desc.Stage = stage;
    desc.Kind = 2;
    desc.Type = type;
    desc.Components = components;
    desc.ArraySize = 1;
    desc.Register = reg;
    return desc;
}

// Fixed to the pixel stage; `unit` must equal the `binding` of the matching sampler2D in the pixel
// text. Register is left untouched.
SShaderParameterDesc Sampler(const char16_t* name, int32_t unit)
{
    SShaderParameterDesc desc;
    desc.Name = name;
    desc.Stage = 2;
    desc.Kind = 5;
    desc.Type = 13;
    desc.Components = 1;
    desc.ArraySize = 1;
    desc.TextureUnit = unit;
    return desc;
}

// The length comes from strlen, so the terminating zero is not written and the text must not
// contain one.
bool WriteText(const C2String& path, const char* text)
{
    return platform::WriteFileAtomic(ViewOf(path), text, std::strlen(text));
}

// The text and name pointers are not owned. They point at literals and constants with static
// lifetime, which is why copying a program is cheap and valid.
struct SProgram
{
    const char16_t* technique;
    const char16_t* vertexName;
    const char* vertexText;
    const char16_t* pixelName;
    const char* pixelText;
    A2Array<SShaderParameterDesc> parameters;
};

bool WriteGroup(const C2String& root, const C2String& stem, const std::vector<SProgram>& programs)
{
    bool ok = platform::CreateDirectory(ViewOf(root + stem)) != platform::CreateDirResult::Failed;
    C2QZSDDataIO descriptor(root + stem + u".QZSD", false);
    for (const SProgram& program : programs)
    {
        // The same key goes to AddTechnique and AddPass, which ties the pass to its technique.
        const uint32_t key = HashName(program.technique);
        descriptor.AddTechnique(program.technique, key);
        // The pass names carry ".vs9" and ".ps9" while the files written below are ".bin"; only
        // the stem is shared, so both must use the same name.
        descriptor.AddPass(key, VITX_P2_T1, C2String(program.vertexName) + u".vs9",
                           C2String(program.pixelName) + u".ps9", program.parameters);
        // The write stands before `&& ok` so that an earlier failure does not skip it.
        ok = WriteText(root + stem + u"\\" + program.vertexName + u".bin", program.vertexText) && ok;
        ok = WriteText(root + stem + u"\\" + program.pixelName + u".bin", program.pixelText) && ok;
    }
    return ok;
}
} // namespace

// `root` must end in a backslash, because file names are appended to it directly.
bool WriteStarterShaders(const C2String& root)
{
    // Each folder of the path in turn: the shader folders are often new.
    bool ok = true;
    // For "a\b\" this creates "a", then "a\b". Starting at 1 keeps a leading backslash from
    // yielding an empty path.
    for (int32_t i = 1; i < root.GetLength(); ++i)
        if (root.GetAt(i) == u'\\')
            ok = platform::CreateDirectory(ViewOf(root.Left(i))) != platform::CreateDirResult::Failed;
    {
        C2QZSDDataIO globals(root + u"Globals.QZSD", false);
        // Gives s_Slot0 with g_tSlot0 and s_Slot1 with g_tSlot1, the sampler names the loading
        // programs refer to below.
        for (const char16_t* slot : {u"0", u"1"})
        {
            SShaderSamplerDesc sampler;
            sampler.Name = C2String(u"s_Slot") + slot;
            sampler.Texture = C2String(u"g_tSlot") + slot;
            sampler.AddressU = sampler.AddressV = sampler.AddressW = 0;
            sampler.MinFilter = sampler.MagFilter = 1;
            sampler.MipFilter = 0;
            globals.AddSampler(sampler);
        }
    }
    SProgram flat{u"Flat", u"FlatVS", kFlatVertex, u"FlatPS", kFlatPixel, {}};
    flat.parameters.Add(Constant(u"g_vDiffuseColor", 2, 5, 4, 0));

    SProgram background{u"LoadingScreenBG", u"LoadingScreenVS", kLoadingVertex, u"LoadingScreenBGPS",
                        kLoadingBackgroundPixel, {}};
    // Registers 0, 1 and 2 follow the vertex text: size, position, layout area. A 960 x 540
    // picture at (480, 270) in 1920 x 1080 puts its top left corner at (-0.5, 0.5) in clip space.
    background.parameters.Add(Constant(u"g_vLSTexSize", 0, 3, 2, 0));
    background.parameters.Add(Constant(u"g_vLSTexPos", 0, 3, 2, 1));
    background.parameters.Add(Constant(u"g_vLSBGTexSize", 0, 3, 2, 2));
    background.parameters.Add(Sampler(u"s_Slot0", 0));
    // Copied after the background's parameters are added, so the progress bar inherits them along
    // with the vertex program; only the differences follow.
    SProgram progress = background;
    progress.technique = u"LoadingScreenProgress";
    progress.pixelName = u"LoadingScreenProgressPS";
    progress.pixelText = kLoadingProgressPixel;
    progress.parameters.Add(Sampler(u"s_Slot1", 1));
    // With 0.25 here, fragments whose u exceeds 0.25 are discarded, leaving the left quarter of
    // the bar.
    progress.parameters.Add(Constant(u"g_fLSProgress", 2, 2, 1, 0));

    for (int32_t group = 0; group < CDevice::kGroupCount; ++group)
    {
        if (!CDevice::IsGroupLoaded(group))
            continue;
        C2String stem(CDevice::GetGroupFileName(group));
        // Drops exactly three characters, so "Effect.fx" becomes "Effect".
        stem = stem.Left(stem.GetLength() - 3); // ".fx"
        std::vector<SProgram> programs{flat};
        if (group == 1)
        {
            programs.push_back(background);
            programs.push_back(progress);
        }
        ok = WriteGroup(root, stem, programs) && ok;
    }
    return ok;
}
