/*
 * Writes a shader descriptor for the tests to load, then turns the device's call record back into
 * named draws. The name tables join the two halves: DeclareGBufferPassTechniques gives each name
 * the unit or register of its position, and Replay walks the same tables to turn those numbers
 * back into names. LoadPasses writes the files, reloads the device's shaders and notes which
 * techniques Replay can recognise, so it has to run before the draws. SetUp runs it with the full
 * list, and a test may run it again with fewer names.
 */
#pragma once
// A render core whose post-process group declares the G-buffer's passes with
// every parameter they write, each at its own register or texture unit, and
// a replay of the recorded device calls that tells, for every draw, the
// technique, the target, the viewport, the bound textures and the values.
#include "render/deferred/C2GBuffer.h"
#include "render/device/COptionParams.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The techniques of the post-process group the fixture can declare, with the pass (vertex type) each uses.
inline const std::vector<std::pair<std::string, int32_t>>& GBufferPassTechniques()
{
    // The number is handed to AddPass as the pass to declare. It is 0 throughout except for
    // PointLight_Fw, which uses 2. A technique has to be listed here before LoadPasses can declare
    // it.
    static const std::vector<std::pair<std::string, int32_t>> techniques = {{"PrintSceneToneCurve", 0},
                                                                            {"PP2_PRESENT", 0},
                                                                            {"StencilColorer", 0},
                                                                            {"PP2_BLURX", 0},
                                                                            {"PP2_BLURY", 0},
                                                                            {"StencilFinalPass", 0},
                                                                            {"RenderMLAAMask", 0},
                                                                            {"RenderMLAADistancesA", 0},
                                                                            {"RenderMLAADistancesB", 0},
                                                                            {"RenderMLAA", 0},
                                                                            {"PointLight_Fw", 2},
                                                                            {"PP2_COPY", 0},
                                                                            {"PP2_BRIGHTNESS", 0},
                                                                            {"PP2_CONTRAST", 0},
                                                                            {"PP2_SATURATION", 0},
                                                                            {"PP2_COLORFILTER", 0},
                                                                            {"PP2_SBLURX", 0},
                                                                            {"PP2_SBLURY", 0},
                                                                            {"PP2_SOFTCORONA", 0},
                                                                            {"PP2_DOWNSAMPLEZ4X", 0},
                                                                            {"PP2_SUNBLUR", 0},
                                                                            {"PP2_SUN", 0},
                                                                            {"PP2_MOTIONBLUR", 0},
                                                                            {"PP2_DOWNSAMPLE4XLENSGLOW", 0},
                                                                            {"PP2_LENSGLOW", 0},
                                                                            {"PP2_COLORBALANCE", 0},
                                                                            {"PP2_DOWNSAMPLEZ2XBOOL", 0},
                                                                            {"PP2_DOWNSAMPLE4X", 0},
                                                                            {"PP2_EMISSIVEGLARE", 0},
                                                                            {"PP2_VISUALIZEWIND", 0},
                                                                            {"PP2_HERCULES", 0},
                                                                            {"PP2_WIDESCREEN", 0},
                                                                            {"PP2_CAMERASHAKER", 0},
                                                                            {"PP2_DOFX", 0},
                                                                            {"PP2_DOFY", 0},
                                                                            {"PP2_BRUSHSTROKES", 0},
                                                                            {"PP2_GREENBOX", 0},
                                                                            {"PP2_VIGNETTING", 0},
                                                                            {"PP2_CHALLENGE_COMPLETED", 0}};
    return techniques;
}

// The position in this table is the texture unit: g_tScene is unit 0, g_tG_Depth unit 4 and
// g_tMLAAAreaTable unit 11. Both the declaration and Replay count through it, so a name can be
// added or moved here without touching either.
inline constexpr const char16_t* kPassTextures[] = {u"g_tScene",      u"g_tPostProcessSrc", u"g_tMLAAMask",
                                                    u"g_tReflection", u"g_tG_Depth",        u"g_tShadowMap1",
                                                    u"g_tShadowMap2", u"g_tShadowMap3",     u"g_tCameraShakeTex",
                                                    u"g_tNoise",      u"g_t2DRotateNoise",  u"g_tMLAAAreaTable"};
// The position is the register, from g_fPPOpacity at 0 to g_fLightMapDLDSpecInt at 43. Each entry
// takes exactly one register, which is what lets Replay find a value by counting names.
inline constexpr const char16_t* kPassValues[] = {u"g_fPPOpacity",
                                                  u"g_fPPParam0",
                                                  u"g_fPPParam1",
                                                  u"g_fPPParam2",
                                                  u"g_vPPParam0",
                                                  u"g_vPPParam1",
                                                  u"g_vPPParam2",
                                                  u"g_vPPRTResRecip",
                                                  u"g_vProjectedSunPosDistorted",
                                                  u"g_vCameraShakeTC",
                                                  u"g_vPointLightPos",
                                                  u"g_fPointLightAttenuation",
                                                  u"g_fPointLightTranslucency",
                                                  u"g_fPointLightRange",
                                                  u"g_vPointLightDiffuseColor",
                                                  u"g_vPointLightSpecularColor",
                                                  u"g_vRTRes",
                                                  u"g_vRTResRecip",
                                                  u"g_vRTResHalfRecip",
                                                  u"g_fShadowBlurAmount1",
                                                  u"g_vShadowRight",
                                                  u"g_vShadowSphereCenter1",
                                                  u"g_fShadowSphereRad1",
                                                  u"g_fShadowMapRes1",
                                                  u"g_fShadowBias1",
                                                  u"g_vDiffuseColor",
                                                  u"g_vNoiseTexelSize",
                                                  u"g_v2DRotateNoiseTexelSize",
                                                  u"g_vLightDir",
                                                  u"g_vLightDirInView",
                                                  u"g_vDirLightDiffuseColor",
                                                  u"g_vDirLightSpecularColor",
                                                  u"g_vDirLightDiffuseColor_S",
                                                  u"g_vDirLightSpecularColor_S",
                                                  u"g_vAmbientLightColorUp",
                                                  u"g_vAmbientLightColorBottom",
                                                  u"g_fAmbientIntensity",
                                                  u"g_fShadowInt",
                                                  u"g_fShadowDesat",
                                                  u"g_fAmbientOccMul",
                                                  u"g_fAmbientOccGamma",
                                                  u"g_vLightMapBoost",
                                                  u"g_fLightMapDLDInt",
                                                  u"g_fLightMapDLDSpecInt"};
// Each matrix takes four registers, placed after the values and the coefficients. Replay does not
// report them.
inline constexpr const char16_t* kPassMatrices[] = {u"g_matWorld", u"g_matShadow", u"g_matShadow1", u"g_matShadow2",
                                                    u"g_matShadow3"};

// Declares the named techniques of the list above in the post-process group with every parameter: each
// texture at its own unit, each value at its own float4 register, each pixel program named after its technique.
inline void DeclareGBufferPassTechniques(const ScopedShaderBase& shaders, const std::vector<std::string>& techniques)
{
    // One parameter list serves every pass, so a name has the same unit or register whichever
    // technique draws.
    A2Array<SShaderParameterDesc> parameters;
    int32_t unit = 0;
    for (const char16_t* name : kPassTextures)
    {
        SShaderParameterDesc desc;
        desc.Name = name;
        desc.Stage = 2;
        desc.Kind = 4;
        // Units are handed out in table order from 0, the same count Replay makes when it looks up
        // the bound textures.
        desc.TextureUnit = unit++;
        parameters.Add(desc);
    }
    int32_t reg = 0;
    for (const char16_t* name : kPassValues)
    {
        SShaderParameterDesc desc;
        desc.Name = name;
        desc.Stage = 2;
        desc.Kind = 2;
        // Scalars such as g_fPPOpacity are declared with four components too, so that every value
        // fills a whole register and none shares one with its neighbour.
        desc.Components = 4;
        desc.Register = reg++;
        parameters.Add(desc);
    }
    // The coefficients are an array of seven float4 and follow the 44 values, at registers 44 to
    // 50. They must stay behind the values, because Replay expects those to start at register 0.
    SShaderParameterDesc sh;
    sh.Name = u"g_vSHCoeffs";
    sh.Stage = 2;
    sh.Kind = 2;
    sh.Components = 4;
    sh.ArraySize = 7;
    sh.Register = reg;
    parameters.Add(sh);
    // Moves past the whole array, not just one register, so that the first matrix starts at 51.
    reg += 7;
    for (const char16_t* name : kPassMatrices)
    {
        SShaderParameterDesc desc;
        desc.Name = name;
        desc.Stage = 2;
        desc.Kind = 2;
        desc.Components = 16;
        desc.Register = reg;
        // Sixteen components are four registers: g_matWorld starts at 51, g_matShadow at 55, and
        // g_matShadow3 at 67 ends at 70.
        reg += 4;
        parameters.Add(desc);
    }
    C2QZSDDataIO descriptor(shaders.ShaderRoot() + u"PostProcess.QZSD", false);
    for (const auto& [name, pass] : GBufferPassTechniques())
    {
        // A name is declared only if the caller asked for it. The outer loop runs over the known
        // list, so a requested name that is not in that list is ignored without an error, and the
        // order of the request does not matter.
        bool wanted = false;
        for (const std::string& loaded : techniques)
            wanted = wanted || loaded == name;
        if (!wanted)
            continue;
        // The same hash of the narrow name is used by Replay to find the technique again, so the
        // two must stay alike.
        const uint32_t key = HashNameA(name.c_str());
        // The descriptor takes wide strings. Widening char by char is enough because the technique
        // names are plain ASCII.
        C2String wide;
        for (char ch : name)
            wide.AppendChar(static_cast<char16_t>(ch));
        descriptor.AddTechnique(wide, key);
        // The program's bytes are just the technique's name, so no two techniques share the same
        // contents. That matters because Replay tells techniques apart by their pixel shader
        // object.
        shaders.Folder().WriteFile("CgShaders/DX9/PostProcess/" + name + "PS.bin", name);
        // The vertex program's name is left empty. For PP2_COPY the pixel program is named
        // PP2_COPYPS.ps9 here, while its bytes were written to PP2_COPYPS.bin.
        descriptor.AddPass(key, pass, u"", wide + u"PS.ps9", parameters);
    }
}

// One draw as the device saw it.
struct SPassDraw
{
    std::string technique; // "" for a draw of another technique
    // Render target 0 only; null if none was set since the record was cleared.
    const void* target = nullptr;
    uint32_t viewportWidth = 0, viewportHeight = 0;
    // Holds a key for every name in kPassTextures. Null means that the unit was cleared or that
    // nothing was bound to it within the record.
    std::map<std::string, const void*> textures;
    // Holds a key only for registers written within the record, so a missing name means "not set"
    // and not zero.
    std::map<std::string, std::array<float, 4>> values;
};

// Gives each test a render core with all the listed techniques loaded. Tests that need a technique
// to be absent call LoadPasses with a shorter list.
class GBufferPassTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        // The base comes first: LoadPasses needs the shader folder and the device.
        RenderCoreTest::SetUp();
        std::vector<std::string> all;
        for (const auto& [name, pass] : GBufferPassTechniques())
            all.push_back(name);
        LoadPasses(all);
    }

    // Declares the named techniques (the others are missing) and reloads the shaders.
    void LoadPasses(const std::vector<std::string>& techniques)
    {
        DeclareGBufferPassTechniques(shaders, techniques);
        // The descriptor has to be on disk by now, since the reload is what brings the new set of
        // techniques to the device.
        device->ReloadShaders();
        // Kept in step with the device, because Replay gives names only to the techniques in this
        // list.
        m_loaded = techniques;
    }

    C2GBuffer& GBuffer() { return core->GetGBuffer(); }
    // The untyped pointer has the form SPassDraw::target is stored in. A null texture gives null,
    // which equals a target that was never set.
    static const void* View(CGFXTexture2D* texture) { return texture ? texture->GetRenderTargetView() : nullptr; }
    // The counterpart of View for the sampled side, to be held against the entries of
    // SPassDraw::textures.
    static const void* Resource(CGFXTexture2D* texture)
    {
        return texture ? static_cast<const void*>(texture->GetShaderResourceView()) : nullptr;
    }
    // Starts from the current options, so all others keep their values. Both flags are written on
    // every call: SetHighShaders(true) also switches NoSoftCoronas back off if an earlier call had
    // set it.
    void SetHighShaders(bool on, bool noSoftCoronas = false)
    {
        COptionParams options = core->GetOptions();
        options.HighShaders = on;
        options.NoSoftCoronas = noSoftCoronas;
        core->ApplyGraphicsOptions(options);
    }

    // Every draw since the record was cleared, with the state it drew with (values and textures that were
    // set before the record was cleared are not known).
    std::vector<SPassDraw> Replay() const
    {
        // Built afresh on each call from the shader objects the device holds now, not from those
        // it held when the draws were made.
        std::map<const void*, std::string> shadersByObject;
        for (const std::string& name : m_loaded)
        {
            const CDevice::STechnique* found = device->FindTechnique(2, HashNameA(name.c_str()));
            // A technique the device does not have gets no entry, and draws are then never
            // attributed to it.
            if (!found)
                continue;
            // A technique may have several variants, each with its own pixel shader; all of them
            // lead to the one name.
            for (const auto& variant : found->m_variants)
                if (variant.m_pixelShader.Get() != nullptr)
                    shadersByObject[variant.m_pixelShader.Get()] = name;
        }
        std::vector<SPassDraw> draws;
        // Carries only the target and viewport from call to call. The technique, textures and
        // values are filled into each draw's own copy.
        SPassDraw state;
        // Units and registers keep their contents from one draw to the next, as on the device, so
        // a draw also shows what earlier passes left bound.
        std::map<uint32_t, const void*> units;
        std::map<uint32_t, std::array<float, 4>> registers;
        const void* pixelShader = nullptr;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            switch (record.call)
            {
            case platform::D3DCall::SetPixelShader:
                pixelShader = record.object;
                break;
            case platform::D3DCall::SetRenderTarget:
                // Further render targets are skipped; they would otherwise overwrite the one the
                // draw is reported with.
                if (record.a == 0)
                    state.target = record.object;
                break;
            case platform::D3DCall::SetViewport:
                state.viewportWidth = record.c;
                state.viewportHeight = record.d;
                break;
            case platform::D3DCall::SetTexture:
                units[record.a] = record.object;
                break;
            case platform::D3DCall::SetPixelShaderConstantF:
                // Keeps the first four floats under the call's start register, which is one whole
                // entry of kPassValues.
                registers[record.a] = {record.values[0], record.values[1], record.values[2], record.values[3]};
                break;
            // Only this call produces a draw. Calls without a case here neither add one nor change
            // the tracked state.
            case platform::D3DCall::DrawPrimitive: {
                SPassDraw draw = state;
                const auto found = shadersByObject.find(pixelShader);
                // A shader that is not in the map gives an empty name. The texture and value names
                // of such a draw then say no more than which unit or register was in use.
                draw.technique = found != shadersByObject.end() ? found->second : "";
                uint32_t unit = 0;
                for (const char16_t* name : kPassTextures)
                {
                    // The unit advances for every name, bound or not, or all later names would
                    // shift.
                    const auto bound = units.find(unit++);
                    draw.textures[Narrow(name)] = bound != units.end() ? bound->second : nullptr;
                }
                uint32_t reg = 0;
                for (const char16_t* name : kPassValues)
                {
                    // Register 16, for example, comes back as g_vRTRes. The counter advances even
                    // when the register was never written.
                    const auto set = registers.find(reg++);
                    if (set != registers.end())
                        draw.values[Narrow(name)] = set->second;
                }
                draws.push_back(draw);
                break;
            }
            default:
                break;
            }
        }
        return draws;
    }
    // One name per draw in drawing order, with empty names kept, so that a test can compare a
    // whole frame's sequence at once.
    static std::vector<std::string> Techniques(const std::vector<SPassDraw>& draws)
    {
        std::vector<std::string> names;
        for (const SPassDraw& draw : draws)
            names.push_back(draw.technique);
        return names;
    }
    // The value the device holds now for a parameter.
    std::array<float, 4> Value(const char* name) const
    {
        // Starts at zero, so an unknown parameter gives four zeros. At most 16 bytes are copied: a
        // 4-byte buffer fills the first float only, and a longer one is cut to its first four.
        std::array<float, 4> v{};
        if (CDevice::CShaderParam* param = device->GetShaderParam(name))
            std::memcpy(v.data(), param->m_buffer.data(), std::min<size_t>(16, param->m_buffer.size()));
        return v;
    }
    // Keeps the low byte of each character, which is lossless for the ASCII names in the tables.
    // The pointer must not be null.
    static std::string Narrow(const char16_t* wide)
    {
        std::string narrow;
        for (; *wide; ++wide)
            narrow.push_back(static_cast<char>(*wide));
        return narrow;
    }

    // The names given to the last LoadPasses.
    std::vector<std::string> m_loaded;
};
