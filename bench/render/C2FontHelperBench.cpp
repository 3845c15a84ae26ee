// The game thread's text measurement: a 1 KB Latin text whose glyphs are all
// measured, per character, against summing the same advances from a flat
// array; and the first measurement of a glyph against FreeType loading and
// rendering it alone.
#include "bench/platform/FreeTypeGlyphReference.h"
#include "bench/render/FontBenchText.h"
#include "platform/Gdi.h"
#include "render/deferred/C2FontHelper.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

// Seconds per character, shown in nanoseconds.
void ReportPerCharacter(benchmark::State& state, const std::u16string& text)
{
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

void BM_MeasureTextMeasuredGlyphs(benchmark::State& state)
{
    C2FontHelper helper(u"Arial", 12, 2, 0, 1);
    const std::u16string text = FontBenchText();
    float output[2];
    helper.MeasureText(text.c_str(), output);
    for (auto _ : state)
    {
        helper.MeasureText(text.c_str(), output);
        benchmark::DoNotOptimize(output);
    }
    ReportPerCharacter(state, text);
}
BENCHMARK(BM_MeasureTextMeasuredGlyphs);

void BM_FlatArrayAdvanceSum(benchmark::State& state)
{
    C2FontHelper helper(u"Arial", 12, 2, 0, 1);
    const std::u16string text = FontBenchText();
    std::vector<float> advances(65536, 0.0f);
    for (const char16_t c : text)
    {
        const C2FontHelper::D3DXVECTOR5* record = nullptr;
        helper.MeasureGlyph(c);
        record = &helper.GetGlyphs().Get(c);
        advances[c] = (record->right - record->left) * 512.0f + record->overhang;
    }
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const char16_t c : text)
            sum += advances[c];
        benchmark::DoNotOptimize(sum);
    }
    ReportPerCharacter(state, text);
}
BENCHMARK(BM_FlatArrayAdvanceSum);

// CJK ideographs: thousands of glyphs, each measured once, so that every
// measurement is a first one. The font layer keeps what it measured for the
// life of the process, so each run (repetitions included) goes on with
// ideographs that no run has seen; three runs stay inside the 20,992 of the
// block that starts at U+4E00.
constexpr char16_t kFontBenchFirstIdeograph = 0x4E00;
constexpr int64_t kFontBenchIdeographCount = 6000;

// Each iteration measures an ideograph no helper has seen: the whole first
// measurement of the helper (a DC, the glyph's font, its extent and ABC
// widths, its cell in the atlas layout and its advance).
void BM_MeasureGlyphFirstTime(benchmark::State& state)
{
    static char16_t next = kFontBenchFirstIdeograph;
    C2FontHelper helper(u"Arial", 12, 2, 0, 1);
    for (auto _ : state)
        helper.MeasureGlyph(next++);
}
BENCHMARK(BM_MeasureGlyphFirstTime)->Iterations(kFontBenchIdeographCount);

// The reference: FreeType alone finding, loading and rendering the same
// glyphs of the same face at the same pixel size, on a face opened once.
void BM_FreeTypeLoadAndRenderSameGlyph(benchmark::State& state)
{
    C2FontHelper helper(u"Arial", 12, 2, 0, 1);
    std::string path;
    uint32_t pixels = 0;
    {
        platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
        platform::UniqueFont font;
        helper.CreateGlyphFont(dc.get(), kFontBenchFirstIdeograph, font);
        platform::ScopedSelect<platform::HFONT> selected(dc.get(), font.get());
        path = platform::GetFontFilePath(dc.get());
        pixels = static_cast<uint32_t>(
            platform::MulDiv(helper.GetSize(), platform::GetDeviceCaps(dc.get(), platform::LOGPIXELSY), 72));
    }
    FreeTypeGlyphReference reference(path, pixels);
    if (!reference.IsOpen())
    {
        state.SkipWithError("no face");
        return;
    }
    // The same sequence of ideographs as the helper's runs.
    static uint32_t next = kFontBenchFirstIdeograph;
    int64_t missing = 0;
    for (auto _ : state)
    {
        const int32_t advance = reference.LoadAndRender(next++);
        missing += advance < 0 ? 1 : 0;
        benchmark::DoNotOptimize(advance);
    }
    // Glyphs the face lacks would make the reference cheaper than it is.
    if (missing != 0)
        state.SkipWithError("the face lacks some of the glyphs");
}
BENCHMARK(BM_FreeTypeLoadAndRenderSameGlyph)->Iterations(kFontBenchIdeographCount);

} // namespace
