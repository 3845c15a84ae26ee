// The device on the OpenGL back-end: the project's shaders compile, and a pass
// selected with its parameters draws what they say.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "tests/render/device/ShaderTestData.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace
{
class CDeviceGLTest : public GLDeviceFixture
{
protected:
    CDeviceGLTest() : GLDeviceFixture(C2Size(8, 4)) {}
};
} // namespace

TEST_F(CDeviceGLTest, TheFlatTechniqueFillsTheTargetWithItsColour)
{
    // The flat technique compiled in every loaded group (made when first applied).
    for (int32_t group = 0; group < CDevice::kGroupCount; ++group)
    {
        if (!CDevice::IsGroupLoaded(group))
            continue;
        EXPECT_EQ(device->ApplyShaderPass(group, HashNameA("Flat"), VITX_P2_T1, false), D3D_OK) << group;
        const CDevice::STechnique* flat = device->FindTechnique(group, HashNameA("Flat"));
        ASSERT_NE(flat, nullptr) << group;
        EXPECT_TRUE(flat->m_variants[VITX_P2_T1].m_vertexShader) << group;
        EXPECT_TRUE(flat->m_variants[VITX_P2_T1].m_pixelShader) << group;
    }
    EXPECT_EQ(device->ApplyShaderPass(1, HashNameA("LoadingScreenProgress"), VITX_P2_T1, false), D3D_OK);
    const CDevice::STechnique* loading = device->FindTechnique(1, HashNameA("LoadingScreenProgress"));
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->m_variants[VITX_P2_T1].m_vertexShader);
    EXPECT_TRUE(loading->m_variants[VITX_P2_T1].m_pixelShader);

    const float quad[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    SGFXBufferDesc desc;
    desc.ByteWidth = sizeof quad;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, quad, D3DFMT_VERTEXDATA, 16, &buffer), D3D_OK);
    std::unique_ptr<CGFXBuffer> owned(buffer);
    CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(buffer);
    const uint32_t stride = 16;

    CDevice::SetVector4(device->GetShaderParam("g_vDiffuseColor"), D3DXVECTOR4(1, 0, 0, 1));
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 1, 1, 1.0f, 0);
    device->SetStreamSources(0, 1, &stream, &stride, nullptr);
    device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
    ASSERT_EQ(device->ApplyShaderPass(0, HashNameA("Flat"), VITX_P2_T1, true), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(4), D3D_OK);
    device->EndScene();

    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(device->ReadPixels(device->GetD3D()->BackBuffer(), pixels, width, height));
    ASSERT_EQ(pixels.size(), 8u * 4u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        EXPECT_EQ(pixels[i + 2], 255) << "pixel " << i / 4; // red
        EXPECT_EQ(pixels[i + 0], 0) << "pixel " << i / 4;   // no blue of the clear
    }
}
