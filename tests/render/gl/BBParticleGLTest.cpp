// One billboard particle drawn through the render container with the
// "BBParticle" technique on the OpenGL back-end covers the pixels its
// position and size name, in its colour.
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
// A 16 x 16 target, small enough to check every pixel.
class BBParticleGLTest : public GLDeviceFixture
{
protected:
    BBParticleGLTest() : GLDeviceFixture(C2Size(16, 16)) {}
};
} // namespace

TEST_F(BBParticleGLTest, OneParticleCoversItsQuadInItsColour)
{
    uint32_t texels[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    SGFXTextureDesc desc;
    desc.Width = desc.Height = 2;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    // 8 is the row pitch: two texels of four bytes.
    const SGFXSubresourceData initial{texels, 8};
    CGFXTexture2D* made = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &made), D3D_OK);
    // The render group below borrows this texture as a raw pointer, so the owner has to live until
    // the drawing is done.
    std::unique_ptr<CGFXTexture2D> texture(made);

    // View space is clip space here: a quad of half-size 0.5 around the
    // centre covers pixels 4 to 11 of the 16 x 16 target.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CDevice::SetMatrix(device->GetShaderParam("g_matProj"), identity);

    CPSBBRenderContainer container;
    ASSERT_TRUE(container.HasGrids());
    container.BeginFrame();
    int32_t first = -1;
    // The record lies in the container's storage; first receives its index, which the group needs
    // to find its vertices.
    SBBParticleVertex* record = container.AllocateVertices(1, first);
    ASSERT_NE(record, nullptr);
    *record = SBBParticleVertex{};
    record->vPosition = D3DXVECTOR3(0.0f, 0.0f, 0.5f);
    record->vColor = D3DXVECTOR4(1.0f, 0.0f, 0.0f, 1.0f);
    record->vSize = D3DXVECTOR4(0.5f, 0.5f, 0.5f, 0.0f);
    record->vUV = D3DXVECTOR4(1.0f, 1.0f, 0.0f, 0.0f);
    auto* group = new SBBRenderGroup();
    group->nFirst = first;
    group->nCount = 1;
    group->pTexture = texture.get();
    group->nRenderGroup = 0;
    group->nGridLevel = 1;
    group->nDepthTest = 0;
    // The group is handed over and not deleted here. Sorting and building the draw calls come
    // after the last group is added and before Render.
    container.AddGroup(group);
    container.Sort();
    container.BuildDrawCalls();

    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 0, 0, 1.0f, 0);
    container.Render(0);
    device->EndScene();

    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(device->ReadPixels(device->GetD3D()->BackBuffer(), pixels, width, height));
    ASSERT_EQ(width, 16u);
    // Pixels come back as B, G, R, A, so p[2] is red. A difference of 2 per channel is allowed for
    // rounding.
    auto near = [&](uint32_t x, uint32_t y, int r, int g, int b) {
        const uint8_t* p = &pixels[(y * width + x) * 4];
        return std::abs(p[2] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[0] - b) <= 2;
    };
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            // The quad spans -0.5 to 0.5 in clip space: (-0.5 + 1) / 2 x 16 = 4 and (0.5 + 1) / 2
            // x 16 = 12, so the last covered pixel is 11. The rest must keep the black of the
            // clear.
            const bool inside = x >= 4 && x <= 11 && y >= 4 && y <= 11;
            EXPECT_TRUE(inside ? near(x, y, 255, 0, 0) : near(x, y, 0, 0, 0)) << x << ", " << y;
        }
}
