#pragma once
// The program's entry point and its window procedure. The entry point opens
// the window, applies the command-line switches, creates the scheduler and the
// base core, runs the scheduler until everything has stopped and tears the
// singletons down in order. The window procedure turns activation changes into
// pausing and resuming the cores and queues every other message for the base core.
#include "app/core/S2CoreSet.h"
#include "foundation/C2Size.h"
#include "foundation/C2String.h"
#include "platform/WindowMessages.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CBaseCore;

// The display settings the entry point starts from.
struct S2DisplayOptions
{
    int32_t nResolutionLevel = 5;
    bool bWindowedStyle = false;
    bool bAffectGuiResolution = true;
    bool bVSync = false;
    bool bHardwareMeasured = false;
};

// What the entry point needs of the settings, from the program, so that the
// application frame names no game class.
struct S2ProgramSetup
{
    S2CoreSet cores;
    S2DisplayOptions options;
    // The save-game folder (the archive's spill folder); null leaves it empty.
    C2String (*GetSaveGameFolder)() = nullptr;
    // Deletes the settings singleton at the tear-down.
    void (*DeleteOptions)() = nullptr;
    // First start (the hardware was never measured): measures the machine on
    // the window and lets the settings configure themselves from it.
    void (*ConfigureFirstStart)(platform::Window* window) = nullptr;
    // The display settings as they are now; read again after the first-start
    // configuration, which may have changed them. Null keeps `options`.
    S2DisplayOptions (*ReadDisplayOptions)() = nullptr;
    // Stores the resolution level the display check fell back to, in memory only.
    void (*SetResolutionLevel)(int32_t level) = nullptr;
    // The display modes the resolution check reads; null: the display's own.
    std::vector<C2Size> (*ListDisplayModes)() = nullptr;
};

// The window style's caption value; combined with WS_POPUP when not windowed.
constexpr uint32_t kWindowStyleCaption = 8;

// Program-wide state of the entry point.
extern platform::Window* g_pMainWindow;
extern CBaseCore* g_pBaseCore;
// Cleared by the game control while a network session is open.
extern std::atomic<bool> g_bPauseOnDeactivation;
extern std::atomic<bool> g_bMinimizeOnDeactivation;
extern std::atomic<bool> g_bProfilerEnabled;
// Set while this machine hosts an open network game; assertion dialogs are not shown then.
extern std::atomic<bool> g_bNetworkedGame;

// The command line is the program's arguments. Returns 0, or 1 at once, with a
// message on standard error, when the base directory holds none of the game's
// data (see HasGameData): a start from the wrong folder would show nothing.
int32_t wWinMain(const C2String& commandLine, int32_t showCommand, const S2ProgramSetup& setup);

// Chooses the gamepad layouts once, before any window exists: on when the
// tuning constant CONTROLLER_ENABLED is set and pad 0 answers. Nothing turns
// the switch off again.
void ApplyControllerSwitch();

// Whether the folder holds any of the data that start-up reads: the "Cfg"
// folder of the data files or the "Strings" folder of the text tables.
bool HasGameData(const C2String& folder);

platform::LRESULT WndProc(platform::Window* window, uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);
