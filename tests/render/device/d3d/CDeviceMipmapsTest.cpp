/*
 * Runs the device's mipmap generation and reconstructs from the recorded Direct3D calls which
 * technique made each draw and which level it wrote. Draws matches the bound pixel shader against
 * the post-process techniques, and Vector reads a parameter's last value. The call record has to
 * be cleared after the textures are made and just before generation, so that it holds that work
 * alone. The second test covers the caller's render targets and a group that lacks the techniques.
 */
#include "foundation/HashName.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using platform::D3DCall;

class CDeviceMipmapsTest : public DeviceTest
{
protected:
    // Zero levels asks for the full chain down to 1 x 1. The caller owns the result, which holds
    // null if the creation failed.
    std::unique_ptr<CGFXTexture2D> MakeTexture(uint32_t size, uint32_t levels, bool target)
    {
        SGFXTextureDesc desc;
        desc.Width = desc.Height = size;
        desc.MipLevels = levels;
        desc.Format = platform::D3DFMT_A32B32G32R32F;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE | (target ? GFXBIND_RENDER_TARGET : 0u);
        CGFXTexture2D* texture = nullptr;
        EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), platform::D3D_OK);
        return std::unique_ptr<CGFXTexture2D>(texture);
    }
    // The technique of each draw since the record was cleared, by the pixel shader it used.
    std::vector<std::string> Draws() const
    {
        // Walks the record in order and remembers the last pixel shader set, so a draw that reuses
        // the shader of the draw before it is still named. A draw with another shader counts as
        // "?". A shader set before the record was cleared is not seen.
        std::vector<std::string> draws;
        const void* pixelShader = nullptr;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            if (record.call == D3DCall::SetPixelShader)
                pixelShader = record.object;
            if (record.call != D3DCall::DrawPrimitive)
                continue;
            std::string name = "?";
            for (const char* technique : {"MIP_Copy", "MIP_GenMipLevelWrap"})
            {
                const CDevice::STechnique* found = device->FindTechnique(2, HashNameA(technique));
                if (found && found->m_variants[0].m_pixelShader.Get() == pixelShader)
                    name = technique;
            }
            draws.push_back(name);
        }
        return draws;
    }
    std::vector<float> Vector(const char* name) const
    {
        // The -1 filling remains when the parameter is missing or shorter than four floats, so
        // that case cannot pass for a real value.
        std::vector<float> value(4, -1.0f);
        CDevice::CShaderParam* param = device->GetShaderParam(name);
        if (param && param->m_buffer.size() >= 16)
            std::memcpy(value.data(), param->m_buffer.data(), 16);
        return value;
    }
};
} // namespace

TEST_F(CDeviceMipmapsTest, CopiesLevelZeroThenDrawsEveryLevelFromTheOneAbove)
{
    // Without the technique the generation succeeds but draws nothing, so its presence is checked
    // first.
    ASSERT_NE(device->FindTechnique(2, HashNameA("MIP_Copy")), nullptr);
    struct Case
    {
        uint32_t size, levels;
        size_t draws;
        std::vector<float> lastRecip;
    };
    // A 256 texture has nine levels, 256 down to 1, and needs nine draws. The last reciprocal
    // belongs to the level being written: 1/1 for the full chain, 1/256 when the copy is the only
    // draw.
    const Case cases[] = {{256, 0, 9, {1.0f, 1.0f, 0.0f, 0.0f}}, {256, 1, 1, {1.0f / 256, 1.0f / 256, 0.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        auto source = MakeTexture(c.size, 1, false);
        auto destination = MakeTexture(c.size, c.levels, true);
        ASSERT_EQ(destination->GetTexture()->GetLevelCount(), c.levels ? c.levels : 9u);
        D3D()->ClearCallRecord();
        EXPECT_EQ(device->GenerateMipmaps(source.get(), destination.get()), platform::D3D_OK);
        const std::vector<std::string> draws = Draws();
        ASSERT_EQ(draws.size(), c.draws);
        EXPECT_EQ(draws[0], "MIP_Copy");
        for (size_t i = 1; i < draws.size(); ++i)
            EXPECT_EQ(draws[i], "MIP_GenMipLevelWrap") << i;
        EXPECT_EQ(Vector("g_vMipResRecip"), c.lastRecip) << c.levels;
        // Each draw writes the destination's next level, in order.
        std::vector<uint32_t> widths;
        // Slot 0 with a surface is the level being drawn to; other slots and unbinding calls are
        // passed over.
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == D3DCall::SetRenderTarget && record.a == 0 && record.object)
                widths.push_back(static_cast<const platform::D3D9Surface*>(record.object)->GetWidth());
        // There may be more bindings than draws, for instance when the earlier target is put back,
        // so only the first ones are compared. Level 3, for example, must be 256 >> 3 = 32 wide.
        ASSERT_GE(widths.size(), c.draws);
        for (size_t i = 0; i < c.draws; ++i)
            EXPECT_EQ(widths[i], c.size >> i) << i;
    }
}

TEST_F(CDeviceMipmapsTest, TheTargetsBoundBeforeComeBackAndAMissingTechniqueDrawsNothing)
{
    std::unique_ptr<CGFXTexture2D> targets[4];
    CGFXTextureBase* bound[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        targets[i] = MakeTexture(32, 1, true);
        bound[i] = targets[i].get();
    }
    // All four slots are filled because a generation that restored only the first would lose the
    // other three.
    ASSERT_EQ(device->SetRenderTargets(4, bound, nullptr), platform::D3D_OK);
    auto source = MakeTexture(64, 1, false);
    auto destination = MakeTexture(64, 0, true);
    device->GenerateMipmaps(source.get(), destination.get());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(D3D()->RenderTarget(i), targets[i]->GetRenderTargetView()) << i;

    // Without the post-process group's techniques nothing is drawn with stray shaders.
    {
        // The descriptor is written when it leaves its scope, so the block must close before the
        // reload. It then holds only the technique "Other".
        C2QZSDDataIO other(shaders.ShaderRoot() + u"PostProcess.QZSD", false);
        other.AddTechnique(u"Other", HashNameA("Other"));
        other.AddPass(HashNameA("Other"), 0, u"", u"", A2Array<SShaderParameterDesc>());
    }
    device->ReloadShaders();
    ASSERT_EQ(device->FindTechnique(2, HashNameA("MIP_Copy")), nullptr);
    D3D()->ClearCallRecord();
    // Missing techniques are not reported as a failure, and the targets stay as the caller bound
    // them.
    EXPECT_EQ(device->GenerateMipmaps(source.get(), destination.get()), platform::D3D_OK);
    EXPECT_EQ(D3D()->CountCalls(D3DCall::DrawPrimitive), 0u);
    EXPECT_EQ(D3D()->RenderTarget(0), targets[0]->GetRenderTargetView());
}
