/*
 * Writes shader descriptors and stub pixel programs to the test's shader folder, has the device
 * load them, then turns the device's recorded calls into a list of draws. The position of a name
 * in the tables below is its texture unit or register, in both the declaration and the replay, so
 * names can be recovered from raw numbers without knowing which technique is bound. A test calls
 * StartRecord, renders, then calls Replay. SetUp must write the files before it reloads the
 * shaders, and TearDown undoes the class-wide group setting.
 */
#pragma once
// A render core whose device also loads the deferred and billboard technique
// groups (which the game never loads), with the named techniques of those
// groups and of the post-process group declared with every parameter the
// second deferred layout and the instanced billboards write, each at its own
// register or texture unit. A replay of the recorded device calls tells, for
// every draw, the technique, the render states, the targets, the textures and
// the parameter values it drew with.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// One row per technique to declare; the same rows later map pixel shaders back to names in Replay.
struct SVariantTechnique
{
    // Must be 2, 3 or 12: DeclareVariantTechniques writes descriptors for those groups only, so a
    // row with another group would be skipped silently.
    int32_t group;
    const char* name;
    // Handed unchanged to AddPass as the pass of the technique.
    int32_t pass;
};

// The list is built on the first call and shared by reference afterwards, so declaring and
// replaying walk the same rows.
inline const std::vector<SVariantTechnique>& VariantTechniques()
{
    static const std::vector<SVariantTechnique> techniques = {
        {3, "GenerateMisc_D", VITX_P2_T1},
        {3, "GenerateMisc_D_S", VITX_P2_T1},
        {3, "GenerateMisc_D_D_D", VITX_P2_T1},
        {3, "StencilShadowPlane", VITX_P2_T1},
        {3, "MiscPostProcessA", VITX_P2_T1},
        {3, "MiscPostProcessB", VITX_P2_T1},
        {3, "DirectLight", VITX_P2_T1},
        {3, "PointLight", VITX_P3},
        {3, "SpotLight", VITX_P3},
        {3, "PointLight_Fog_A", VITX_P3},
        {3, "PointLight_Fog_B", VITX_P3},
        {2, "PrintScene", VITX_P2_T1},
        {2, "PP2_PRESENT", VITX_P2_T1},
        {12, "BB_Aligned", VITX_P3_N_T1_INST},
        {12, "BB_Aligned_Shadow", VITX_P3_N_T1_INST},
        {12, "BB_Aligned_Reflection", VITX_P3_N_T1_INST},
        {12, "BB_Aligned_Flat", VITX_P3_N_T1_INST},
        {12, "BB_AlignedSnow", VITX_P3_N_T1_INST},
        {12, "BB_NonAligned", VITX_P3_N_T1_INST},
        {12, "BB_NonAligned_Shadow", VITX_P3_N_T1_INST},
        {12, "BB_NonAligned_Reflection", VITX_P3_N_T1_INST},
        {12, "BB_NonAligned_Flat", VITX_P3_N_T1_INST},
    };
    return techniques;
}

// The index is the texture unit: g_tScene is unit 0, g_tSlot1 unit 8. Moving a name moves its unit
// in the declaration and in Replay together. Direct3D 9 pixel shaders have 16 samplers, which
// bounds the length of this list.
inline constexpr const char* kVariantTextures[] = {"g_tScene",           "g_tMisc",
                                                   "g_tReflection",      "g_tG_Depth",
                                                   "g_tG_NormalSpecPow", "g_tG_DiffuseSpecAmount",
                                                   "g_tG_Emissive",      "g_tSlot0",
                                                   "g_tSlot1"};
// The index is the register, and scalars take a whole four-float register too: g_vRTRes is
// register 0, g_fAlphaRef register 35. Adding a name shifts the coefficient and matrix registers
// below, which are derived from the size.
inline constexpr const char* kVariantValues[] = {"g_vRTRes",
                                                 "g_vRTResRecip",
                                                 "g_vRTResHalfRecip",
                                                 "g_fSSAOInt",
                                                 "g_vLightDir",
                                                 "g_vLightDirInView",
                                                 "g_vDirLightDiffuseColor",
                                                 "g_vDirLightSpecularColor",
                                                 "g_vDirLightDiffuseColor_S",
                                                 "g_vDirLightSpecularColor_S",
                                                 "g_vAmbientLightColorUp",
                                                 "g_vAmbientLightColorBottom",
                                                 "g_fAmbientIntensity",
                                                 "g_fShadowInt",
                                                 "g_fShadowDesat",
                                                 "g_fAmbientOccMul",
                                                 "g_fAmbientOccGamma",
                                                 "g_vLightMapBoost",
                                                 "g_vPointLightPos",
                                                 "g_fPointLightAttenuation",
                                                 "g_fPointLightTranslucency",
                                                 "g_fPointLightRange",
                                                 "g_vPointLightDiffuseColor",
                                                 "g_vPointLightSpecularColor",
                                                 "g_vSpotLightPos",
                                                 "g_vSpotLightDir",
                                                 "g_fSpotLightAttenuation",
                                                 "g_fSpotLightTranslucency",
                                                 "g_fSpotLightRange",
                                                 "g_vSpotLightDiffuseColor",
                                                 "g_vSpotLightSpecularColor",
                                                 "g_fSpotLight_CosHalfTheta",
                                                 "g_fSpotLight_CosHalfThetaAtten_Sub_CosHalfTheta",
                                                 "g_vBBTexCoordDiffuse",
                                                 "g_vBBTexCoordNormal",
                                                 "g_fAlphaRef"};
// Four registers each; a draw shows row k as "name[k]" (the first row of an upload in one call).
inline constexpr const char* kVariantMatrices[] = {"g_matWorld"};
// First register after the single values: 36 names take 0 to 35, so the coefficients start at 36.
// Replay gives no names to this range, so these uploads don't show up in a draw's values.
inline constexpr int32_t kVariantSHRegister = static_cast<int32_t>(std::size(kVariantValues));
// Skips the seven coefficient registers 36 to 42, so g_matWorld takes 43 to 46. The 7 must match
// the ArraySize declared for g_vSHCoeffs, or the two ranges overlap.
inline constexpr int32_t kVariantMatrixRegister = kVariantSHRegister + 7;

// One draw as the device saw it.
struct SVariantDraw
{
    std::string technique; // "" for a technique outside the list
    platform::D3DCall call = platform::D3DCall::DrawPrimitive;
    uint32_t primitiveType = 0;
    uint32_t start = 0; // first vertex or index
    uint32_t primitives = 0;
    uint32_t stream0Frequency = 1;
    // Raw pointers kept only for comparing identity; the draw owns nothing and keeps nothing
    // alive. Slots not set during the recording hold what was bound at StartRecord.
    std::array<const void*, 4> targets{};
    // Holds an entry for every name in kVariantTextures; null means the unit was set to null or
    // not set since StartRecord.
    std::map<std::string, const void*> textures;
    // Holds only the registers whose content is known at the draw; a missing name means unknown,
    // not zero.
    std::map<std::string, std::array<float, 4>> values;
    std::array<uint32_t, platform::kRenderStateCount> states{};

    // Indexes without a range check, so the state must be below kRenderStateCount.
    uint32_t State(platform::D3DRENDERSTATETYPE state) const { return states[state]; }
    // An unknown value comes back as four NaNs. NaN compares unequal to everything, itself
    // included, so an equality check on a value that was not uploaded fails instead of matching a
    // default zero.
    std::array<float, 4> Value(const std::string& name) const
    {
        const auto found = values.find(name);
        return found != values.end() ? found->second : std::array<float, 4>{NAN, NAN, NAN, NAN};
    }
};

// Fixture base for tests that inspect draws; device, shaders and D3D() come from RenderCoreTest.
class VariantPassTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // The files have to exist before ReloadShaders runs, and the shader folder and device used
        // here come from the base SetUp, hence this order.
        DeclareVariantTechniques();
        // A bit mask indexed by group number: bits 3 and 12 give 8 + 4096 = 4104. Group 2 is
        // declared too but is not among the extra groups.
        CDevice::SetExtraLoadedGroups((1u << 3) | (1u << 12));
        device->ReloadShaders();
    }
    void TearDown() override
    {
        // The setting belongs to the class, not to this device, so it is cleared here to keep it
        // from reaching tests that run later in the same process.
        CDevice::SetExtraLoadedGroups(0);
        RenderCoreTest::TearDown();
    }

    // Cuts the group's file name at its first dot, giving the base name shared by the descriptor
    // and the program folder. Each character is narrowed to one byte, so the name must be ASCII.
    static std::string GroupStem(int32_t group)
    {
        std::string stem;
        for (const char16_t* c = CDevice::GetGroupFileName(group); *c && *c != u'.'; ++c)
            stem.push_back(static_cast<char>(*c));
        return stem;
    }

    // Builds one parameter list and gives it to every pass of every technique. A name therefore
    // has the same register or unit everywhere, which is what lets Replay name registers without
    // looking at the technique.
    void DeclareVariantTechniques()
    {
        A2Array<SShaderParameterDesc> parameters;
        int32_t unit = 0;
        for (const char* name : kVariantTextures)
        {
            SShaderParameterDesc desc;
            desc.Name = Wide(name);
            desc.Stage = 2;
            desc.Kind = 4;
            desc.TextureUnit = unit++;
            parameters.Add(desc);
        }
        int32_t reg = 0;
        for (const char* name : kVariantValues)
        {
            SShaderParameterDesc desc;
            desc.Name = Wide(name);
            desc.Stage = 2;
            desc.Kind = 2;
            // Four components even for scalar names, so that no two names share a register.
            desc.Components = 4;
            desc.Register = reg++;
            parameters.Add(desc);
        }
        SShaderParameterDesc sh;
        sh.Name = u"g_vSHCoeffs";
        sh.Stage = 2;
        sh.Kind = 2;
        sh.Components = 4;
        // Seven array elements of four floats, one register each.
        sh.ArraySize = 7;
        sh.Register = kVariantSHRegister;
        parameters.Add(sh);
        reg = kVariantMatrixRegister;
        for (const char* name : kVariantMatrices)
        {
            SShaderParameterDesc desc;
            desc.Name = Wide(name);
            desc.Stage = 2;
            desc.Kind = 2;
            desc.Components = 16;
            desc.Register = reg;
            // Sixteen components fill four registers, so each further matrix would start four
            // later.
            reg += 4;
            parameters.Add(desc);
        }
        for (int32_t group : {2, 3, 12})
        {
            const std::string stem = GroupStem(group);
            C2QZSDDataIO descriptor(shaders.ShaderRoot() + Wide(stem.c_str()) + u".QZSD", false);
            for (const SVariantTechnique& technique : VariantTechniques())
            {
                if (technique.group != group)
                    continue;
                // Replay looks techniques up by the same hash of the same name; the two must stay
                // alike.
                const uint32_t key = HashNameA(technique.name);
                descriptor.AddTechnique(Wide(technique.name), key);
                const std::string program = std::string(technique.name) + "PS";
                // The file content is the technique's own name, so the programs differ in their
                // bytes from one technique to the next.
                shaders.Folder().WriteFile("CgShaders/DX9/" + stem + "/" + program + ".bin", technique.name);
                descriptor.AddPass(key, technique.pass, u"", Wide(program.c_str()) + u".ps9", parameters);
            }
        }
    }

    // Forgets the calls so far; the replay starts from the device's render states of now.
    void StartRecord()
    {
        // The record holds only changes, so states set earlier and left alone during the recording
        // have to be read now. Targets are captured likewise; the pixel shader, textures,
        // constants and stream frequency are not.
        for (uint32_t i = 0; i < platform::kRenderStateCount; ++i)
            m_startStates[i] = D3D()->GetRenderState(static_cast<platform::D3DRENDERSTATETYPE>(i));
        for (uint32_t i = 0; i < 4; ++i)
            m_startTargets[i] = D3D()->RenderTarget(i);
        D3D()->ClearCallRecord();
    }

    // Reads the device's states at the time of the call, independent of the recording, so two
    // results can be compared to see what a piece of rendering left changed.
    std::array<uint32_t, platform::kRenderStateCount> RenderStates() const
    {
        std::array<uint32_t, platform::kRenderStateCount> states{};
        for (uint32_t i = 0; i < platform::kRenderStateCount; ++i)
            states[i] = D3D()->GetRenderState(static_cast<platform::D3DRENDERSTATETYPE>(i));
        return states;
    }

    // Every draw since StartRecord (values and textures set before it are not known).
    std::vector<SVariantDraw> Replay() const
    {
        // Inverts technique to shader: each variant with a pixel shader points to its technique's
        // name. Techniques the device does not find are left out, and draws with their shaders
        // would be named "".
        std::map<const void*, std::string> byShader;
        for (const SVariantTechnique& technique : VariantTechniques())
            if (const CDevice::STechnique* found = device->FindTechnique(technique.group, HashNameA(technique.name)))
                for (const auto& variant : found->m_variants)
                    if (variant.m_pixelShader.Get() != nullptr)
                        byShader[variant.m_pixelShader.Get()] = technique.name;
        std::vector<SVariantDraw> draws;
        // Running device state, updated by each call and copied whole at each draw.
        SVariantDraw state;
        state.states = m_startStates;
        state.targets = m_startTargets;
        std::map<uint32_t, const void*> units;
        std::map<uint32_t, std::array<float, 4>> registers;
        // Stays null until a shader is set after StartRecord. Null is not in byShader, so draws
        // before that get the technique "".
        const void* pixelShader = nullptr;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            switch (record.call)
            {
            case platform::D3DCall::SetPixelShader:
                pixelShader = record.object;
                break;
            case platform::D3DCall::SetRenderTarget:
                // Only four targets are tracked; a higher index would write past the array.
                if (record.a < 4)
                    state.targets[record.a] = record.object;
                break;
            case platform::D3DCall::SetRenderState:
                if (record.a < platform::kRenderStateCount)
                    state.states[record.a] = record.b;
                break;
            case platform::D3DCall::SetStreamSourceFreq:
                // Only stream 0 is followed. Without such a call the frequency reads 1, the
                // member's default, whatever was set before StartRecord.
                if (record.a == 0)
                    state.stream0Frequency = record.b;
                break;
            case platform::D3DCall::SetTexture:
                units[record.a] = record.object;
                break;
            case platform::D3DCall::SetPixelShaderConstantF:
                // The record keeps the first register of an upload; the others become unknown.
                registers[record.a] = {record.values[0], record.values[1], record.values[2], record.values[3]};
                // Example: an upload of 4 registers at 43 stores 43 and erases 44 to 46, so the
                // draw has g_matWorld[0] but not rows 1 to 3. Without the erase, rows from an
                // earlier upload would be reported as current.
                for (uint32_t k = 1; k < record.b; ++k)
                    registers.erase(record.a + k);
                break;
            case platform::D3DCall::DrawPrimitive:
            case platform::D3DCall::DrawIndexedPrimitive: {
                // Textures and constants carry over between draws and shader changes, so a value
                // listed here may have been uploaded for an earlier draw.
                SVariantDraw draw = state;
                draw.call = record.call;
                draw.primitiveType = record.a;
                draw.start = record.b;
                draw.primitives = record.c;
                const auto found = byShader.find(pixelShader);
                draw.technique = found != byShader.end() ? found->second : "";
                uint32_t unit = 0;
                // Walks the names in table order while counting units, the mirror of the
                // declaration. Units past the table are tracked but not reported.
                for (const char* name : kVariantTextures)
                {
                    const auto bound = units.find(unit++);
                    draw.textures[name] = bound != units.end() ? bound->second : nullptr;
                }
                uint32_t reg = 0;
                for (const char* name : kVariantValues)
                {
                    const auto set = registers.find(reg++);
                    if (set != registers.end())
                        draw.values[name] = set->second;
                }
                // Jumps over the coefficient registers, 36 to 42, to the first matrix row at 43.
                reg = kVariantMatrixRegister;
                for (const char* name : kVariantMatrices)
                    for (int32_t row = 0; row < 4; ++row, ++reg)
                    {
                        const auto set = registers.find(reg);
                        if (set != registers.end())
                            draw.values[std::string(name) + "[" + std::to_string(row) + "]"] = set->second;
                    }
                draws.push_back(draw);
                break;
            }
            // Other calls neither change the tracked state nor add a draw.
            default:
                break;
            }
        }
        return draws;
    }
    // Names in draw order, with "" kept for unlisted techniques, so the result has one entry per
    // draw and can be compared with an expected sequence.
    static std::vector<std::string> Techniques(const std::vector<SVariantDraw>& draws)
    {
        std::vector<std::string> names;
        for (const SVariantDraw& draw : draws)
            names.push_back(draw.technique);
        return names;
    }
    // Pointer to compare with an entry of targets; a null texture gives null, which matches an
    // empty slot.
    static const void* View(CGFXTexture2D* texture) { return texture ? texture->GetRenderTargetView() : nullptr; }
    // Counterpart for the textures map: the shader resource view instead of the render target
    // view.
    static const void* Resource(CGFXTexture2D* texture)
    {
        return texture ? static_cast<const void*>(texture->GetShaderResourceView()) : nullptr;
    }
    // Widens character by character without decoding, so it is right only for ASCII, which the
    // names in the tables are.
    static C2String Wide(const char* narrow)
    {
        C2String wide;
        for (; *narrow; ++narrow)
            wide.AppendChar(static_cast<char16_t>(*narrow));
        return wide;
    }

    // Filled by StartRecord and used as Replay's starting point; all zero if StartRecord has not
    // run.
    std::array<uint32_t, platform::kRenderStateCount> m_startStates{};
    std::array<const void*, 4> m_startTargets{};
};
