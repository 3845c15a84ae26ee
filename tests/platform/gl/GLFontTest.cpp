// The D3DX font through the built-in program on OpenGL: the glyphs' coverage
// times the vertex colour lands where the font layer measured the text.
#include "GLDeviceFixture.h"

#include "platform/D3DXFont.h"

namespace
{
using namespace gltest;
} // namespace

TEST(GLFont, TextIsInkedInItsColourWithinItsMeasuredBox)
{
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 160;
    params.BackBufferHeight = 48;
    params.hDeviceWindow = reinterpret_cast<Window*>(uintptr_t{1});
    std::string error;
    auto device = D3D9Device::Create(params, D3D9BackendKind::OpenGL, &error);
    ASSERT_TRUE(device) << "no OpenGL 4.5 core context: " << error;
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(device.get(), 16, 8, 1, 0, false, 0, 0, 0, 0, u"Arial", &font), D3D_OK);
    Rect measured{20, 10, 20, 10};
    const int32_t height = font->DrawTextW(nullptr, u"Hamburg", -1, &measured, DT_CALCRECT, 0);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    Rect rect{20, 10, 160, 48};
    EXPECT_EQ(font->DrawTextW(nullptr, u"Hamburg", -1, &rect, DT_LEFT | DT_TOP, 0xFF00FF00u), height);
    device->EndScene();
    const std::vector<uint8_t> pixels = ReadBack(*device);
    int32_t inked = 0;
    int32_t full = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 160; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * 160 + x) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                continue;
            ++inked;
            // Green only, blended over black by the coverage.
            EXPECT_EQ(p[0], 0) << x << "," << y;
            EXPECT_EQ(p[2], 0) << x << "," << y;
            full += p[1] == 255;
            EXPECT_GE(x, measured.left - 1) << y;
            EXPECT_LE(x, measured.right) << y;
            EXPECT_GE(y, measured.top) << x;
            EXPECT_LT(y, measured.bottom) << x;
        }
    EXPECT_GT(inked, 100);
    EXPECT_GT(full, 20);
    font->Release();
    EXPECT_EQ(device->CountBackendErrors(), 0u);
}
