/*
 * Runs the program from start to end: checks the data folder, opens the window, applies the
 * switches and display options, creates the base core and hands control to the scheduler until the
 * run ends, then takes everything down. The window procedure reaches the core through g_pBaseCore
 * and turns activation messages into pausing, governed by atomic flags that the entry point sets
 * from the command line. Closing the window while the core exists skips the tear-down and ends the
 * process on the spot.
 */
#include "app/main/MainWindow.h"

#include "app/main/CBaseCore.h"
#include "app/core/CThreadScheduler.h"
#include "app/main/CommandLine.h"
#include "app/main/MainCoreCommands.h"
#include "app/main/MenuRoundTrip.h"
#include "app/core/MainWindowState.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2QZPK.h"
#include "foundation/ObjectRegistry.h"
#include "net/CSteamHolder.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Gamepad.h"
#include "platform/StringResources.h"
#include "platform/Thread.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "render/deferred/OcclusionCulling.h"
#include "render/device/DisplayModes.h"
#include "render/device/RenderCoreSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

platform::Window* g_pMainWindow = nullptr;
// Null before the core is built and again before it is deleted. The window procedure and the quit
// timer test it before each use, so messages that arrive outside the core's life are not passed to
// it.
CBaseCore* g_pBaseCore = nullptr;
std::atomic<bool> g_bPauseOnDeactivation{true};
std::atomic<bool> g_bMinimizeOnDeactivation{true};
std::atomic<bool> g_bProfilerEnabled{false};
std::atomic<bool> g_bNetworkedGame{false};

namespace
{
constexpr int32_t kStringBufferSize = 256;
constexpr float kHighResViewDistanceFactor = 10.0f;
constexpr int32_t kWidescreenRow = 4;
constexpr int32_t kThirdColumn = 2;

// Ends the run after a time, as if the game had ended: for runs without a
// display, where nobody can close the window. It asks the game core to exit
// as the menu's exit does, and stops the cores itself when that has not ended
// the run soon after (the game may be in a level, or not started yet).
class CQuitTimer
{
public:
    static constexpr uint32_t kFallbackMs = 2000;

    explicit CQuitTimer(uint32_t milliseconds) : m_nDelay(milliseconds), m_nStart(platform::TimeGetTime())
    {
        // Started in the constructor's body, when the delay, the start time and the cancel flag
        // that the routine reads are already set.
        m_thread = platform::Thread::Create(&CQuitTimer::Routine, this, false);
    }
    ~CQuitTimer()
    {
        // The flag goes up before the thread object is released, so the loop can leave at its next
        // check, after a sleep of about 5 ms at most.
        m_bCancelled.store(true);
        m_thread.reset();
    }

private:
    static uint32_t Routine(void* parameter)
    {
        auto* timer = static_cast<CQuitTimer*>(parameter);
        bool exitAsked = false;
        while (!timer->m_bCancelled.load())
        {
            // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFF00
            // to 0x00000100 it gives 512.
            const uint32_t elapsed = platform::TimeGetTime() - timer->m_nStart;
            if (!exitAsked && elapsed >= timer->m_nDelay)
            {
                exitAsked = true;
                if (g_pBaseCore != nullptr)
                    g_pBaseCore->PostToGameCore(new CCTID_MC_Exit());
            }
            // The subtraction cannot go below zero here, as exitAsked means that the delay has
            // passed. With quitafter=5000 the exit command is posted at about 5000 ms and the
            // cores are asked to quit at about 7000 ms if the timer still runs.
            if (exitAsked && elapsed - timer->m_nDelay >= kFallbackMs)
            {
                if (g_pBaseCore != nullptr)
                    g_pBaseCore->RequestQuit();
                return 0;
            }
            platform::Sleep(5);
        }
        return 0;
    }

    uint32_t m_nDelay;
    uint32_t m_nStart;
    std::atomic<bool> m_bCancelled{false};
    std::unique_ptr<platform::Thread> m_thread;
};

// Clears the active flag even when pausing is switched off, because Reactivate relies on it.
void Deactivate()
{
    g_bWindowActive.store(false);
    if (g_bPauseOnDeactivation.load())
    {
        SetApplicationInactive(true);
        if (g_pBaseCore != nullptr)
            g_pBaseCore->SetPaused(true);
    }
}

void Reactivate()
{
    // Focus or application messages can come before WM_ACTIVATE has raised the flag; the pause
    // then stays until a later one finds it raised.
    if (!g_bWindowActive.load())
        return;
    SetApplicationInactive(false);
    if (g_pBaseCore != nullptr)
        g_pBaseCore->SetPaused(false);
}

C2String LoadResourceText(uint32_t id)
{
    // Zeroed first, so the text is empty if the load writes nothing.
    char16_t buffer[kStringBufferSize] = {};
    platform::LoadString(id, buffer, kStringBufferSize);
    return C2String(buffer);
}
} // namespace

platform::LRESULT WndProc(platform::Window* window, uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    switch (message)
    {
    case platform::WM_DESTROY:
    case platform::WM_QUIT:
        if (g_pBaseCore != nullptr)
        {
            // Closing the window ends the process at once, without the tear-down.
            g_pBaseCore->RequestQuit();
            // Runs no static destructors and no exit handlers. The normal tear-down also destroys
            // the window, but with g_pBaseCore already null, so it does not end up here.
            std::_Exit(0);
        }
        break;
    case platform::WM_ACTIVATE: {
        const uint16_t state = platform::LoWord(wParam);
        // Activation just raises the flag; lifting the pause is left to WM_SETFOCUS and
        // WM_ACTIVATEAPP. Losing activation pauses at once.
        if (state == platform::WA_ACTIVE)
            g_bWindowActive.store(true);
        else if (state == platform::WA_INACTIVE)
            Deactivate();
        break;
    }
    case platform::WM_SETFOCUS:
        Reactivate();
        break;
    case platform::WM_ACTIVATEAPP:
        if (wParam == 1)
        {
            Reactivate();
        }
        else
        {
            Deactivate();
            // The window pointer is still null while the window is being created and first shown,
            // so a deactivation during that time does not minimize it.
            if (g_bMinimizeOnDeactivation.load() && g_pMainWindow != nullptr)
                platform::ShowWindow(g_pMainWindow, platform::SW_MINIMIZE);
        }
        break;
    case platform::WM_SIZE:
    case platform::WM_PAINT:
        break;
    default:
        // Messages without a case of their own go to the core and then to the default handling as
        // well. Size and paint messages get the default handling alone.
        if (g_pBaseCore != nullptr)
            g_pBaseCore->PostWindowMessage(message, wParam, lParam);
        break;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
}

bool HasGameData(const C2String& folder)
{
    const std::u16string base(folder.GetBuffer() ? folder.GetBuffer() : u"");
    // One of the two folders is enough. The names are appended directly, so the folder has to end
    // with a separator.
    return platform::DirectoryExists(base + u"Cfg") || platform::DirectoryExists(base + u"Strings");
}

void ApplyControllerSwitch()
{
    if (C2ConstArray::GetInt(ConstId::CONTROLLER_ENABLED) == 0)
        return;
    // Needs a pad that answers in slot 0 at this moment. It can turn the flag on but does not turn
    // it off, and it runs once at the start.
    platform::PadState pad;
    if (platform::GetPadState(0, pad))
        g_bGamepadEnabled.store(true);
}

// The stored level may come from a settings file edited by hand: one past the
// table's rows reads as their last entry, wherever the entry point sizes by it.
namespace
{
S2DisplayOptions EntryDisplayOptions(const S2ProgramSetup& setup)
{
    // The reader function wins over the options stored in the setup. The clamp below also lifts a
    // negative level to 0.
    S2DisplayOptions options = setup.ReadDisplayOptions != nullptr ? setup.ReadDisplayOptions() : setup.options;
    options.nResolutionLevel = std::clamp(options.nResolutionLevel, 0, kResolutionColumnCount - 1);
    return options;
}
} // namespace

int32_t wWinMain(const C2String& commandLine, int32_t showCommand, const S2ProgramSetup& setup)
{
    // Tested before anything is initialized, so this early return has nothing to take down.
    if (!HasGameData(GetBaseDirectory()))
    {
        std::string folder = platform::Utf16ToUtf8(GetBaseDirectory().GetBuffer() ? GetBaseDirectory().GetBuffer() : u"");
        std::replace(folder.begin(), folder.end(), '\\', '/');
        std::fprintf(stderr,
                     "The folder %s holds none of the game's data (no Cfg folder, no text tables in Strings).\n"
                     "Start the game from its data folder (tools/run.sh does).\n",
                     folder.c_str());
        return 1;
    }
    platform::InitVideo(platform::VideoBackendKind::Auto);
    CSteamHolder::GetInstance();
    C2ConstArray::RegisterDebugSwitches();

    ApplyControllerSwitch();

    const platform::Rect desktopRect = platform::GetDesktopRect();
    const C2Size desktop(desktopRect.right - desktopRect.left, desktopRect.bottom - desktopRect.top);
    // Has to happen before the first table lookup below, so that the window and rendering sizes
    // can come out as this desktop's exact size.
    if (desktop.cx == 1360 && desktop.cy == 768)
        SetResolutionTableEntry(kWidescreenRow, kThirdColumn, C2Size(1360, 768));

    platform::WindowClass windowClass;
    windowClass.style = platform::CS_VREDRAW | platform::CS_HREDRAW | platform::CS_DBLCLKS;
    windowClass.procedure = &WndProc;
    windowClass.className = LoadResourceText(platform::kStringWindowClass).GetBuffer();
    platform::RegisterWindowClass(windowClass);

    GetObjectRegistry();
    C2QZPK::SetLoadIntoMemory(true);

    S2DisplayOptions options = EntryDisplayOptions(setup);
    // Until the hardware has been measured the style option is ignored, so a first start opens a
    // popup window of the desktop's size.
    const bool windowedWindow = options.bHardwareMeasured && options.bWindowedStyle;
    C2Size windowSize = desktop;
    if (windowedWindow)
        windowSize = GetResolutionTableEntry(FindNearestAspectRatio(desktop), options.nResolutionLevel);

    const C2String title = LoadResourceText(platform::kStringTitle);
    const uint32_t style = windowedWindow ? kWindowStyleCaption : (platform::WS_POPUP | kWindowStyleCaption);
    platform::Window* window =
        platform::CreateWindow(windowClass.className, title.GetBuffer(), style, 0, 0, windowSize.cx, windowSize.cy);
    if (window == nullptr)
        return 0;
    platform::ShowWindow(window, showCommand);
    platform::UpdateWindow(window);
    g_pMainWindow = window;

    GetBaseDirectory();

    const S2CommandLineSwitches switches = ParseCommandLineSwitches(commandLine);
    if (switches.bHighRes)
        SetViewDistanceFactor(kHighResViewDistanceFactor);
    g_bPauseOnDeactivation.store(switches.bPauseOnDeactivation);
    g_bMinimizeOnDeactivation.store(switches.bMinimizeOnDeactivation);
    if (switches.bProfile)
        g_bProfilerEnabled.store(true);
    // The size from res= replaces the logical size but not the window's, which already exists. A
    // res= without a height gives 0, which the widescreen test answers with false.
    C2Size logical = windowSize;
    if (switches.bHasResolution)
        logical = C2Size(switches.nResolutionWidth, switches.nResolutionHeight);
    if (switches.bHasLobby)
        CSteamHolder::GetInstance()->SetPendingLobby(switches.nLobbyId);

    const bool widescreen = IsWidescreen(logical.cx, logical.cy);
    CThreadScheduler::GetInstance();

    if (!options.bHardwareMeasured && setup.ConfigureFirstStart != nullptr)
    {
        setup.ConfigureFirstStart(window);
        // Read again because the configuration may have changed the options. The level, vertical
        // sync and interface choice below use the new values, while the window keeps the size and
        // style it was created with.
        if (setup.ReadDisplayOptions != nullptr)
            options = EntryDisplayOptions(setup);
    }

    if (setup.GetSaveGameFolder != nullptr)
        C2Archive::TempFolder = setup.GetSaveGameFolder();

    const auto checkDisplayModes = [&setup](C2Size& mode) {
        return setup.ListDisplayModes != nullptr ? CheckDisplayModes(mode, setup.ListDisplayModes())
                                                 : CheckDisplayModes(mode);
    };
    C2Size rendering = GetResolutionTableEntry(FindNearestAspectRatio(logical), options.nResolutionLevel);
    bool coresWindowed = switches.bWindowed || windowedWindow;
    if (options.bAffectGuiResolution)
    {
        // Applies to a full-screen window. When the check returns true, the size now in rendering
        // is looked up in the table, and its column becomes the level in use and, where the setup
        // can store it, the saved one.
        if (!windowedWindow && checkDisplayModes(rendering))
        {
            int32_t row = 0;
            int32_t column = 0;
            FindResolution(rendering, row, column);
            options.nResolutionLevel = column;
            if (setup.SetResolutionLevel != nullptr)
                setup.SetResolutionLevel(column);
        }
    }
    else
    {
        rendering = logical;
        coresWindowed = true;
        // The check takes its size by reference, so it gets a copy; rendering must stay equal to
        // the logical size in this branch.
        C2Size copy = rendering;
        checkDisplayModes(copy);
    }

    g_pBaseCore = new CBaseCore(window, rendering.cx, rendering.cy, coresWindowed, widescreen, 0, &commandLine,
                                options.bVSync, desktop, setup.cores);
    {
        // The inner scope ends both helpers as soon as Run returns, before the tear-down clears
        // and deletes the core that the timer's thread uses. A negative time starts neither, while
        // 0 starts them at once.
        std::unique_ptr<CQuitTimer> quitTimer;
        if (switches.nQuitAfterMs >= 0)
            quitTimer = std::make_unique<CQuitTimer>(static_cast<uint32_t>(switches.nQuitAfterMs));
        std::unique_ptr<CMenuRoundTrip> roundTrip;
        if (switches.nMenuAfterMs >= 0)
            roundTrip = std::make_unique<CMenuRoundTrip>(static_cast<uint32_t>(switches.nMenuAfterMs));
        CThreadScheduler::GetInstance()->Run();
    }

    if (setup.DeleteOptions != nullptr)
        setup.DeleteOptions();
    C2ConstArray::Clear();
    CSteamHolder::DestroyInstance();
    DestroyOcclusionCullingManager();
    CBaseCore* baseCore = g_pBaseCore;
    // Cleared before the delete, so a window message during the core's destruction finds null. It
    // must also be null before DestroyWindow below, or WM_DESTROY would end the process before the
    // remaining steps.
    g_pBaseCore = nullptr;
    delete baseCore;
    CThreadScheduler::DestroyInstance();
    DestroyDeviceObjectList();
    GetThreadDirectory().Free();
    C2Archive::TempFolder.Free();
    FreeBaseDirectory();
    DestroyObjectRegistry();
    C2QZPK::SetLoadIntoMemory(false);
    platform::DestroyWindow(window);
    g_pMainWindow = nullptr;
    platform::UnregisterWindowClass(windowClass.className);
    platform::ShutdownVideo();
    return 0;
}
