// A window of 200 labelled icons under a sweeping cursor against 200 images
// and 200 texts; a text box's refresh of a marked-up paragraph that needs
// its scroll bar against one wrap and one markup parse of the same text.
#include "bench/ui/BenchWindow.h"
#include "bench/support/CountingAllocator.h"
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "render/deferred/C2FontHelper.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/CWordProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Measures two kinds of widget work, each paired with a simpler reference. The frame pair shares
// RunWidgetFrames and differs only in the flag that makes WidgetScene build icons or separate
// images and texts; a frame finds the focus, updates the window and draws it into a fresh frame
// record. The text pair shares BoxScene: one side refreshes the box repeatedly, the other borrows
// only its font and does the wrap and the parse by hand. Scenes are built before the timed loops,
// so their setup is not part of the results.
constexpr int kIcons = 200;

struct WidgetScene
{
    std::unique_ptr<C2UI> ui;
    BenchUIWindow* window = nullptr;

    // Icons with labels, or (reference) an image and a text in each place.
    explicit WidgetScene(bool icons)
    {
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        window = new BenchUIWindow(ui.get(), 41);
        window->Show(false);
        SIconLabelStyle style;
        style.fontSize = 14;
        style.fontIndex = UIFONT_GENERAL;
        style.textColour = 0xFFFFFFFFu;
        style.anchorFlags = 0x22;
        // One counter supplies the element keys in both modes, because the reference adds two
        // elements per place: icons take 0 to 199, images and texts together 0 to 399.
        uint32_t index = 0;
        for (int i = 0; i < kIcons; ++i)
        {
            // Places form 20 columns and 10 rows at a pitch of 80. Place 25 starts at (400, 80)
            // and ends at (464, 144), leaving a gap of 16 to its neighbours.
            const int32_t x = (i % 20) * 80;
            const int32_t y = (i / 20) * 80;
            const C2Rect rect(x, y, x + 64, y + 64);
            if (icons)
            {
                auto* icon = new C2UIIcon(false);
                window->AddElement(icon, index++);
                icon->SetRect(rect);
                icon->SetIconImages(u"UI\\b\\i.tga", u"UI\\b\\r.tga", u"UI\\b\\p.tga", false);
                icon->SetLabelStyle(style);
                icon->SetLabelText(u"12");
            }
            else
            {
                auto* image = new C2UIImage();
                window->AddElement(image, index++);
                image->SetRect(rect);
                image->SetImage(u"UI\\b\\i.tga", false);
                auto* text = new C2UIText();
                window->AddElement(text, index++);
                text->SetFont(14, UIFONT_GENERAL, 0, 0);
                text->SetRect(rect);
                text->SetAlignment(0x22);
                text->SetText(u"12");
            }
        }
    }
};

// Runs the same frame for both scenes, so a difference in time or allocations comes from the
// widgets. The previous mouse state trails the current one by a frame, and both start at their
// defaults.
void RunWidgetFrames(benchmark::State& state, bool icons)
{
    WidgetScene scene(icons);
    C2MouseParams mouse;
    C2MouseParams previous;
    uint64_t allocations = 0;
    int step = 0;
    for (auto _ : state)
    {
        // The cursor sweeps the rows, so that icons change state every frame.
        previous = mouse;
        // The cursor moves 37 to the right per frame and drops one row when it passes 1600. Step
        // 43 gives (1591, 32) and step 44 gives (28, 112); the offset of 32 keeps it at mid-height
        // of a row, and the modulo by 800 returns it to the top after ten rows.
        mouse.x = static_cast<float>((step * 37) % 1600);
        mouse.y = static_cast<float>(((step * 37) / 1600 * 80 + 32) % 800);
        ++step;
        const uint64_t before = bench::CountedAllocations();
        CGameToGraphicsInterchangeData frame;
        // The interface is given the address of a local record, so the pointer has to be cleared
        // again before the record goes out of scope at the end of the iteration.
        scene.ui->SetFrameData(&frame);
        scene.ui->SetFocus(scene.window->FindFocusElement(&mouse, true));
        scene.window->UpdateFrame(16.0f, &mouse, &previous);
        scene.window->DrawWindow();
        scene.ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(frame.GetGUIRenderData().GetCount());
        allocations += bench::CountedAllocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_LabelledIconsFrame(benchmark::State& state)
{
    RunWidgetFrames(state, true);
}
BENCHMARK(BM_LabelledIconsFrame)->Unit(benchmark::kMicrosecond);

// Reference: 200 images and 200 texts in the same places.
void BM_ImagesAndTextsReference(benchmark::State& state)
{
    RunWidgetFrames(state, false);
}
BENCHMARK(BM_ImagesAndTextsReference)->Unit(benchmark::kMicrosecond);

// About 2 KB of text with colour markup, in paragraphs.
std::u16string MarkedParagraph()
{
    std::u16string text;
    // Whole copies are appended and the surplus is kept, since cutting at 2048 could split a
    // colour tag. Each copy has 147 units, so 14 copies give 2058.
    while (text.size() < 2048)
        text += u"The hero walks [ffc0a060]through the dark forest[/ffc0a060] and finds a sword. "
                u"Beyond the ford the [ff60a0c0]old tower[/ff60a0c0] keeps its watch.\n";
    return text;
}

struct BoxScene
{
    std::unique_ptr<C2UI> ui;
    BenchUIWindow* window = nullptr;
    C2UITextBox* box = nullptr;

    BoxScene()
    {
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        window = new BenchUIWindow(ui.get(), 42);
        window->Show(false);
        box = new C2UITextBox(1);
        window->AddElement(box, 1);
        box->SetFont(16, UIFONT_TEXT, 0, 0);
        box->SetRect(C2Rect(0, 0, 400, 200));
        box->SetText(MarkedParagraph().c_str());
    }
};

void BM_TextBoxRefresh(benchmark::State& state)
{
    BoxScene scene;
    // The tests run from left to right, so visibility is asked only of a scroll bar that exists.
    // Without a visible bar the refresh would not be the case this benchmark is about, and the run
    // is skipped.
    if (scene.box->GetFont() == nullptr || scene.box->GetScrollBar() == nullptr ||
        !scene.box->GetScrollBar()->IsVisible())
    {
        state.SkipWithError("the box has no font or shows no scroll bar");
        return;
    }
    // Building the scene may already have measured text, so the count is taken here and subtracted
    // later to leave only the refreshes.
    const uint64_t measuresBefore = scene.box->GetMeasureCount();
    for (auto _ : state)
    {
        scene.box->RefreshText();
        benchmark::DoNotOptimize(scene.box->GetLineCount());
    }
    state.counters["measures/refresh"] =
        static_cast<double>(scene.box->GetMeasureCount() - measuresBefore) / static_cast<double>(state.iterations());
    state.counters["lines"] = scene.box->GetLineCount();
}
BENCHMARK(BM_TextBoxRefresh)->Unit(benchmark::kMicrosecond);

// Reference: one wrap of the text without its tags and one markup parse.
void BM_WrapAndParseReference(benchmark::State& state)
{
    BoxScene scene;
    CWordProcessor processor;
    processor.SetFont(scene.box->GetFont());
    const C2String text(MarkedParagraph().c_str());
    // Wrapping gets the text without tags, so that they add no width to a line, while the parser
    // below needs the tagged text. The removal happens once, outside the timing.
    const C2String plain = RemoveMarkupTags(text);
    A2Array<SWordProcessorTextLine> lines;
    C2UIText parser;
    for (auto _ : state)
    {
        processor.WrapText(lines, plain.GetBuffer(), 400.0f, 0);
        benchmark::DoNotOptimize(parser.ParseMarkup(text).GetLength());
    }
    // No starting count is subtracted, because this processor is new and wraps only inside the
    // loop.
    state.counters["measures/wrap"] =
        static_cast<double>(processor.GetMeasureCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WrapAndParseReference)->Unit(benchmark::kMicrosecond);
} // namespace
