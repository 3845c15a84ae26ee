// The graphics thread's screen text: RenderText of a 1 KB Latin text whose
// glyphs are all in the atlas, on the recording device, against writing the
// same vertices with the same arithmetic into a plain array in the same run;
// and a glyph's first rasterisation against the font layer's ExtTextOutW plus
// GetPath for that glyph alone, and against FreeType alone loading, rendering,
// stroking and rendering the stroke of the same glyph at the same size.
#include "bench/platform/FreeTypeGlyphReference.h"
#include "bench/render/FontBenchText.h"
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "platform/Gdi.h"
#include "render/deferred/C2Font.h"
#include "render/device/d3d/CDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct SFontBench
{
    SFontBench()
        : device(std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(1920, 1080), true, false)),
          font(std::make_unique<C2Font>(u"Arial", 12, 2, 0, 1))
    {
        device->BeginScene();
    }
    ~SFontBench()
    {
        font.reset();
        device->EndScene();
        ReleaseFontResources();
    }
    CBenchShaderFolder shaders{"fontbench"};
    std::unique_ptr<CDevice> device;
    std::unique_ptr<C2Font> font;
};

SFontBench& FontBench()
{
    return BenchFixture<SFontBench>();
}

void BM_RenderTextCachedGlyphs(benchmark::State& state)
{
    C2Font& font = *FontBench().font;
    const std::u16string text = FontBenchText();
    font.RenderText(10.0f, 10.0f, 0xFFFFFFFF, text.c_str(), 0, 0, nullptr);
    for (auto _ : state)
        font.RenderText(10.0f, 10.0f, 0xFFFFFFFF, text.c_str(), 0, 0, nullptr);
}
BENCHMARK(BM_RenderTextCachedGlyphs)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same layout into an array: records and advances from flat tables.
void BM_RenderTextReferenceArray(benchmark::State& state)
{
    C2Font& font = *FontBench().font;
    const std::u16string text = FontBenchText();
    float extent[2];
    font.MeasureText(text.c_str(), extent);
    std::array<C2Font::D3DXVECTOR5, 256> records{};
    for (const auto& [c, record] : font.GetGlyphs())
        if (c < 256)
            records[c] = record;
    std::vector<float> kerning(65536, 0.0f);
    for (const auto& [first, seconds] : font.GetKerning())
        for (const auto& [second, amount] : seconds)
            if (first < 256 && second < 256)
                kerning[(first << 8) | second] = amount;
    const float size = static_cast<float>(font.GetAtlasSize());
    const float o = static_cast<float>(font.GetOutlineWidth());
    const float lineHeight = (records[u' '].bottom - records[u' '].top) * size;
    std::vector<float> vertices(1200 * 4);
    const float sx = 2.0f * (1.0f / 1920.0f);
    const float sy = 2.0f * (1.0f / 1080.0f);
    for (auto _ : state)
    {
        float x = std::trunc(10.0f) + 0.5f - o;
        float y = std::trunc(10.0f) + 0.5f - o;
        const float lineStart = x;
        uint32_t count = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            const char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
            if (c == u'\n')
            {
                y += lineHeight + o;
                x = lineStart;
            }
            const C2Font::D3DXVECTOR5& r = records[c];
            const float w = (r.right - r.left) * size;
            const float h = (r.bottom - r.top) * size;
            if (c != u' ')
            {
                const float x0 = (x - 0.91f) * sx - 1.0f;
                const float x1 = (x + w - 0.91f) * sx - 1.0f;
                const float y0 = 1.0f - (y - 0.91f) * sy;
                const float y1 = 1.0f - (y + h - 0.91f) * sy;
                const float quad[24] = {x0, y1, r.left,  r.bottom, x0, y0, r.left,  r.top,
                                        x1, y1, r.right, r.bottom, x1, y0, r.right, r.top,
                                        x1, y1, r.right, r.bottom, x0, y0, r.left,  r.top};
                std::copy(quad, quad + 24, vertices.data() + count * 4);
                count += 6;
                if (count > 1194)
                    count = 0;
            }
            x += w - 2.0f * o + r.overhang + (next < 256 ? kerning[(c << 8) | next] : 0.0f);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderTextReferenceArray)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// A glyph's first rasterisation: each iteration a font whose atlas holds only
// the space rasterises one more character of a cycle of capitals (a new font is made
// once the cycle repeats, outside the timing, so the atlases stay 512 texels).
// The argument is the outline width: 0 shows what the glow's strokes cost.
void BM_RasterizeGlyphFirstTime(benchmark::State& state)
{
    SFontBench& bench = FontBench();
    (void)bench;
    const auto outline = static_cast<int32_t>(state.range(0));
    auto font = std::make_unique<C2Font>(u"Arial", 12, outline, 0, 2);
    char16_t c = u'A';
    for (auto _ : state)
    {
        font->RasterizeGlyph(c);
        if (++c > u'Z')
        {
            state.PauseTiming();
            font = std::make_unique<C2Font>(u"Arial", 12, outline, 0, 2);
            c = u'A';
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RasterizeGlyphFirstTime)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// FreeType by itself on the same capitals of the same face at the same pixel
// size: the glyph loaded and rendered, and its outline stroked at the glow's
// widest radius (the argument, the outline width) and rendered.
void BM_RasterizeGlyphFreeTypeReference(benchmark::State& state)
{
    SFontBench& bench = FontBench();
    const auto outline = static_cast<uint32_t>(state.range(0));
    std::string path;
    uint32_t pixels = 0;
    {
        platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
        platform::UniqueFont font;
        bench.font->CreateGlyphFont(dc.get(), u'A', font);
        platform::ScopedSelect<platform::HFONT> selected(dc.get(), font.get());
        path = platform::GetFontFilePath(dc.get());
        pixels = static_cast<uint32_t>(
            platform::MulDiv(bench.font->GetSize(), platform::GetDeviceCaps(dc.get(), platform::LOGPIXELSY), 72));
    }
    FreeTypeGlyphReference reference(path, pixels);
    if (!reference.IsOpen())
    {
        state.SkipWithError("no face");
        return;
    }
    char16_t c = u'A';
    for (auto _ : state)
    {
        const int32_t advance = reference.LoadStrokeAndRender(c, outline);
        if (advance <= 0)
        {
            state.SkipWithError("the face lacks a capital");
            break;
        }
        benchmark::DoNotOptimize(advance);
        if (++c > u'Z')
            c = u'A';
    }
}
BENCHMARK(BM_RasterizeGlyphFreeTypeReference)->Arg(2)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The font layer alone: the character drawn with ExtTextOutW and its path
// recorded and read with GetPath, into a bitmap of the same size.
void BM_RasterizeGlyphLayerReference(benchmark::State& state)
{
    using namespace platform;
    UniqueDC dc(CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 800;
    info.bmiHeader.biHeight = -800;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ScopedSelect<HBITMAP> selectedBitmap(dc.get(), bitmap.get());
    char16_t c = u'A';
    std::vector<Point> points;
    std::vector<uint8_t> types;
    for (auto _ : state)
    {
        UniqueFont font(CreateFontW(-MulDiv(12, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                    CLEARTYPE_QUALITY, VARIABLE_PITCH, u"Arial"));
        ScopedSelect<HFONT> selected(dc.get(), font.get());
        ExtTextOutW(dc.get(), 2, 2, ETO_OPAQUE, nullptr, &c, 1, nullptr);
        BeginPath(dc.get());
        ExtTextOutW(dc.get(), 2, 2, ETO_OPAQUE, nullptr, &c, 1, nullptr);
        EndPath(dc.get());
        const int32_t count = GetPath(dc.get(), nullptr, nullptr, 0);
        points.resize(static_cast<size_t>(std::max(count, 0)));
        types.resize(points.size());
        GetPath(dc.get(), points.data(), types.data(), count);
        benchmark::DoNotOptimize(points.data());
        if (++c > u'Z')
            c = u'A';
    }
}
BENCHMARK(BM_RasterizeGlyphLayerReference)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

} // namespace
