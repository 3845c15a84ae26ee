// The device on the OpenGL back-end: the project's shaders compile, and a pass
// selected with its parameters draws what they say.
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "tests/render/device/ShaderTestData.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
// An 8 x 4 target; the pixel counts in the tests below rest on this size.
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
        // A group that is not loaded is passed over and does not fail the test.
        if (!CDevice::IsGroupLoaded(group))
            continue;
        // Applying comes before the lookup, because the variant's shaders checked below are made
        // by it.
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

    // Four vertices of x, y, u, v, ordered as a strip: bottom left, bottom right, top left, top
    // right. They reach from -1 to 1 both ways and so cover the whole target; v is 0 at the top.
    const float quad[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    SGFXBufferDesc desc;
    desc.ByteWidth = sizeof quad;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, quad, D3DFMT_VERTEXDATA, 16, &buffer), D3D_OK);
    std::unique_ptr<CGFXBuffer> owned(buffer);
    // The cast relies on a buffer made with GFXBIND_VERTEX_BUFFER being a CGFXVertexBuffer. It is
    // the same object that owned deletes.
    CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(buffer);
    const uint32_t stride = 16;

    CDevice::SetVector4(device->GetShaderParam("g_vDiffuseColor"), D3DXVECTOR4(1, 0, 0, 1));
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Cleared to blue, so a pixel the quad misses shows blue 255 and red 0 and fails both checks
    // below.
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 1, 1, 1.0f, 0);
    device->SetStreamSources(0, 1, &stream, &stride, nullptr);
    device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
    ASSERT_EQ(device->ApplyShaderPass(0, HashNameA("Flat"), VITX_P2_T1, true), D3D_OK);
    // Four vertices make the two triangles of the strip.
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

// A cleared target read back through the capture record equals the record the clear colour gives on
// the CPU, byte for byte: a colour target of an odd width, the back buffer, and a float target as grey.
TEST_F(CDeviceGLTest, ACapturedClearedTargetEqualsItsCpuRecord)
{
    struct SCase
    {
        const char* what;
        uint32_t width, height; // 0: the back buffer
        D3DFORMAT format;
        float scale;
        uint8_t pixel[4]; // B, G, R, A
    };
    // Clear colour (0.8, 0.4, 0.2, 1): bytes 204, 102, 51, 255; a float target keeps red alone, 0.8 x 0.5.
    const SCase cases[] = {
        {"7 x 5 colour target", 7, 5, D3DFMT_A8R8G8B8, 1.0f, {51, 102, 204, 255}},
        {"back buffer", 0, 0, D3DFMT_A8R8G8B8, 1.0f, {51, 102, 204, 255}},
        {"3 x 3 float target, scale 0.5", 3, 3, D3DFMT_R32F, 0.5f, {102, 102, 102, 102}},
    };
    for (const SCase& c : cases)
    {
        std::unique_ptr<CGFXTexture2D> target;
        // With width 0 the target stays null, which stands for the back buffer in the capture call
        // too.
        if (c.width > 0)
        {
            SGFXTextureDesc desc;
            desc.Width = c.width;
            desc.Height = c.height;
            desc.Format = c.format;
            desc.BindFlags = GFXBIND_SHADER_RESOURCE | GFXBIND_RENDER_TARGET;
            CGFXTexture2D* made = nullptr;
            ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &made), D3D_OK) << c.what;
            target.reset(made);
        }
        CGFXTextureBase* targets[1] = {target.get()};
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        if (target)
            device->SetRenderTargets(1, targets, nullptr);
        // Colour only: the made targets are bound without a depth buffer.
        device->Clear(D3DCLEAR_TARGET, 0.8f, 0.4f, 0.2f, 1.0f, 1.0f, 0);
        device->EndScene();

        C2Archive archive;
        // The archive has to be in storing mode before the capture writes to it.
        archive.RewindForStore();
        device->CaptureRenderTarget(archive, target.get(), c.scale);
        uint8_t* data = nullptr;
        uint32_t size = 0;
        archive.GetBuffer(&data, &size);
        // Copied out, because data points into the archive's own buffer.
        const std::vector<uint8_t> record(data, data + size);

        // The back buffer case takes the fixture's size, 8 x 4.
        const int32_t width = c.width ? static_cast<int32_t>(c.width) : 8, height = c.width ? static_cast<int32_t>(c.height) : 4;
        // The record is a 12-byte header (width, height, byte count) followed by rows without
        // padding. For 7 x 5 that is 12 + 7 x 5 x 4 = 152 bytes, so an odd width would show
        // padding left in the rows.
        std::vector<uint8_t> expected(12);
        const int32_t header[3] = {width, height, width * height * 4};
        std::memcpy(expected.data(), header, 12);
        for (int32_t i = 0; i < width * height; ++i)
            expected.insert(expected.end(), c.pixel, c.pixel + 4);
        // The sizes are compared first, so the loop below cannot index past the expected bytes.
        ASSERT_EQ(record.size(), expected.size()) << c.what;
        for (size_t i = 0; i < record.size(); ++i)
            ASSERT_EQ(record[i], expected[i]) << c.what << ": byte " << i;
        // The unique_ptr deletes the target at the end of this pass. The back buffer is bound
        // again first, so that the device does not keep a deleted texture and the next case starts
        // from the usual target.
        if (target)
            device->GetD3D()->SetRenderTarget(0, device->GetD3D()->BackBuffer());
    }
}
