// The graphics core's frame of the sample map as a new character first sees
// it: the real OpenGL device (EGL without a surface when headless, llvmpipe
// on a machine without a GPU) at 1280 x 720, twenty units of the map's sample
// type standing before the hero, the HUD up and the inventory opened by its
// key. The same frame with the interface's drawing switched off is the
// reference of the same run: the difference is what the interface costs.
// The same frame with the high shaders off (the options' switch that turns
// the post-process chain off, and with it the shadow maps, the forward
// lights and the extra scene pass) is the reference of the whole high-shader
// path; the same frame with the high shaders on and the weather's post-process
// entries taken away for the run is the reference of the post chain alone.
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
#include "bench/support/BenchCheckRun.h"
#include "bench/support/BenchFixture.h"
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
#include "render/environment/C2WeatherSystem.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/HostGamePath.h"
#include "tests/support/OwnRunFolders.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIHandler.h"
#include "ui/WindowIds.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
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
// As a check run fewer: after 30 the timed frame's screen and inventory
// window are as lit as after 120 (after 15 both are still black), and each
// frame under the sanitizers on the software rasteriser costs about a second
// of CPU.
constexpr int32_t kCheckRunSettleFrames = 30;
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
        return BenchFixture<CPlayableMapFrame>();
    }

    const std::string& Error() const { return m_error; }
    // The run's own folder: its home, its saves and settings.
    const fs::path& Root() const { return m_root; }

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
        ++m_frames;
    }
    // The frames run since the fixture was made.
    int64_t Frames() const { return m_frames; }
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

    // Made and ended through BenchFixture, or alone while no fixture lives.
    // toTheMap false: the program up to its main menu with the new character
    // made, for the level's load (StartTheMap).
    explicit CPlayableMapFrame(bool toTheMap = true)
        : m_root(fs::temp_directory_path() / ("render_frame_bench_" + std::to_string(::getpid())))
    {
        m_error = SetUp();
        if (m_error.empty() && toTheMap)
            m_error = EnterTheMap();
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
        // The next fixture of the same process starts its cores as this one did.
        CGameCoreThread::Restart();
        CAudioSystemThread::Restart();
        CGraphicsCoreThread::Restart();
        C2QZPK::CloseThreadPacks();
        SetGameCorePoster(nullptr);
        C2Selector::SetCursorSource(nullptr);
        platform::SetClockSource(nullptr);
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::Recording);
        platform::ShutdownVideo();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

private:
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

    // The menu's picture has been presented: the render core's skip of the
    // first frames after the scene change has run out, and a frame has run
    // since (it presents at its start).
    bool MenuShown()
    {
        const CRenderCore* core = CRenderCore::PeekInstance();
        if (CMainCore::GetCoreMode() != CMainCore::kModeMenu || core == nullptr || core->GetPresentSkipCounter() != 0)
        {
            m_menuFramesShown = 0;
            return false;
        }
        return ++m_menuFramesShown > 1;
    }

    static CHero* LocalHero()
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        return battle != nullptr && CMainCore::GetCoreMode() == CMainCore::kModeLevel ? battle->GetLocalHero()
                                                                                      : nullptr;
    }

    std::string SetUp()
    {
        // The documents folder (saves), the settings store and the online
        // service's folders of the run's own.
        const COwnRunFolders folders(m_root, m_root);
        folders.ApplyToThisProcess();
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
        // The menu up and shown, as the player sees it before any click: its
        // scene, windows and first picture are the program's start, not the
        // level's load.
        if (!FramesUntil([this] { return MenuShown(); }))
            return "the main menu was not shown";

        // A new character made as the new-game window makes it. The game's
        // random streams start at 0, so that every run sets the same scene.
        CMainCore::GetInstance(false)->GetRandomGenerator()->Reset();
        CCharacterProfile* profile = CMainCore::FindProfile();
        if (profile == nullptr || !profile->CreateNewCharacter(u"Wren", DIFFICULTY_NORMAL, false, false))
            return "the new character was not made";
        return std::string();
    }

public:
    // The click that starts the made character's game, then frames up to
    // the first one that shows the loaded level.
    std::string StartTheMap()
    {
        CCharacterProfile* profile = CMainCore::FindProfile();
        if (profile == nullptr || !profile->StartGame(u"Wren", C2String(), false, false))
            return "the new character did not start";
        if (!FramesUntil([] { return LocalHero() != nullptr && CMainCore::FindBattleCore()->IsLevelLoaded(); }))
            return "the sample map did not load";
        Frame();
        return std::string();
    }

private:
    std::string EnterTheMap()
    {
        if (std::string error = StartTheMap(); !error.empty())
            return error;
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
        const int32_t settleFrames = BenchIsCheckRun() ? kCheckRunSettleFrames : kSettleFrames;
        for (int32_t frame = 0; frame < settleFrames; ++frame)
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
    int64_t m_frames = 0;
    int32_t m_menuFramesShown = 0;
    std::string m_error;
};

// Takes the weather's post-process entries away while it lives (when asked),
// and puts them back: those of every weather setting, since the current one
// is made from them again each frame (the blend around the camera's spots),
// and those of the current one; the counter "post_entries" of the run shows
// that none were left.
class CWeatherChainAside
{
public:
    explicit CWeatherChainAside(bool aside)
    {
        CRenderCore* core = CRenderCore::PeekInstance();
        if (!aside || core == nullptr || core->GetWeatherSystem() == nullptr)
            return;
        m_weather = core->GetWeatherSystem();
        for (int32_t i = 0; i <= C2WeatherSystem::kWeatherTypeCount; ++i)
        {
            A2Array<C2PostProcess>& entries = Entries(i);
            m_saved[i] = entries;
            entries.Clear();
        }
    }
    ~CWeatherChainAside() { PutBack(); }
    CWeatherChainAside(const CWeatherChainAside&) = delete;
    CWeatherChainAside& operator=(const CWeatherChainAside&) = delete;
    void PutBack()
    {
        if (m_weather != nullptr)
            for (int32_t i = 0; i <= C2WeatherSystem::kWeatherTypeCount; ++i)
                Entries(i) = m_saved[i];
        m_weather = nullptr;
    }

private:
    // The settings by index, the current one last.
    A2Array<C2PostProcess>& Entries(int32_t i)
    {
        return (i < C2WeatherSystem::kWeatherTypeCount ? m_weather->GetSetting(i) : m_weather->GetCurrentSetting())
            .PostProcesses;
    }

    C2WeatherSystem* m_weather = nullptr;
    A2Array<C2PostProcess> m_saved[C2WeatherSystem::kWeatherTypeCount + 1];
};

// Arguments: gui 1 draws the interface, 0 is the reference without it;
// post 1 keeps the high shaders on, 0 is the reference with them off, and 2
// keeps them on without the weather's post-process entries (the reference of
// the chain alone).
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
    const bool chain = state.range(1) != 2;
    CRenderCore::SetGUIRenderingEnabled(gui);
    // The settings go to the render core as a player's change of them does;
    // the shaders' textures are made again for the other mode meanwhile.
    C2Options::GetInstance()->SetHighShaders(post);
    // The chain's entries are the current weather's; they come back after the run.
    CWeatherChainAside chainAside(!chain);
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
    chainAside.PutBack();
    CRenderCore::SetGUIRenderingEnabled(true);
    C2Options::GetInstance()->SetHighShaders(true);
    for (int32_t settle = 0; settle < kSwitchFrames; ++settle)
        frame.Frame();
    if (frame.BackendErrors() != errorsBefore)
        state.SkipWithError("the device reported GL errors");
    state.counters["game_tick_ms"] = benchmark::Counter(gameSeconds * 1000.0 / static_cast<double>(state.iterations()));
    state.counters["soldiers"] = frame.SoldierCount();
    state.SetLabel(!post   ? "high shaders off (reference of the high-shader path)"
                   : !chain ? "post chain off (reference of the post chain)"
                   : gui    ? "interface drawn"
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
    ->Args({1, 2})
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Teardown(benchfixture::ReleaseAfterRun);
} // namespace

namespace
{
// The files below the given folders that a span of the program opened, seen
// through inotify watches on every folder below them.
class COpenedFiles
{
public:
    explicit COpenedFiles(const std::vector<fs::path>& roots) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const fs::path& root : roots)
        {
            Watch(root);
            std::error_code error;
            for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
                if (it->is_directory(error))
                    Watch(it->path());
        }
    }
    ~COpenedFiles()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    COpenedFiles(const COpenedFiles&) = delete;
    COpenedFiles& operator=(const COpenedFiles&) = delete;

    // Takes the events queued so far; false once the queue has overflowed
    // (the list would miss files).
    bool Drain()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;)
        {
            const ssize_t n = m_fd >= 0 ? ::read(m_fd, buffer, sizeof(buffer)) : -1;
            if (n <= 0)
                return !m_overflow && m_fd >= 0;
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & IN_Q_OVERFLOW) != 0)
                    m_overflow = true;
                const auto folder = m_folders.find(event->wd);
                if (folder == m_folders.end() || event->len == 0)
                    continue;
                const fs::path path = folder->second / event->name;
                if ((event->mask & IN_ISDIR) != 0)
                {
                    if ((event->mask & IN_CREATE) != 0)
                        Watch(path);
                }
                else if ((event->mask & IN_OPEN) != 0)
                    m_opened.insert(path);
            }
        }
    }
    const std::set<fs::path>& Opened() const { return m_opened; }

private:
    void Watch(const fs::path& folder)
    {
        const int wd = m_fd >= 0 ? ::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CREATE) : -1;
        if (wd >= 0)
            m_folders[wd] = folder;
    }

    int m_fd;
    bool m_overflow = false;
    std::map<int, fs::path> m_folders;
    std::set<fs::path> m_opened;
};

// Each file read whole into memory, as one buffer per file; the bytes read.
uint64_t ReadWhole(const std::vector<fs::path>& files, std::vector<char>& buffer)
{
    uint64_t bytes = 0;
    for (const fs::path& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            continue;
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size <= 0)
            continue;
        buffer.resize(static_cast<size_t>(size));
        in.read(buffer.data(), size);
        bytes += static_cast<uint64_t>(in.gcount());
        benchmark::DoNotOptimize(buffer.data());
    }
    return bytes;
}

// The sample map's level load as a player meets it: from the click that
// starts the new character's game in the main menu to the first frame that
// shows the loaded level, finished on the GPU (wall time). Each iteration
// starts the program to its menu afresh and shows the menu (not timed), so
// that every load is a first one, as a player's is. The files the load opened below the data
// folder and the run's home are listed as it runs; the reference reads the
// same files whole into memory, in the same run (the page cache holds them
// for both). Goal: under 1 s, and at most 3x the reads.
void BM_SampleMapLoad(benchmark::State& state)
{
    // The frame benchmark's fixture would hold the cores: it goes first.
    benchfixture::Release();
    std::vector<fs::path> files;
    double loadSeconds = 0.0;
    int64_t loadFrames = 0;
    for (auto _ : state)
    {
        CPlayableMapFrame frame(false);
        if (!frame.Error().empty())
        {
            state.SkipWithError(frame.Error().c_str());
            return;
        }
        COpenedFiles opened({fs::path(GAME_SOURCE_DIR) / "data", frame.Root()});
        const int64_t framesBefore = frame.Frames();
        const auto start = std::chrono::steady_clock::now();
        const std::string error = frame.StartTheMap();
        const auto end = std::chrono::steady_clock::now();
        loadFrames += frame.Frames() - framesBefore;
        if (!error.empty())
        {
            state.SkipWithError(error.c_str());
            return;
        }
        if (!opened.Drain())
        {
            state.SkipWithError("the list of opened files overflowed");
            return;
        }
        files.assign(opened.Opened().begin(), opened.Opened().end());
        const double seconds = std::chrono::duration<double>(end - start).count();
        loadSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    std::vector<char> buffer;
    uint64_t bytes = 0;
    // The reference: the same files read whole, as many times as it takes to
    // time them well (about 0.2 s), on average.
    const auto start = std::chrono::steady_clock::now();
    int32_t rounds = 0;
    do
    {
        bytes = ReadWhole(files, buffer);
        ++rounds;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200));
    const double readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    const double load = loadSeconds / static_cast<double>(state.iterations());
    // The frames from the click to the first of the level, each a game
    // tick and a graphics tick: the loading screen's among them.
    state.counters["frames"] = static_cast<double>(loadFrames) / static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["reads_ms"] = readSeconds * 1000.0;
    state.counters["load_over_reads"] = readSeconds > 0.0 ? load / readSeconds : 0.0;
}
BENCHMARK(BM_SampleMapLoad)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
