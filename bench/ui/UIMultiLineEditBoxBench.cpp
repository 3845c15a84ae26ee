// A multi-line edit box of three rows re-wrapping a 4 KB text that overflows
// them (the wrap at the full width, then again beside the slider) against the
// word processor wrapping the same text at the same two widths.
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "foundation/A2Array.h"
#include "ui/C2UI.h"
#include "ui/CWordProcessor.h"
#include "ui/UI_MultiLineEditBox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Times a full re-layout of an overflowing edit box beside two direct word-wrapping calls. Both
// benchmarks build the same scene, whose constructor creates the interface, adds the box to a
// window, inserts the generated text and then records the two widths. The edit-box run calls
// OnTextChanged on unchanged text, while the reference takes the font and widths from its scene
// and wraps an identical copy of the text. Either run is skipped when the box has no font or its
// lines fit.
constexpr size_t kMultiLineTextUnits = 4096;

std::u16string MultiLineText()
{
    std::u16string text;
    // The 80-unit phrase is appended whole, so 52 copies give 4160 units and the resize below cuts
    // the last one to reach exactly 4096.
    while (text.size() < kMultiLineTextUnits)
        text += u"the quick brown fox jumps over the lazy dog and keeps running past the old mill ";
    text.resize(kMultiLineTextUnits);
    return text;
}

struct MultiLineScene
{
    std::unique_ptr<C2UI> ui;
    BenchUIWindow* window = nullptr;
    UI_MultiLineEditBox* box = nullptr;
    float fullWidth = 0.0f;
    float narrowWidth = 0.0f;

    MultiLineScene()
    {
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        window = new BenchUIWindow(ui.get(), 45);
        window->Show(false);
        box = new UI_MultiLineEditBox();
        window->AddElement(box, 1);
        box->SetRect(C2Rect(100, 100, 500, 160));
        // Without a font nothing is inserted and both widths stay 0, so the benchmarks test the
        // font before they use the scene.
        if (box->GetFont() == nullptr)
            return;
        const std::u16string text = MultiLineText();
        box->InsertText(text.c_str());
        fullWidth = static_cast<float>(box->GetLayoutRect().right - box->GetLayoutRect().left -
                                       2 * box->GetTextMarginX());
        // Read after the insertion, once the box has settled on its width for the overflowing
        // text.
        narrowWidth = box->GetWrapWidth();
    }
    // With three rows, four lines overflow and three do not; a box with no rows counts as not
    // overflowing.
    bool Overflows() const { return box->GetRowCount() > 0 && box->GetLineCount() > box->GetRowCount(); }
};

void BM_MultiLineEditBoxOnTextChanged(benchmark::State& state)
{
    MultiLineScene scene;
    if (scene.box->GetFont() == nullptr || !scene.Overflows())
    {
        state.SkipWithError("the box has no font or its text fits its rows");
        return;
    }
    for (auto _ : state)
    {
        scene.box->OnTextChanged();
        benchmark::DoNotOptimize(scene.box->GetLineCount());
    }
    state.counters["lines"] = static_cast<double>(scene.box->GetLineCount());
}
BENCHMARK(BM_MultiLineEditBoxOnTextChanged)->Unit(benchmark::kMicrosecond);

// Reference: the word processor wrapping the same text at the box's two widths.
void BM_MultiLineWordProcessorTwiceReference(benchmark::State& state)
{
    MultiLineScene scene;
    if (scene.box->GetFont() == nullptr || !scene.Overflows())
    {
        state.SkipWithError("the box has no font or its text fits its rows");
        return;
    }
    const std::u16string text = MultiLineText();
    CWordProcessor words;
    words.SetFont(scene.box->GetFont());
    A2Array<SWordProcessorTextLine> lines;
    for (auto _ : state)
    {
        words.WrapText(lines, text.c_str(), scene.fullWidth, 1);
        words.WrapText(lines, text.c_str(), scene.narrowWidth, 1);
        benchmark::DoNotOptimize(lines.GetCount());
    }
    state.counters["lines"] = static_cast<double>(lines.GetCount());
}
BENCHMARK(BM_MultiLineWordProcessorTwiceReference)->Unit(benchmark::kMicrosecond);
} // namespace
