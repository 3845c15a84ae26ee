// The graphics core's frame of the sample map as a new character first sees
// it: the real OpenGL device (EGL without a surface when headless, llvmpipe
// on a machine without a GPU) at 1280 x 720, twenty units of the map's sample
// type standing before the hero, the HUD up and the inventory opened by its
// key. The same frame with the interface's drawing switched off is the
// reference of the same run: the difference is what the interface costs.
// The same frame with the high shaders off (the options' switch that turns
// the post-process chain off, and with it the shadow maps, the forward
// lights and the extra scene pass) is the reference of the post chain.
//
// Each iteration steps the clock by one 16 ms frame, runs the game core's
// tick (not timed: it builds the frame record, the interface's element list
// with it) and then times the graphics core's tick (the render commands of
// the game frame and the render core's frame) up to the moment the GPU has
// finished it, so that llvmpipe's rasterising threads count too (the
// process's CPU time per frame is reported beside it).
// Counters: the game tick's own time (the same work in both runs), the share
// of the last frame's pixels that are not black ("lit") and the same inside
// the inventory window's rectangle ("inventory_lit"), which show whether the
// frames timed drew the scene and the interface at all, and the device calls
// of a frame by kind (draws, render states, textures, shader and constant
// sets, target changes, clears, locks), which show what a difference between
// two runs is made of.
#include "GameSourceDir.h"
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/CoreCommandTypes.h"
#include "app/core/GameCorePost.h"
#include "app/core/InputCommands.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioSystemThread.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "platform/Clock.h"
#include "platform/D3D9Device.h"
#include "platform/Registry.h"
#include "platform/VideoSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/HostGamePath.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIHandler.h"
#include "ui/WindowIds.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr int64_t kFrameMilliseconds = 16;
constexpr int32_t kSpawnedUnits = 20;
constexpr const char16_t* kUnitType = u"Reed_Stalker";
constexpr int32_t kMaxLoadFrames = 1200;
// Frames after the set-up before anything is timed: the spawned units'
// models and the windows' pictures arrive.
constexpr int32_t kSettleFrames = 120;
// Frames after a switch of the settings before the frames are timed.
constexpr int32_t kSwitchFrames = 10;

void CursorAtTheMiddle(float& x, float& y)
{
    x = static_cast<float>(kScreenWidth) * 0.5f;
    y = static_cast<float>(kScreenHeight) * 0.5f;
}

// The game started once per process, on the way a player takes: the program
// in its menu, a new character on the sample map, then the units and the
// inventory. The saves and settings go to a folder of the run's own.
class CPlayableMapFrame
{
public:
    static CPlayableMapFrame& Get()
    {
        static CPlayableMapFrame frame;
        return frame;
    }

    const std::string& Error() const { return m_error; }

    // One game frame: the clock steps, the game core builds the record and
    // the audio core takes the frame's sounds (left queued, they would pile
    // up and slow every later game frame).
    void GameTick()
    {
        m_clock.AdvanceMilliseconds(kFrameMilliseconds);
        CGameCoreThread::Tick();
        CAudioSystemThread::Tick();
    }
    // The graphics core's tick, finished on the GPU.
    void GraphicsTick()
    {
        CGraphicsCoreThread::Tick();
        m_device->WaitForGPU();
    }
    void Frame()
    {
        GameTick();
        GraphicsTick();
    }
    uint64_t BackendErrors() const { return m_device->GetD3D()->CountBackendErrors(); }
    uint64_t CountCalls(std::initializer_list<platform::D3DCall> calls) const
    {
        uint64_t count = 0;
        for (platform::D3DCall call : calls)
            count += m_device->GetD3D()->CountCalls(call);
        return count;
    }
    // The share of the back buffer's pixels inside the rectangle that are
    // not black, read after a frame; the whole screen for an empty rectangle.
    double LitShare(C2Rect rect) const
    {
        std::vector<uint8_t> pixels;
        uint32_t width = 0, height = 0;
        if (!m_device->ReadPixels(m_device->GetD3D()->BackBuffer(), pixels, width, height))
            return -1.0;
        if (rect.right <= rect.left || rect.bottom <= rect.top)
            rect = C2Rect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
        const int32_t left = std::clamp(rect.left, 0, static_cast<int32_t>(width));
        const int32_t right = std::clamp(rect.right, left, static_cast<int32_t>(width));
        const int32_t top = std::clamp(rect.top, 0, static_cast<int32_t>(height));
        const int32_t bottom = std::clamp(rect.bottom, top, static_cast<int32_t>(height));
        int64_t lit = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
            {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
                lit += (p[0] | p[1] | p[2]) != 0 ? 1 : 0;
            }
        const int64_t area = static_cast<int64_t>(right - left) * (bottom - top);
        return area > 0 ? static_cast<double>(lit) / static_cast<double>(area) : 0.0;
    }
    static C2Rect WindowRect(uint32_t windowId)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        C2UI* ui = battle != nullptr ? battle->GetUI() : nullptr;
        C2UIHandler* handler = ui != nullptr ? ui->GetHandler(windowId) : nullptr;
        if (handler == nullptr)
            return C2Rect(0, 0, 0, 0);
        // The windows that keep no size of their own span their shown top elements.
        C2Rect rect = handler->GetWindowRect();
        if (rect.right > rect.left && rect.bottom > rect.top)
            return rect;
        bool any = false;
        for (const auto& [id, element] : handler->GetElements())
        {
            if (element == nullptr || element->GetParent() != nullptr || !element->IsVisible())
                continue;
            const C2Rect& own = element->GetScreenRect();
            if (own.right <= own.left || own.bottom <= own.top)
                continue;
            rect = any ? C2Rect(std::min(rect.left, own.left), std::min(rect.top, own.top),
                                std::max(rect.right, own.right), std::max(rect.bottom, own.bottom))
                       : own;
            any = true;
        }
        // Never the whole screen for a window that shows nothing.
        return any ? rect : C2Rect(0, 0, 1, 1);
    }
    // The post-process entries the frame's chain may draw: the current
    // weather's and the render core's timed ones.
    static int32_t PostProcessEntries()
    {
        CRenderCore* core = CRenderCore::PeekInstance();
        if (core == nullptr || core->GetWeatherSystem() == nullptr)
            return 0;
        A2Array<C2PostProcess> timed;
        core->GetPostProcesses().CollectActive(timed);
        return core->GetCurrentWeatherSetting()->PostProcesses.GetCount() + timed.GetCount();
    }
    int32_t SoldierCount() const
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        return entities != nullptr ? entities->GetSoldiers().GetCount() : 0;
    }

private:
    CPlayableMapFrame() : m_root(fs::temp_directory_path() / ("render_frame_bench_" + std::to_string(::getpid())))
    {
        m_error = SetUp();
    }
    ~CPlayableMapFrame()
    {
        if (CGameCoreThread::IsInitialized())
        {
            CGameCoreThread::RequestQuit();
            CGameCoreThread::Tick();
        }
        if (CAudioSystemThread::IsInitialized())
        {
            CAudioSystemThread::RequestQuit();
            CAudioSystemThread::Tick();
        }
        if (CGraphicsCoreThread::IsInitialized())
        {
            CGraphicsCoreThread::RequestQuit();
            CGraphicsCoreThread::Tick();
        }
        C2QZPK::CloseThreadPacks();
        SetGameCorePoster(nullptr);
        C2Selector::SetCursorSource(nullptr);
        platform::SetClockSource(nullptr);
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::Recording);
        platform::ShutdownVideo();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    bool FramesUntil(const std::function<bool()>& done, int32_t limit = kMaxLoadFrames)
    {
        for (int32_t frame = 0; frame < limit; ++frame)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    static CHero* LocalHero()
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        return battle != nullptr && CMainCore::GetCoreMode() == CMainCore::kModeLevel ? battle->GetLocalHero()
                                                                                      : nullptr;
    }

    std::string SetUp()
    {
        // The documents folder (saves) and the settings store of the run's own.
        fs::create_directories(m_root / "config");
        setenv("HOME", m_root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        platform::SetRegistryFilePath((m_root / "registry.reg").string());
        // As the entry point does: the switches and camera limits.
        C2ConstArray::RegisterDebugSwitches();
        GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        platform::SetClockSource(&m_clock);
        SetGameCorePoster(&CGameCoreThread::PostCommand);

        if (!platform::InitVideo(platform::VideoBackendKind::Headless))
            return "no headless video";
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::OpenGL);
        // The graphics core makes its device on its first tick. Without a
        // display the device draws through EGL and never asks the window.
        auto* graphics = new CGraphicsCoreThread::CInitializeData();
        graphics->pWindow = reinterpret_cast<platform::Window*>(uintptr_t{1});
        graphics->nWidth = kScreenWidth;
        graphics->nHeight = kScreenHeight;
        graphics->bWindowed = true;
        CGraphicsCoreThread::SetInitializeData(graphics);
        CGraphicsCoreThread::Start();
        CGraphicsCoreThread::Tick();
        CGraphicsCoreThread* core = CGraphicsCoreThread::GetRunningInstance();
        m_device = core != nullptr ? core->GetDevice() : nullptr;
        if (m_device == nullptr || m_device->GetD3D() == nullptr ||
            m_device->GetD3D()->GetBackendKind() != platform::D3D9BackendKind::OpenGL)
            return "no OpenGL 4.5 core device";

        // The audio core as the program starts it, on SDL's silent driver
        // unless the environment names another.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        CAudioSystemThread::SetInitializeData(new CAudioSystemThread::CInitializeData());
        CAudioSystemThread::Start();
        CAudioSystemThread::Tick();

        C2Selector::SetCursorSource(&CursorAtTheMiddle);
        auto* game = new CGameCoreThread::CInitializeData();
        game->nWidth = kScreenWidth;
        game->nHeight = kScreenHeight;
        CGameCoreThread::SetInitializeData(game);
        CGameCoreThread::Start();
        CGameCoreThread::Tick();
        if (!CMainCore::HasInstance())
            return "the game core made no main core";

        // A new character started as the new-game window does it. The game's
        // random streams start at 0, so that every run sets the same scene.
        CMainCore::GetInstance(false)->GetRandomGenerator()->Reset();
        CCharacterProfile* profile = CMainCore::FindProfile();
        if (profile == nullptr || !profile->CreateNewCharacter(u"Wren", DIFFICULTY_NORMAL, false, false) ||
            !profile->StartGame(u"Wren", C2String(), false, false))
            return "the new character did not start";
        if (!FramesUntil([] { return LocalHero() != nullptr && CMainCore::FindBattleCore()->IsLevelLoaded(); }))
            return "the sample map did not load";
        // Hero and companion enter at one point and push each other apart.
        D3DXVECTOR3 last = LocalHero()->GetPosition();
        FramesUntil([&] {
            const D3DXVECTOR3 now = LocalHero()->GetPosition();
            const bool still = now.x == last.x && now.y == last.y;
            last = now;
            return still;
        });

        // The units stand in rows before the hero, where the camera shows
        // them, for a player that is no enemy of the hero's: a fight would
        // change the scene from frame to frame.
        CPlayer* owner = FindOrCreateScriptPlayer(false);
        const D3DXVECTOR3 hero = LocalHero()->GetPosition();
        const uint32_t type = HashNameLower(kUnitType);
        for (int32_t i = 0; i < kSpawnedUnits; ++i)
        {
            const D3DXVECTOR2 at(hero.x + 60.0f + 25.0f * static_cast<float>(i / 5),
                                 hero.y - 50.0f + 25.0f * static_cast<float>(i % 5));
            if (SpawnScriptSoldier(type, C2String(), at, D3DXVECTOR2(-1.0f, 0.0f), owner, true, 0, false) == nullptr)
                return "a unit of the sample type was not made";
        }

        // The inventory opens at its key, as the player opens it.
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, 'I', 0));
        Frame();
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyUp, 'I', 0));
        Frame();
        for (int32_t frame = 0; frame < kSettleFrames; ++frame)
            Frame();
        if (!IsWindowVisible(WindowId::BattleInventory))
            return "the inventory window is not open";
        if (!IsWindowVisible(WindowId::BattleLowerLeft))
            return "the HUD is not up";
        return std::string();
    }

    static bool IsWindowVisible(uint32_t windowId)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        C2UI* ui = battle != nullptr ? battle->GetUI() : nullptr;
        C2UIHandler* handler = ui != nullptr ? ui->GetHandler(windowId) : nullptr;
        if (handler == nullptr)
            return false;
        bool enabled = false, visible = false, modal = false;
        int32_t layer = 0;
        ui->GetHandlerState(handler, enabled, visible, layer, modal);
        return visible;
    }

    fs::path m_root;
    platform::SteppedClock m_clock{1000000};
    CDevice* m_device = nullptr;
    std::string m_error;
};

// Arguments: gui 1 draws the interface, 0 is the reference without it;
// post 1 keeps the high shaders on, 0 is the reference with them off.
void BM_PlayableMapRenderFrame(benchmark::State& state)
{
    CPlayableMapFrame& frame = CPlayableMapFrame::Get();
    if (!frame.Error().empty())
    {
        state.SkipWithError(frame.Error().c_str());
        return;
    }
    const bool gui = state.range(0) != 0;
    const bool post = state.range(1) != 0;
    CRenderCore::SetGUIRenderingEnabled(gui);
    // The settings go to the render core as a player's change of them does;
    // the shaders' textures are made again for the other mode meanwhile.
    C2Options::GetInstance()->SetHighShaders(post);
    for (int32_t settle = 0; settle < kSwitchFrames; ++settle)
        frame.Frame();
    using platform::D3DCall;
    struct SCallKind
    {
        const char* name;
        std::initializer_list<D3DCall> calls;
        uint64_t before = 0;
    };
    SCallKind callKinds[] = {
        {"calls_draw", {D3DCall::DrawPrimitive, D3DCall::DrawIndexedPrimitive}},
        {"calls_render_state", {D3DCall::SetRenderState}},
        {"calls_texture", {D3DCall::SetTexture}},
        {"calls_shader", {D3DCall::SetVertexShader, D3DCall::SetPixelShader}},
        {"calls_constants", {D3DCall::SetVertexShaderConstantF, D3DCall::SetPixelShaderConstantF}},
        {"calls_target", {D3DCall::SetRenderTarget, D3DCall::SetDepthStencilSurface}},
        {"calls_clear", {D3DCall::Clear}},
        {"calls_lock", {D3DCall::Lock}},
    };
    for (SCallKind& kind : callKinds)
        kind.before = frame.CountCalls(kind.calls);
    const uint64_t errorsBefore = frame.BackendErrors();
    double gameSeconds = 0.0;
    for (auto _ : state)
    {
        const auto gameStart = std::chrono::steady_clock::now();
        frame.GameTick();
        const auto start = std::chrono::steady_clock::now();
        frame.GraphicsTick();
        const auto end = std::chrono::steady_clock::now();
        gameSeconds += std::chrono::duration<double>(start - gameStart).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // The device calls of a timed frame, on average.
    for (const SCallKind& kind : callKinds)
        state.counters[kind.name] = static_cast<double>(frame.CountCalls(kind.calls) - kind.before) /
                                    static_cast<double>(state.iterations());
    // What the timed frames drew, read from the last one: a frame that draws
    // nothing is cheap, and these show it.
    state.counters["lit"] = frame.LitShare(C2Rect(0, 0, 0, 0));
    state.counters["inventory_lit"] = frame.LitShare(CPlayableMapFrame::WindowRect(WindowId::BattleInventory));
    state.counters["post_entries"] = CPlayableMapFrame::PostProcessEntries();
    CRenderCore::SetGUIRenderingEnabled(true);
    C2Options::GetInstance()->SetHighShaders(true);
    for (int32_t settle = 0; settle < kSwitchFrames; ++settle)
        frame.Frame();
    if (frame.BackendErrors() != errorsBefore)
        state.SkipWithError("the device reported GL errors");
    state.counters["game_tick_ms"] = benchmark::Counter(gameSeconds * 1000.0 / static_cast<double>(state.iterations()));
    state.counters["soldiers"] = frame.SoldierCount();
    state.SetLabel(!post ? "high shaders off (reference of the post chain)"
                   : gui ? "interface drawn"
                         : "interface off (reference of the interface)");
}
// The CPU column is the whole process's, llvmpipe's threads included (the
// game tick too): the work of a frame, which a loaded machine stretches less
// than the wall time.
BENCHMARK(BM_PlayableMapRenderFrame)
    ->ArgNames({"gui", "post"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
