// The minimap with 500 points filled by its owner and 200 points of the map
// description, updated and drawn each frame, against 700 plain images placed
// and drawn in the same places. The minimap moves one display image per icon
// array, so its element count stays the same however many points it shows.
#include "bench/support/CountingAllocator.h"
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/game/C2UIMinimap.h"
#include "ui/CPoiData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Compares a minimap's frame with one built from separate images. MinimapScene constructs either
// side from a flag, and RunMinimapFrames wraps the frame body passed to it in the same frame
// record and allocation count. MinimapBenchPlace gives both sides the same positions, with the map
// description's points following the owner's. The minimap's points are filled once before the
// timing, so the loop covers its update and drawing but not the refill.
constexpr int32_t kMinimapDynamic = 500;
constexpr int32_t kMinimapStatic = 200;

// Lays points out 25 to a row, 20 apart across and 18 apart down, around a centre of (0, 0). Point
// 0 lies at (-250, -250) and point 699 at (230, 236), so all 700 stay within 250 of the centre on
// both axes.
D3DXVECTOR2 MinimapBenchPlace(int32_t i)
{
    return D3DXVECTOR2(static_cast<float>(i % 25) * 20.0f - 250.0f, static_cast<float>(i / 25) * 18.0f - 250.0f);
}

struct MinimapScene
{
    std::unique_ptr<C2UI> ui;
    BenchUIWindow* window = nullptr;
    C2UIMinimap* minimap = nullptr;
    std::vector<C2UIImage*> images;

    explicit MinimapScene(bool useMinimap)
    {
        CMainCore* core = CMainCore::GetInstance();
        core->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        window = new BenchUIWindow(ui.get(), 11);
        window->Show(false);
        // The reference scene stops here with 700 images, no battle core and a null minimap, so
        // FillPoints may only be called on a scene built with the flag set.
        if (!useMinimap)
        {
            for (int32_t i = 0; i < kMinimapDynamic + kMinimapStatic; ++i)
            {
                auto* image = new C2UIImage();
                window->AddElement(image, static_cast<uint32_t>(i + 1));
                image->SetImage(u"UI\\Map\\POI\\Enemy.tga", false);
                images.push_back(image);
            }
            return;
        }
        auto* battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        C2MapData map;
        const char16_t* const pictures[] = {u"Well", u"Inn", u"Tower", u"Cave", u"Camp"};
        for (int32_t i = 0; i < kMinimapStatic; ++i)
        {
            C2PoiMapData point;
            // Indices continue after the 500 dynamic points, so the two sets share no place: the
            // first static point is number 500, at (-250, 110).
            point.position = MinimapBenchPlace(kMinimapDynamic + i);
            point.label = u"place";
            point.picture = pictures[i % 5];
            map.POI.Add(point);
        }
        battle->SetMapDescription(&map);
        minimap = new C2UIMinimap();
        window->AddElement(minimap, 1);
        minimap->SetRect(C2Rect(100, 100, 600, 600));
        minimap->SetTooltip(0, 17, nullptr);
        minimap->SetMapImage(u"Levels\\Bench\\map.tga");
        // Layer 13 is created here because FillPoints gives that type to some of its points.
        minimap->CreatePoiLayer(13, u"UI\\Map\\POI\\MapPin.tga");
    }
    // The interface is released while the battle core is still set, and only then is the battle
    // core cleared, so the next scene does not start with this one's.
    ~MinimapScene()
    {
        ui.reset();
        CMainCore::GetInstance()->SetBattleCore(nullptr);
    }

    // The owner's refill of the points, as the map logic does every update.
    void FillPoints()
    {
        A2Array<CPoiData>& points = minimap->GetDynamicPois();
        // Clearing first makes a refill replace the points, so the list stays at 500 however often
        // this runs.
        points.Clear();
        // Points 0, 50 and so on up to 450 get type 13, ten in all; the others cycle through types
        // 2 to 5, so point 7 gets type 5.
        for (int32_t i = 0; i < kMinimapDynamic; ++i)
            points.Add(CPoiData(static_cast<uint32_t>(i % 50 == 0 ? 13 : 2 + i % 4), MinimapBenchPlace(i), u"unit",
                                C2String()));
    }
};

template <class Frame> void RunMinimapFrames(benchmark::State& state, MinimapScene& scene, Frame frameBody)
{
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        CGameToGraphicsInterchangeData frame;
        scene.ui->SetFrameData(&frame);
        // The body runs while the interface points at the local record. Anything it draws has to
        // be finished before the pointer is cleared on the next line.
        frameBody();
        scene.ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(frame.GetGUIRenderData().GetCount());
        allocations += bench::CountedAllocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_MinimapFrame(benchmark::State& state)
{
    MinimapScene scene(true);
    scene.FillPoints();
    scene.minimap->Update(16.0f, nullptr); // the types registered, as after the first frame
    // Taken after the warm-up update, so that elements made on first use are already counted and a
    // later difference means the timed frames added or removed some.
    const int32_t children = scene.minimap->GetChildCount();
    RunMinimapFrames(state, scene, [&scene]() {
        scene.minimap->Update(16.0f, nullptr);
        scene.minimap->Draw();
    });
    if (scene.minimap->GetChildCount() != children)
        state.SkipWithError("the minimap's element count changed");
    state.counters["elements"] = static_cast<double>(children);
}
BENCHMARK(BM_MinimapFrame)->Unit(benchmark::kMicrosecond);

// Reference: 700 images, each placed and drawn once per frame.
void BM_MinimapReferenceImages(benchmark::State& state)
{
    MinimapScene scene(false);
    RunMinimapFrames(state, scene, [&scene]() {
        for (size_t i = 0; i < scene.images.size(); ++i)
        {
            const D3DXVECTOR2 place = MinimapBenchPlace(static_cast<int32_t>(i));
            // 350 is the middle of the minimap's 100 to 600 rectangle, so images land where its
            // points would at a scale of 1. Place 0 maps to (100, 100) and gets a rectangle from
            // 88 to 112 on both axes.
            const auto x = static_cast<int32_t>(350.0f + place.x);
            const auto y = static_cast<int32_t>(350.0f + place.y);
            C2Rect rect(x - 12, y - 12, x + 12, y + 12);
            // The rectangle travels as an address inside an integer argument, so the variable must
            // be a real C2Rect that is alive during the call.
            scene.images[i]->SetProperty(UIProp::Rect, 0.0f, nullptr, reinterpret_cast<uint64_t>(&rect));
            scene.images[i]->Draw();
        }
    });
}
BENCHMARK(BM_MinimapReferenceImages)->Unit(benchmark::kMicrosecond);
} // namespace
