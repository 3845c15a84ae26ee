// One window of 1,000 elements with the cursor over it: the per-frame update
// and drawing against a plain loop that fills the same number of quads, and
// the cursor search against a bare sort and rectangle test.
#include "bench/ui/BenchWindow.h"
#include "bench/support/CountingAllocator.h"
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/C2Window.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace
{
// Measures a crowded window in two ways: a whole frame of update and drawing, and a single search
// for the element under the cursor. All four benchmarks build the same Scene, a grid of
// alternating images and dummies with mixed draw orders and a fixed cursor. The references take
// their element pointers from that window but bypass its methods: one fills render items directly,
// the other sorts and tests rectangles itself. The heap settings apply to the whole process and
// are made before any benchmark runs.
constexpr int kElements = 1000;

// glibc hands the top of the heap back to the system once more than 128 KB
// lie free there: a frame of 1,000 items crosses that line every iteration
// and would time page faults instead of the work. Keep the heap.
const int g_KeepHeap = [] {
    // Both limits become 64 MiB: the first keeps free memory at the top of the heap, the second
    // serves blocks below that size from the heap instead of separate mappings. Setting them also
    // turns off glibc's own adjustment of these thresholds. The stored 0 is unused; the
    // initialiser exists for its calls.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    return 0;
}();

struct Scene
{
    std::unique_ptr<C2UI> ui;
    BenchUIWindow* window = nullptr;
    C2MouseParams mouse;

    Scene()
    {
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        window = new BenchUIWindow(ui.get(), 40);
        window->Show(false);
        for (int i = 0; i < kElements; ++i)
        {
            C2UIElement* element = nullptr;
            // Even indices become images and odd ones dummies, 500 of each, so only half of the
            // elements carry a picture.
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
            // Elements stand 40 to a row at a pitch of 40, each 36 wide and high, so none overlap.
            // The cursor at (405, 405) lies in element 410, whose rectangle runs from (400, 400)
            // to (436, 436).
            const int32_t x = (i % 40) * 40;
            const int32_t y = (i / 40) * 40;
            element->SetRect(C2Rect(x, y, x + 36, y + 36));
            // Neighbours get orders 0, 1, 2 in turn, so the elements are not yet in draw order and
            // a sort has work to do.
            element->SetDrawOrder(i % 3);
        }
        mouse.x = 405.0f;
        mouse.y = 405.0f;
        ui->SetFocus(window->FindFocusElement(&mouse, true));
    }
};

void FillQuad(S2GUIRenderData* item, const C2UIElement& element)
{
    item->nKind = S2GUIRenderData::kKindQuad;
    item->mTransform = element.GetDrawTransform();
    item->nColor = 0xFFFFFFFFu;
    item->nSecondColor = element.GetAdditiveColour();
    item->nTextureId = static_cast<uint32_t>(element.GetTextureId());
    item->fFactor = 1.0f;
}

void BM_WindowFrame(benchmark::State& state)
{
    Scene scene;
    // Both mouse states are equal throughout: the cursor rests, and the focus found by the scene's
    // constructor stays set. The search is timed by its own benchmark.
    C2MouseParams previous = scene.mouse;
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        CGameToGraphicsInterchangeData frame;
        scene.ui->SetFrameData(&frame);
        scene.window->UpdateFrame(16.0f, &scene.mouse, &previous);
        scene.window->DrawWindow();
        scene.ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(frame.GetGUIRenderData().GetCount());
        allocations += bench::CountedAllocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMicrosecond);

// Reference: the same number of quads filled and handed to a frame record.
void BM_FillQuadsReference(benchmark::State& state)
{
    Scene scene;
    std::vector<C2UIElement*> elements;
    for (const auto& [id, element] : scene.window->GetElements())
        elements.push_back(element);
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        CGameToGraphicsInterchangeData frame;
        for (int64_t i = 0; i < state.range(0); ++i)
        {
            // The modulo allows a count above the number of elements by starting over; with the
            // largest argument, 1000, it uses each element once.
            const C2UIElement* element = elements[static_cast<size_t>(i) % elements.size()];
            auto* item = new S2GUIRenderData();
            // Allocated inside the counted span and passed on as a raw pointer; this loop does not
            // delete it.
            FillQuad(item, *element);
            frame.AddGUIRenderData(item);
        }
        benchmark::DoNotOptimize(frame.GetGUIRenderData().GetCount());
        allocations += bench::CountedAllocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FillQuadsReference)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FindFocusElement(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.window->FindFocusElement(&scene.mouse, false));
}
BENCHMARK(BM_FindFocusElement)->Unit(benchmark::kMicrosecond);

// Reference: sort 1,000 pointers by draw order, then test rectangles from the top down.
void BM_SortAndRectTestReference(benchmark::State& state)
{
    Scene scene;
    std::vector<C2UIElement*> elements;
    for (const auto& [id, element] : scene.window->GetElements())
        elements.push_back(element);
    std::vector<C2UIElement*> sorted;
    sorted.reserve(elements.size());
    const float x = scene.mouse.x, y = scene.mouse.y;
    for (auto _ : state)
    {
        // Restores the unsorted order, so every iteration sorts the same input. The reserved
        // capacity is enough, and the copy allocates nothing.
        sorted.assign(elements.begin(), elements.end());
        std::sort(sorted.begin(), sorted.end(), [](const C2UIElement* a, const C2UIElement* b) {
            return a->GetDrawOrder() < b->GetDrawOrder();
        });
        C2UIElement* hit = nullptr;
        // The sort is ascending, so walking backwards meets the highest draw order first and the
        // first hit is the topmost one. The order among equal values is unspecified, which cannot
        // change the hit here because the rectangles do not overlap.
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        {
            const C2Rect& r = (*it)->GetScreenRect();
            // Left and top edges belong to the rectangle, right and bottom edges do not: a span
            // from 400 to 436 takes 400 and 405 but not 436.
            if (static_cast<float>(r.left) <= x && x < static_cast<float>(r.right) &&
                static_cast<float>(r.top) <= y && y < static_cast<float>(r.bottom))
            {
                hit = *it;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_SortAndRectTestReference)->Unit(benchmark::kMicrosecond);
} // namespace
