// The menu core's frame over every menu window with five mouse snapshots per
// frame, against the interface manager's update and drawing of the same
// windows called directly: what the menu frame adds around the interface.
#include "app/core/C2Mouse.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kMenuBenchSnapshots = 5;
constexpr float kMenuBenchFrameTime = 40.0f;

class CMenuBenchCore : public CGLMenuCore
{
protected:
    float ReadFrameTime() const override { return kMenuBenchFrameTime; }
};

struct MenuBenchScene
{
    std::unique_ptr<CMenuBenchCore> menu = std::make_unique<CMenuBenchCore>();
    C2Mouse* mouse = nullptr;

    MenuBenchScene()
    {
        CMainCore* core = CMainCore::GetInstance();
        core->SetScreenSize(1920, 1080);
        menu->CreateUI();
        // The graphics thread's two answers: the scene is ready from the first frame on.
        menu->OnLevelPropertiesLoaded();
        menu->OnFinishedLoad();
        CGameToGraphicsInterchangeData first;
        menu->RunFrame(&first);
        CGraphicsCoreThread::DiscardQueue();
        mouse = core->GetMouse();
        mouse->m_history.DeleteAll();
        for (int i = 0; i < kMenuBenchSnapshots; ++i)
            mouse->m_history.Add(new C2MouseParams());
    }
    ~MenuBenchScene() { menu->Release(); }

    // The cursor crosses the screen a little further each frame.
    void MoveCursor(int64_t frame)
    {
        for (int i = 0; i < kMenuBenchSnapshots; ++i)
        {
            const float t = static_cast<float>((frame * kMenuBenchSnapshots + i) % 1500);
            mouse->m_history[i]->x = t;
            mouse->m_history[i]->y = t * 0.66f;
        }
    }
};

void BM_MenuCoreFrame(benchmark::State& state)
{
    MenuBenchScene scene;
    int64_t frame = 0;
    for (auto _ : state)
    {
        scene.MoveCursor(frame++);
        CGameToGraphicsInterchangeData record;
        scene.menu->RunFrame(&record);
        benchmark::DoNotOptimize(record.GetGUIRenderData().GetCount());
    }
}
BENCHMARK(BM_MenuCoreFrame)->Unit(benchmark::kMicrosecond);

// Reference: the manager's update and drawing of the same windows, called directly.
void BM_MenuCoreFrameReference(benchmark::State& state)
{
    MenuBenchScene scene;
    C2UI* ui = scene.menu->GetUI();
    int64_t frame = 0;
    for (auto _ : state)
    {
        scene.MoveCursor(frame++);
        CGameToGraphicsInterchangeData record;
        ui->SetFrameData(&record);
        ui->Update(kMenuBenchFrameTime, true);
        ui->UpdateWhenActive();
        ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(record.GetGUIRenderData().GetCount());
    }
}
BENCHMARK(BM_MenuCoreFrameReference)->Unit(benchmark::kMicrosecond);
} // namespace
