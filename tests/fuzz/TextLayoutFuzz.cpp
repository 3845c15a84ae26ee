// Random UTF-16 text (lone surrogates, line feeds, any unit) measured by the
// game thread's helper and by the graphics thread's font, and drawn by the
// font on the recording device. The widths must be equal, and nothing may
// read or write out of bounds. The first byte picks the font. The D3DX font
// measures and draws the same text with formats from the first byte.
#include "foundation/BaseDirectory.h"
#include "platform/D3DXFont.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2FontHelper.h"
#include "render/device/d3d/CDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "GameSourceDir.h"

namespace
{

struct STextLayoutFonts
{
    struct SPair
    {
        std::unique_ptr<C2Font> font;
        std::unique_ptr<C2FontHelper> helper;
    };

    STextLayoutFonts()
        : base(UseRepositoryData()), device(std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(640, 480), true, false))
    {
        device->BeginScene();
        struct SCase
        {
            const char16_t* face;
            uint32_t size;
            int32_t outline;
            uint32_t style;
        };
        for (const SCase& c : {SCase{u"Liberation Sans", 16, 0, 0}, SCase{u"DejaVu Sans", 12, 2, 1},
                               SCase{u"Liberation Serif", 20, 1, 0x12}})
            pairs.push_back({std::make_unique<C2Font>(c.face, c.size, c.outline, c.style, 0),
                             std::make_unique<C2FontHelper>(c.face, c.size, c.outline, c.style, 0)});
        platform::D3DXCreateFontW(device->GetD3D(), 16, 8, 1, 0, false, 0, 0, 0, 0, u"Trebuchet MS", &d3dx);
    }
    ~STextLayoutFonts()
    {
        if (d3dx)
            d3dx->Release();
    }

    // The device loads the shaders the repository keeps in data/.
    static bool UseRepositoryData()
    {
        C2String path;
        for (const char* c = GAME_SOURCE_DIR "/data/"; *c != 0; ++c)
            path.AppendChar(*c == '/' && path.GetLength() > 0 ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(*c)));
        GetBaseDirectory() = path;
        return true;
    }

    bool base;
    std::unique_ptr<CDevice> device;
    std::vector<SPair> pairs;
    platform::ID3DXFont* d3dx = nullptr;
};

STextLayoutFonts& TextLayoutFonts()
{
    static STextLayoutFonts fonts;
    return fonts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    STextLayoutFonts& fonts = TextLayoutFonts();
    STextLayoutFonts::SPair& pair = fonts.pairs[data[0] % fonts.pairs.size()];
    const size_t units = std::min<size_t>((size - 1) / 2, 4096);
    std::vector<char16_t> text(units + 1, 0);
    std::memcpy(text.data(), data + 1, units * 2);

    float drawn[2] = {-1.0f, -1.0f};
    float measured[2] = {-1.0f, -1.0f};
    if (pair.font->MeasureText(text.data(), drawn) != platform::D3D_OK ||
        pair.helper->MeasureText(text.data(), measured) != platform::D3D_OK)
        std::abort();
    if (drawn[0] != measured[0])
        std::abort();
    pair.font->RenderText(static_cast<float>(data[0]) - 100.0f, 7.5f, 0xFFFFFFFF, text.data(), data[0] & 3, 0,
                          nullptr);
    const float position[3] = {1.0f, 2.0f, 3.0f};
    pair.font->RenderText3D(position, 0x80FFFFFF, text.data(), data[0] & 3, 0);

    if (fonts.d3dx == nullptr)
        std::abort();
    // Formats: alignment bits 0-3, single line 0x20, no clip 0x100 from the first byte's bits.
    const uint32_t format = (data[0] & 0x0F) | ((data[0] & 0x10) != 0 ? platform::DT_SINGLELINE : 0u) |
                            ((data[0] & 0x20) != 0 ? platform::DT_NOCLIP : 0u);
    const int32_t count = (data[0] & 0x40) != 0 ? -1 : static_cast<int32_t>(units);
    platform::Rect measured3{-5, 3, -5, 3};
    const int32_t height = fonts.d3dx->DrawTextW(nullptr, text.data(), count, &measured3, format | platform::DT_CALCRECT, 0);
    if (height < 0 || measured3.right < measured3.left || measured3.bottom - measured3.top != height)
        std::abort();
    platform::Rect rect{10, 20, 300, 200};
    fonts.d3dx->DrawTextW(nullptr, text.data(), count, &rect, format, 0xFFFFFFFF);
    return 0;
}
