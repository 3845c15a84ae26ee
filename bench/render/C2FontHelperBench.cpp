// The game thread's text measurement: a 1 KB Latin text whose glyphs are all
// measured, per character, against summing the same advances from a flat
// array; and the first measurement of a glyph.
#include "render/deferred/C2FontHelper.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

std::u16string LatinText()
{
    static const char16_t sentence[] =
        u"The Velvet Ward, at twilight: AVA and TOWAY fought Yvette's forty-two wolves.\n";
    std::u16string text;
    while (text.size() < 1024)
        text += sentence;
    text.resize(1024);
    return text;
}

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
    const std::u16string text = LatinText();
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
    const std::u16string text = LatinText();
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

// Each iteration measures an ideograph no helper has seen.
void BM_MeasureGlyphFirstTime(benchmark::State& state)
{
    C2FontHelper helper(u"Arial", 12, 2, 0, 1);
    char16_t next = 0x4E00;
    for (auto _ : state)
        helper.MeasureGlyph(next++);
}
BENCHMARK(BM_MeasureGlyphFirstTime)->Iterations(20000);

} // namespace
