// The font layer's first measurement of a glyph (a DC, the glyph's font, its
// extent and ABC widths, as the metrics helper makes them) against FreeType
// loading the glyph and reading its metrics alone.
#include "platform/Gdi.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

namespace
{

// CJK ideographs: thousands of glyphs, each measured once, so every
// measurement is a first one.
constexpr uint32_t kFirstIdeograph = 0x4E00;
constexpr uint32_t kIdeographCount = 20000;

void BM_LayerFirstGlyphMeasurement(benchmark::State& state)
{
    uint32_t next = kFirstIdeograph;
    for (auto _ : state)
    {
        const char16_t c = static_cast<char16_t>(next++);
        platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
        platform::SetMapMode(dc.get(), platform::MM_TEXT);
        platform::UniqueFont font(platform::CreateFontW(
            -platform::MulDiv(12, platform::GetDeviceCaps(dc.get(), platform::LOGPIXELSY), 72), 0, 0, 0,
            platform::FW_NORMAL, 0, 0, 0, platform::SHIFTJIS_CHARSET, 0, 0, platform::CLEARTYPE_QUALITY,
            platform::VARIABLE_PITCH, u"Arial"));
        platform::ScopedSelect<platform::HFONT> selected(dc.get(), font.get());
        platform::SIZE size;
        platform::ABC abc;
        platform::GetTextExtentPoint32W(dc.get(), &c, 1, &size);
        platform::GetCharABCWidthsW(dc.get(), c, c, &abc);
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(abc);
    }
}
BENCHMARK(BM_LayerFirstGlyphMeasurement)->Iterations(kIdeographCount);

void BM_FreeTypeLoadGlyphAlone(benchmark::State& state)
{
    // The same face the layer resolves, found through the layer once.
    std::string path;
    {
        platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
        platform::UniqueFont font(platform::CreateFontW(-16, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0,
                                                        platform::SHIFTJIS_CHARSET, 0, 0, 5, 2, u"Arial"));
        platform::ScopedSelect<platform::HFONT> selected(dc.get(), font.get());
        path = platform::GetFontFilePath(dc.get());
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0)
    {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, 16);
    uint32_t next = kFirstIdeograph;
    for (auto _ : state)
    {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, next++), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        benchmark::DoNotOptimize(box);
        benchmark::DoNotOptimize(face->glyph->advance.x);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeLoadGlyphAlone)->Iterations(kIdeographCount);

} // namespace
