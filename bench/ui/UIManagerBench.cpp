// The manager's frame over 40 windows of 25 elements with five mouse
// snapshots per frame, against the same windows' own update and drawing;
// colour markup against a plain bracket-skipping copy; word wrapping with
// the font's measurements counted.
#include "bench/ui/BenchWindow.h"
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "render/deferred/C2FontHelper.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/CWordProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Times a UI manager's frame, the colour markup parser and the word wrapper. The manager's frame
// and its reference build the same scene and move the same mouse snapshots, but the reference
// calls the windows directly, so the difference is the manager's own work. The parser is set
// against a loop that merely drops bracketed text, and the wrapper reports its font measures
// beside a computed limit.
constexpr int kWindows = 40;
constexpr int kElementsPerWindow = 25;
constexpr int kSnapshots = 5;
constexpr float kFrameTime = 40.0f;

struct ManagerScene
{
    std::unique_ptr<C2UI> ui;
    std::vector<BenchUIWindow*> windows;
    C2Mouse* mouse = nullptr;

    ManagerScene()
    {
        CMainCore* core = CMainCore::GetInstance();
        core->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        for (int w = 0; w < kWindows; ++w)
        {
            auto* window = new BenchUIWindow(ui.get(), static_cast<uint32_t>(100 + w));
            window->Show(false);
            // Eight windows to a row, 200 apart: window 39 starts at (1400, 800). Its 5 x 5
            // elements of 32 stand 36 apart and span 4 * 36 + 32 = 176, so neighbouring windows
            // don't overlap and the last one ends at (1576, 976), within the screen.
            const int32_t left = (w % 8) * 200;
            const int32_t top = (w / 8) * 200;
            for (int i = 0; i < kElementsPerWindow; ++i)
            {
                C2UIElement* element = nullptr;
                if (i % 2 == 0)
                {
                    auto* image = new C2UIImage();
                    image->SetImage(u"UI\\Element\\bench.tga", false);
                    element = image;
                }
                else
                {
                    element = new C2UIDummy();
                }
                window->AddElement(element, static_cast<uint32_t>(i));
                const int32_t x = left + (i % 5) * 36;
                const int32_t y = top + (i / 5) * 36;
                element->SetRect(C2Rect(x, y, x + 32, y + 32));
            }
            windows.push_back(window);
        }
        mouse = core->GetMouse();
        // The mouse is the core's and may hold snapshots from before. Emptying it first leaves
        // exactly the five that MoveCursor and the reference index.
        mouse->m_history.DeleteAll();
        for (int i = 0; i < kSnapshots; ++i)
            mouse->m_history.Add(new C2MouseParams());
    }

    // The cursor crosses the screen a little further each frame.
    void MoveCursor(int64_t frame)
    {
        // Frames join up without a gap: frame 0 sets x to 0 to 4, frame 1 to 5 to 9. Frame 299
        // ends at 1499 and frame 300 starts again at 0. Snapshots run from oldest to newest, as
        // the reference reads them in pairs.
        for (int i = 0; i < kSnapshots; ++i)
        {
            const float t = static_cast<float>((frame * kSnapshots + i) % 1500);
            mouse->m_history[i]->x = t;
            mouse->m_history[i]->y = t * 0.66f;
        }
    }
};

void BM_ManagerFrame(benchmark::State& state)
{
    ManagerScene scene;
    int64_t frame = 0;
    for (auto _ : state)
    {
        scene.MoveCursor(frame++);
        // A fresh record for each frame, so the count below is that frame's alone. The manager's
        // pointer to it is cleared before the record goes out of scope.
        CGameToGraphicsInterchangeData record;
        scene.ui->SetFrameData(&record);
        scene.ui->Update(kFrameTime, true);
        scene.ui->UpdateWhenActive();
        scene.ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(record.GetGUIRenderData().GetCount());
    }
}
BENCHMARK(BM_ManagerFrame)->Unit(benchmark::kMicrosecond);

// Reference: each window's own update for every step and its drawing, called directly.
void BM_ManagerFrameReference(benchmark::State& state)
{
    ManagerScene scene;
    int64_t frame = 0;
    // Five snapshots make four steps between neighbours, so a frame of 40 is split into steps of
    // 10. The division needs at least two snapshots.
    const float step = kFrameTime / static_cast<float>(kSnapshots - 1);
    for (auto _ : state)
    {
        scene.MoveCursor(frame++);
        CGameToGraphicsInterchangeData record;
        scene.ui->SetFrameData(&record);
        for (int i = 1; i < kSnapshots; ++i)
        {
            for (BenchUIWindow* window : scene.windows)
                window->UpdateFrame(step, scene.mouse->m_history[i], scene.mouse->m_history[i - 1]);
        }
        for (BenchUIWindow* window : scene.windows)
            window->DrawWindow();
        scene.ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(record.GetGUIRenderData().GetCount());
    }
}
BENCHMARK(BM_ManagerFrameReference)->Unit(benchmark::kMicrosecond);

// About 1 KB of marked-up text: coloured words, nested colours and a few brackets that are no tags.
C2String MarkupText()
{
    std::u16string text;
    while (text.size() < 512)
        text += u"[ffaaaaff]Sword[/ffaaaaff] of the [A255R10G20B30]north[/A255R10G20B30] deals [1] fire "
                u"[ff0000ff]damage [ff00ff00]twice[/ff00ff00] over[/ff0000ff] time. ";
    // The phrase has 152 characters, so the cut falls in its fourth copy, right after the "[/" of
    // a closing tag. The sample therefore ends in an unfinished bracket.
    text.resize(512);
    return C2String(text.c_str());
}

void BM_ParseMarkup(benchmark::State& state)
{
    const C2String text = MarkupText();
    A2Array<STextColor> runs;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseColourMarkup(text, false, runs).GetLength());
    // 512 characters of two bytes each, 1024 bytes per pass.
    state.SetBytesProcessed(state.iterations() * text.GetLength() * 2);
}
BENCHMARK(BM_ParseMarkup);

// Reference: copy the characters outside brackets.
void BM_SkipBracketsReference(benchmark::State& state)
{
    const C2String text = MarkupText();
    const char16_t* units = text.GetBuffer();
    const int32_t length = text.GetLength();
    for (auto _ : state)
    {
        std::u16string out;
        out.reserve(static_cast<size_t>(length));
        // Drops whatever stands in brackets, tag or not: "deals [1] fire" loses its "[1]" too. At
        // the unclosed bracket that ends the sample this stays true, and nothing more is copied.
        bool inside = false;
        for (int32_t i = 0; i < length; ++i)
        {
            const char16_t c = units[i];
            if (c == u'[')
                inside = true;
            else if (c == u']')
                inside = false;
            else if (!inside)
                out.push_back(c);
        }
        benchmark::DoNotOptimize(C2String(out.c_str()).GetLength());
    }
    state.SetBytesProcessed(state.iterations() * length * 2);
}
BENCHMARK(BM_SkipBracketsReference);

// About 2 KB of text: paragraphs, marked syllables and one over-long word.
std::u16string WrapSample(int& syllables, int& longCharacters)
{
    std::u16string text;
    syllables = 0;
    longCharacters = 0;
    // Adds whole paragraphs until the text reaches 1000 characters and cuts nothing, so each one
    // keeps its closing newline.
    while (text.size() < 1000)
    {
        text += u"The hero walks through the dark for\u00F7est and finds a sword. ";
        syllables += 11;
        text += u"Incom\u00F7pre\u00F7hen\u00F7si\u00F7ble ";
        syllables += 5;
        text += u"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n";
        syllables += 1;
        longCharacters += 44;
    }
    return text;
}

void BM_WrapText(benchmark::State& state)
{
    // Declared before the processor, which is given its address, so the font is destroyed after
    // it.
    C2FontHelper font(u"DejaVu Sans Mono", 16, 0, 0, 9191);
    CWordProcessor processor;
    processor.SetFont(&font);
    int syllables = 0, longCharacters = 0;
    const std::u16string text = WrapSample(syllables, longCharacters);
    A2Array<SWordProcessorTextLine> lines;
    for (auto _ : state)
    {
        processor.WrapText(lines, text.c_str(), 300.0f, 0);
        benchmark::DoNotOptimize(lines.GetCount());
    }
    const double wraps = static_cast<double>(state.iterations());
    // The processor was made for this call, so its running count needs no starting value taken
    // off.
    state.counters["measures/wrap"] = static_cast<double>(processor.GetMeasureCount()) / wraps;
    // Two measures for each counted syllable and one for each character of the over-long words.
    // One paragraph adds 2 * (11 + 5 + 1) + 44 = 78. It is only reported beside the measured
    // figure; nothing here compares the two.
    state.counters["limit"] = 2.0 * syllables + longCharacters;
    state.counters["lines"] = lines.GetCount();
}
BENCHMARK(BM_WrapText)->Unit(benchmark::kMicrosecond);
} // namespace
