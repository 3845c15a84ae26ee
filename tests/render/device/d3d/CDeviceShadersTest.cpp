/*
 * Follows shader parameters from a write on the CPU side, through the bindings of a pass, to the
 * constant, texture and sampler calls on the device. The first tests build parameters and bindings
 * by hand; the later ones use the loaded techniques, the cached handles and descriptors rewritten
 * for the test. A parameter remembers which stages have received its value: a write forgets them,
 * and an apply with true skips a stage that is up to date. Rewritten descriptors take effect only
 * after a reload.
 */
#include "render/device/d3d/CDevice.h"

#include "foundation/HashName.h"
#include "platform/FatalMessage.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace
{
using Param = CDevice::CShaderParam;
using Binding = CDevice::CShaderPassParam;

// RecordFatal has no argument for a test object, so the last message is kept here, as copies that
// do not depend on the caller's strings.
std::u16string g_caption, g_text;

void RecordFatal(const char16_t* caption, const char16_t* text, int)
{
    g_caption = caption;
    g_text = text;
}

SShaderParameterDesc Describe(const char16_t* name, int32_t stage, int32_t kind, uint8_t components, int32_t reg,
                              int32_t unit = -1)
{
    SShaderParameterDesc desc;
    desc.Name = name;
    desc.Stage = stage;
    desc.Kind = kind;
    desc.Components = components;
    desc.Register = reg;
    desc.TextureUnit = unit;
    return desc;
}

class CDeviceShadersTest : public DeviceTest
{
protected:
    // The uploads of the calls recorded since `from`: {vertex?, start, registers}.
    struct SUpload
    {
        bool vertex;
        uint32_t start, count;
        // Lets whole upload lists be compared and searched for one entry.
        bool operator==(const SUpload&) const = default;
    };
    std::vector<SUpload> Uploads() const
    {
        // Keeps the uploads in call order, so a comparison also checks which stage went first. In
        // the record, a is the first register and b the number of registers.
        std::vector<SUpload> uploads;
        for (const D3DCallRecord& call : D3D()->GetCallRecord())
            if (call.call == D3DCall::SetVertexShaderConstantF || call.call == D3DCall::SetPixelShaderConstantF)
                uploads.push_back({call.call == D3DCall::SetVertexShaderConstantF, call.a, call.b});
        return uploads;
    }
    // The sampler 255 means none. The binding keeps a bare pointer, so the parameter must outlive
    // it.
    static Binding Bind(Param* param, int32_t stage, uint16_t reg, uint8_t sampler = 255)
    {
        Binding binding;
        binding.m_pParam = param;
        binding.m_nStage = stage;
        binding.m_nRegister = reg;
        binding.m_nSampler = sampler;
        return binding;
    }
};
} // namespace

TEST_F(CDeviceShadersTest, SettersWriteWithinTheCapacityAndUploadWholeRegisters)
{
    Param single(u"f", CDevice::PARAM_FLOAT, 1), array(u"a", CDevice::PARAM_FLOAT, 16),
        matrices(u"m", CDevice::PARAM_FLOAT, 32);
    // One float still takes a whole register of 16 bytes, since constants are uploaded in groups
    // of four floats.
    EXPECT_EQ(single.GetCapacity(), 16u);
    for (uint8_t byte : single.m_buffer)
        EXPECT_EQ(byte, 0); // zeroed, though uploaded before any write
    CDevice::SetFloat(&single, 2.0f);
    EXPECT_EQ(single.m_nUploadSize, 16u);
    const float six[6] = {1, 2, 3, 4, 5, 6};
    CDevice::SetStageFloatArray(2, &array, six, 6);
    // The size is counted in bytes as written, 6 x 4 = 24, and is not rounded up to a register.
    EXPECT_EQ(array.m_nUploadSize, 24u);
    D3DXMATRIX three[3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 16; ++k)
            three[i].m[k / 4][k % 4] = static_cast<float>(i + 1);
    CDevice::SetMatrixArray(&matrices, three, 3);
    // Three matrices need 192 bytes, but 32 floats hold 128, so the third is left out. Offset 124
    // is the last float of the second.
    EXPECT_EQ(matrices.m_nUploadSize, 128u);
    float last = 0.0f;
    std::memcpy(&last, matrices.m_buffer.data() + 124, 4);
    EXPECT_EQ(last, 2.0f); // two matrices fit
    CDevice::SetFloat(nullptr, 1.0f);     // nothing

    D3D()->ClearCallRecord();
    Bind(&single, 0, 4).Apply(true);
    Bind(&array, 2, 8).Apply(true);
    Bind(&matrices, 0, 10).Apply(true);
    // The size in bytes divided by 16 gives the registers: 16 gives one, 24 gives one with the
    // last two floats not sent, and 128 gives eight.
    EXPECT_EQ(Uploads(), (std::vector<SUpload>{{true, 4, 1}, {false, 8, 1}, {true, 10, 8}}));
}

TEST_F(CDeviceShadersTest, AParameterGoesToEachStageOnceAfterEveryWrite)
{
    Param color(u"c", CDevice::PARAM_FLOAT, 4);
    const Binding vertex = Bind(&color, 0, 1), pixel = Bind(&color, 2, 3);
    CDevice::SetVector4(&color, D3DXVECTOR4(1, 2, 3, 4));
    D3D()->ClearCallRecord();
    vertex.Apply(true);
    vertex.Apply(true);
    pixel.Apply(true);
    pixel.Apply(true);
    // Each stage is tracked by itself: the vertex upload does not spare the pixel stage its own,
    // but the second apply of each sends nothing.
    EXPECT_EQ(Uploads(), (std::vector<SUpload>{{true, 1, 1}, {false, 3, 1}}));
    // A full upload (a pass change) goes out whatever the mask says and counts as the stage's upload: the
    // cached applies after it send nothing more.
    vertex.Apply(false);
    EXPECT_EQ(Uploads().size(), 3u);
    vertex.Apply(true);
    pixel.Apply(true);
    EXPECT_EQ(Uploads().size(), 3u);
    CDevice::SetVector4(&color, D3DXVECTOR4(5, 6, 7, 8));
    // A write clears the mask, which makes the value due again in both stages.
    EXPECT_EQ(color.m_nUploadMask, 0);
    pixel.Apply(false);
    vertex.Apply(true);
    pixel.Apply(true);
    EXPECT_EQ(Uploads().size(), 5u); // the full pixel upload, then the vertex stage once
}

TEST_F(CDeviceShadersTest, TextureBindingsUseTheirSamplerAndOnlyTheStatesGiven)
{
    Param texture(u"t", CDevice::PARAM_TEXTURE, 0);
    SGFXTextureDesc desc;
    desc.Width = desc.Height = 4;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    CGFXTexture2D* picture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &picture), D3D_OK);
    std::unique_ptr<CGFXTexture2D> owned(picture);
    CDevice::SetTexture(&texture, picture);
    CDevice::SetTexture(&texture, nullptr); // a null resource changes nothing
    EXPECT_EQ(texture.m_texture.Get(), picture->GetTexture());

    D3D()->ClearCallRecord();
    // Pixel samplers run from 0 to 15, so 16 is the first one past the end and 255 means no
    // sampler; neither may reach SetTexture.
    for (uint8_t sampler : {uint8_t{16}, uint8_t{255}})
        Bind(&texture, 2, 0, sampler).Apply(false);
    EXPECT_EQ(Count(D3DCall::SetTexture), 0u);

    // Only the border colour is set; the other fields keep their defaults, which count as not
    // given. That is why a single state call is expected.
    SShaderSamplerDesc notGiven;
    notGiven.BorderColor = 0x11223344;
    Binding bound = Bind(&texture, 2, 0, 5);
    bound.m_pSampler = &notGiven;
    bound.Apply(false);
    EXPECT_EQ(D3D()->GetTexture(5), picture->GetTexture());
    ASSERT_EQ(Count(D3DCall::SetSamplerState), 1u);
    EXPECT_EQ(D3D()->GetSamplerState(5, D3DSAMP_BORDERCOLOR), 0x11223344u);

    SShaderSamplerDesc given;
    given.AddressU = 3;
    given.MinFilter = 2;
    given.MipMapLodBias = -0.5f;
    bound.m_pSampler = &given;
    // Vertex stage samplers have their own range in Direct3D 9, so sampler 1 must land on
    // D3DVERTEXTEXTURESAMPLER0 + 1 and not on pixel sampler 1.
    bound.m_nStage = 0;
    bound.m_nSampler = 1;
    bound.Apply(false);
    EXPECT_EQ(D3D()->GetTexture(D3DVERTEXTEXTURESAMPLER0 + 1), picture->GetTexture());
    // Descriptor values are translated, not passed on: address 3 becomes BORDER and filter 2
    // becomes ANISOTROPIC, whereas Direct3D 9 itself numbers CLAMP as 3 and LINEAR as 2.
    EXPECT_EQ(D3D()->GetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 1, D3DSAMP_ADDRESSU), D3DTADDRESS_BORDER);
    EXPECT_EQ(D3D()->GetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 1, D3DSAMP_MINFILTER), D3DTEXF_ANISOTROPIC);
}

// A binding applied again sets only the sampler states the device no longer
// holds: one changed in between comes back, the others are not set again.
TEST_F(CDeviceShadersTest, ATextureBindingSetsOnlySamplerStatesThatDiffer)
{
    Param texture(u"t", CDevice::PARAM_TEXTURE, 0);
    SGFXTextureDesc desc;
    desc.Width = desc.Height = 4;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    CGFXTexture2D* picture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &picture), D3D_OK);
    std::unique_ptr<CGFXTexture2D> owned(picture);
    CDevice::SetTexture(&texture, picture);
    SShaderSamplerDesc given;
    given.AddressU = 3;
    given.MinFilter = 2;
    given.BorderColor = 0x11223344;
    Binding bound = Bind(&texture, 2, 0, 3);
    bound.m_pSampler = &given;

    D3D()->ClearCallRecord();
    bound.Apply(false);
    const uint64_t first = Count(D3DCall::SetSamplerState);
    // At least the three given states must be sent; the exact number is left open.
    EXPECT_GE(first, 3u);
    D3D()->ClearCallRecord();
    bound.Apply(false);
    EXPECT_EQ(Count(D3DCall::SetSamplerState), 0u);
    // Only sampler states are compared with the device; the texture is set again on every full
    // apply.
    EXPECT_EQ(Count(D3DCall::SetTexture), 1u);

    // Changes the state on the device directly, without the binding's knowledge, so the next apply
    // can notice it only by looking at what the device holds.
    D3D()->SetSamplerState(3, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    D3D()->ClearCallRecord();
    bound.Apply(false);
    EXPECT_EQ(Count(D3DCall::SetSamplerState), 1u);
    EXPECT_EQ(D3D()->GetSamplerState(3, D3DSAMP_MINFILTER), D3DTEXF_ANISOTROPIC);
    EXPECT_EQ(D3D()->GetSamplerState(3, D3DSAMP_ADDRESSU), D3DTADDRESS_BORDER);
    EXPECT_EQ(D3D()->GetSamplerState(3, D3DSAMP_BORDERCOLOR), 0x11223344u);
}

TEST_F(CDeviceShadersTest, APassIsBoundOnceWhileTheCacheHoldsIt)
{
    const uint32_t flat = HashNameA("Flat");
    D3D()->ClearCallRecord();
    EXPECT_EQ(device->ApplyShaderPass(0, flat, VITX_P2_T1, true), D3D_OK);
    // The same pass with the cache allowed binds no shader again; passing false below binds it
    // even though it is current.
    EXPECT_EQ(device->ApplyShaderPass(0, flat, VITX_P2_T1, true), D3D_OK);
    EXPECT_EQ(Count(D3DCall::SetVertexShader), 1u);
    EXPECT_EQ(device->ApplyShaderPass(0, flat, VITX_P2_T1, false), D3D_OK);
    EXPECT_EQ(Count(D3DCall::SetVertexShader), 2u);
    // After the full binding the cached pass uploads nothing that was not written since.
    const size_t constants = Count(D3DCall::SetVertexShaderConstantF) + Count(D3DCall::SetPixelShaderConstantF);
    EXPECT_GT(constants, 0u);
    EXPECT_EQ(device->ApplyShaderPass(0, flat, VITX_P2_T1, true), D3D_OK);
    EXPECT_EQ(Count(D3DCall::SetVertexShaderConstantF) + Count(D3DCall::SetPixelShaderConstantF), constants);
    EXPECT_EQ(device->ApplyShaderPass(3, flat, VITX_P2_T1, true), E_FAIL); // a group that is not loaded
    EXPECT_EQ(device->ApplyShaderPass(0, flat, VITX_P3, true), E_FAIL);   // no variant of that type
    EXPECT_EQ(device->ApplyShaderPass(0, HashNameA("None"), VITX_P2_T1, true), E_FAIL);
    // The three failed calls must not have touched the bound shader, so the count is still that of
    // the two real bindings.
    EXPECT_EQ(Count(D3DCall::SetVertexShader), 2u);

    // Between a selection and a draw, a write reaches the GPU through the commit of the draw.
    CDevice::CShaderParam* color = device->GetShaderParam("g_vDiffuseColor");
    ASSERT_NE(color, nullptr);
    CDevice::SetVector4(color, D3DXVECTOR4(1, 1, 1, 1));
    // Cleared after the write, so the record shows only what the commit sends. The pass is not
    // applied again in between.
    D3D()->ClearCallRecord();
    device->CommitAndDrawIndexed(0, 0, 0, 0, 0, true);
    // The colour in pixel register 0; the alpha reference after it, in register 1, goes with the draw too.
    const std::vector<SUpload> uploads = Uploads();
    EXPECT_NE(std::find(uploads.begin(), uploads.end(), SUpload{false, 0, 1}), uploads.end());
    // This pass reads the colour in the pixel stage alone, so a vertex upload here would mean that
    // constants were sent without a write.
    for (const SUpload& upload : uploads)
        EXPECT_FALSE(upload.vertex);
}

TEST_F(CDeviceShadersTest, CachedHandlesResolveOnceAndAgainAfterAReload)
{
    static CShaderParamHandle color("g_vDiffuseColor");
    static CShaderParamHandle unknown("g_nowhere");
    // The lookup count runs on across tests, so only the difference from this point counts.
    const uint64_t lookups = CDevice::GetParamLookupCount();
    CDevice::CShaderParam* first = color.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(unknown.Get(), nullptr);
    EXPECT_EQ(unknown.Get(), nullptr);
    color.Get();
    // One lookup for each name. The failed one is remembered as well, so asking again for the
    // unknown name costs nothing.
    EXPECT_EQ(CDevice::GetParamLookupCount(), lookups + 2);
    device->ReloadShaders();
    // A reload replaces the parameters, so the handle must drop its pointer and look the name up
    // at the next Get.
    EXPECT_FALSE(color.IsResolved());
    EXPECT_EQ(color.Get(), device->GetShaderParam("g_vDiffuseColor"));
    EXPECT_TRUE(color.IsResolved());
}

TEST_F(CDeviceShadersTest, AnUnloadLeavesNoCachedHandlePointingAtAFreedParameter)
{
    static CShaderParamHandle color("g_vDiffuseColor");
    ASSERT_NE(color.Get(), nullptr);
    device->UnloadShaders();
    EXPECT_FALSE(color.IsResolved());
    // A set between the unload and the next load reaches nothing (it wrote into freed memory).
    CDevice::SetVector4(color, D3DXVECTOR4(1, 2, 3, 4));
    // With no shaders loaded the name finds nothing. This null must not be kept past the load
    // below, or the handle would stay empty.
    EXPECT_EQ(color.Get(), nullptr);
    device->LoadShaders();
    EXPECT_EQ(color.Get(), device->GetShaderParam("g_vDiffuseColor"));
    // The equality above would also hold if both sides were null, so a real parameter is asked for
    // too.
    EXPECT_NE(color.Get(), nullptr);
}

TEST_F(CDeviceShadersTest, SamplersBindTheTextureTheirStateReads)
{
    // s_Slot0Linear of the loading technique reads g_tSlot0 (from "Globals.QZSD").
    const CDevice::STechnique* technique = device->FindTechnique(1, HashNameA("LoadingScreenBG"));
    ASSERT_NE(technique, nullptr);
    const CDevice::SShaderVariant& variant = technique->m_variants[VITX_P2_T1];
    const Binding* slot = nullptr;
    // The binding is listed under the sampler's name, while its parameter is the texture that the
    // sampler's state names.
    for (const Binding& binding : variant.m_bindings)
        if (binding.m_nNameHash == HashNameA("s_Slot0Linear"))
            slot = &binding;
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->m_pParam, device->GetShaderParam("g_tSlot0"));
    ASSERT_NE(slot->m_pSampler, nullptr);
    EXPECT_EQ(slot->m_pSampler->Texture, C2String(u"g_tSlot0"));
    // The bindings are ordered by name hash; equal neighbours are allowed.
    for (int32_t i = 1; i < variant.m_bindings.GetCount(); ++i)
        EXPECT_LE(variant.m_bindings[i - 1].m_nNameHash, variant.m_bindings[i].m_nNameHash);
}

TEST_F(CDeviceShadersTest, DescriptorsFromOutsideCannotReachPastTheRegisters)
{
    {
        C2QZSDDataIO descriptor(shaders.ShaderRoot() + u"Static.QZSD", false);
        const uint32_t key = HashNameA("Probe");
        descriptor.AddTechnique(u"Probe", key);
        A2Array<SShaderParameterDesc> parameters;
        parameters.Add(Describe(u"g_mFits", 0, 2, 16, 252));     // 4 registers: 252..255
        parameters.Add(Describe(u"g_mPast", 0, 2, 16, 253));     // would reach 256
        parameters.Add(Describe(u"g_vPixelPast", 2, 2, 4, 224)); // the pixel stage has 224
        // Stage 1 is neither the vertex stage (0) nor the pixel stage (2), so this parameter gets
        // no binding.
        parameters.Add(Describe(u"g_vGeometry", 1, 2, 4, 0));
        descriptor.AddPass(key, VITX_P2_T1, u"missing.vs9", u"missing.ps9", parameters);
        // The same pass once more under type 60; the reload must get through it and leave the pass
        // above as it was.
        descriptor.AddPass(key, 60, u"", u"", parameters);
    }
    device->ReloadShaders();
    const CDevice::STechnique* technique = device->FindTechnique(0, HashNameA("Probe"));
    ASSERT_NE(technique, nullptr);
    const CDevice::SShaderVariant& variant = technique->m_variants[VITX_P2_T1];
    // Of the four parameters only g_mFits remains: two run past their stage's registers and one
    // belongs to another stage.
    ASSERT_EQ(variant.m_bindings.GetCount(), 1);
    EXPECT_EQ(variant.m_bindings[0].m_nRegister, 252);
    EXPECT_FALSE(variant.m_vertexShader); // no compiled file: no shader, no fallback
    // A pass whose shaders are missing can still be selected without an error.
    EXPECT_EQ(device->ApplyShaderPass(0, HashNameA("Probe"), VITX_P2_T1, true), D3D_OK);
}

TEST_F(CDeviceShadersTest, AGroupWithoutTechniquesIsFatalAndNamesItsDescriptor)
{
    {
        // Opening the descriptor and closing it untouched leaves a file without techniques,
        // written before the reload reads it.
        C2QZSDDataIO empty(shaders.ShaderRoot() + u"Shadow.QZSD", false);
    }
    const FatalSink before = SetFatalSink(&RecordFatal);
    device->ReloadShaders();
    // The earlier sink is put back before the checks, so that later tests do not report into these
    // strings.
    SetFatalSink(before);
    EXPECT_EQ(g_text, u"Shader loading error");
    // The caption must name both the descriptor and its folder, so that the message tells which
    // file to look at.
    EXPECT_NE(g_caption.find(u"Shadow.QZSD"), std::u16string::npos);
    EXPECT_NE(g_caption.find(u"CgShaders"), std::u16string::npos);
}
