// The cube blur on the OpenGL device: with a curve of 0 the blur spreads
// nothing, so every face of the saved cube is the source's.
#include "foundation/CAnimCurve.h"
#include "platform/D3DXSurface.h"
#include "platform/D3DXTexture.h"
#include "render/deferred/TextureTools.h"
#include "render/device/resources/C2TextureLoader.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace
{
class TextureToolsGLTest : public GLDeviceFixture
{
protected:
    TextureToolsGLTest() : GLDeviceFixture(C2Size(16, 16)) {}
    void TearDown() override
    {
        // The loader is a singleton and would outlast the test, so it is destroyed before the base
        // teardown runs.
        C2TextureLoader::DestroyInstance();
        GLDeviceFixture::TearDown();
    }
};

// A texel of the test cube that tells face, column and row apart.
uint32_t CubeTestTexel(uint32_t face, uint32_t x, uint32_t y)
{
    // Opaque alpha, then red for the face, green for the column and blue for the row: face 2 at
    // (3, 5) is 0xFF643858. The largest values, 220 and 248, still fit a byte.
    return 0xFF000000u | (face * 40u + 20u) << 16 | (x * 16u + 8u) << 8 | (y * 16u + 8u);
}
} // namespace

TEST_F(TextureToolsGLTest, ACubeBlurredWithACurveOfZeroIsTheSourceAgain)
{
    D3DRef<D3D9CubeTexture> source;
    ASSERT_EQ(device->GetD3D()->CreateCubeTexture(16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, source.Out()), D3D_OK);
    for (uint32_t face = 0; face < 6; ++face)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(source->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
            {
                const uint32_t texel = CubeTestTexel(face, x, y);
                // Rows are stepped by the locked pitch, which may be larger than the 64 bytes of
                // 16 texels.
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t{y} * static_cast<size_t>(locked.Pitch) + x * 4,
                            &texel, 4);
            }
        source->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&bytes, D3DXIFF_DDS, source.Get(), nullptr), D3D_OK);
    // Building the string from a range keeps the zero bytes of the binary file.
    shaders.Folder().WriteFile("cube.dds", std::string(bytes.begin(), bytes.end()));

    const CAnimCurve zero;
    ASSERT_TRUE(BlurCubeMap(shaders.Folder().GamePath(u"cube.dds"), shaders.Folder().GamePath(u"blurred.dds"), zero));
    const std::string written = shaders.Folder().ReadFile("blurred.dds");
    D3DRef<D3D9CubeTexture> blurred;
    // Asks for A8R8G8B8 in system memory whatever the format of the written file, so the texels
    // can be locked and compared bit for bit with the pattern.
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(
                  device->GetD3D(), written.data(), static_cast<uint32_t>(written.size()), 0, D3DX_FROM_FILE, 0,
                  D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, blurred.Out()),
              D3D_OK);
    int32_t worst = 0;
    for (uint32_t face = 0; face < 6; ++face)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(blurred->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, D3DLOCK_READONLY),
                  D3D_OK);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
            {
                uint32_t texel = 0;
                std::memcpy(&texel,
                            static_cast<const uint8_t*>(locked.pBits) + size_t{y} * static_cast<size_t>(locked.Pitch) +
                                x * 4,
                            4);
                const uint32_t expected = CubeTestTexel(face, x, y);
                // Each channel is compared by itself, alpha included, so an error in one cannot
                // carry into another.
                for (int32_t shift = 0; shift < 32; shift += 8)
                {
                    // Both values become signed before the subtraction; unsigned, 100 - 102 would
                    // wrap around.
                    const int32_t error = std::abs(static_cast<int32_t>((texel >> shift) & 255u) -
                                                   static_cast<int32_t>((expected >> shift) & 255u));
                    worst = std::max(worst, error);
                    // Two steps leave room for rounding, while neighbouring texels differ by 16
                    // and successive faces by 40, so a shifted or swapped texel still fails.
                    EXPECT_LE(error, 2) << "face " << face << " at " << x << ", " << y << " bits " << shift;
                }
            }
        blurred->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    // Puts the largest error into the test report even when every texel passes.
    RecordProperty("worst_error", worst);
}
