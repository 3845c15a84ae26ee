#pragma once
// The application core on the window side. It hands the game, graphics and
// audio cores their initialise commands, starts them once all three are
// initialised, turns the window messages the window procedure queued (and pad
// keys) into input commands, and stops the cores in order when asked to quit.
// Its frame is a function registered with the thread scheduler for any slot.
#include "app/core/S2CameraParams.h"
#include "app/core/S2CoreSet.h"
#include "foundation/A2Array.h"
#include "foundation/C2Size.h"
#include "foundation/C2String.h"
#include "foundation/CCoreSemaphore.h"
#include "platform/Gamepad.h"

#include <cstdint>
#include <memory>

namespace platform
{
class Window;
}
class CPadState;
struct SCaptureBufferElement;

class CBaseCore
{
public:
    struct S2AppMessage
    {
        uint32_t nMessage = 0;
        uint64_t wParam = 0;
        int64_t lParam = 0;
    };

    // Milliseconds the stop sequence waits once no core is initialised any more.
    static constexpr uint32_t kStopDelayMs = 100;
    // Shift + numeric-pad plus or minus keeps the slots in use within these.
    static constexpr int32_t kMinSlots = 1;
    static constexpr int32_t kMaxSlots = 4;

    CBaseCore(platform::Window* window, int32_t width, int32_t height, bool windowed, bool widescreen,
              uint64_t deviceValue, const C2String* commandLine, bool vsync, const C2Size& desktopSize,
              const S2CoreSet& cores);
    ~CBaseCore();
    CBaseCore(const CBaseCore&) = delete;
    CBaseCore& operator=(const CBaseCore&) = delete;

    static void FrameCallback();
    void RunFrame();

    void PostWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam);
    bool TranslateMessage(uint32_t message, uint64_t wParam, int64_t lParam);
    void RequestQuit();
    void SetPaused(bool paused);
    void SetCameraParams(const S2CameraParams& camera);
    const C2String& GetCommandLine() const { return m_commandLine; }
    // The display size the cores were started with.
    C2Size GetDisplaySize() const { return C2Size(m_nWidth, m_nHeight); }
    // The desktop's size when the program started; no display mode offered goes beyond it.
    C2Size GetDesktopSize() const { return m_desktopSize; }
    int32_t GetFramesPerSecond();
    bool PostPadState(int32_t pad, const platform::PadState& previous, const platform::PadState& current);
    void AddCaptureBuffer(SCaptureBufferElement* buffer);

    CPadState* GetPadState() const { return m_pPadState.get(); }
    bool AreCoresStarted() const { return m_bCoresStarted; }

    // The terrain's preparation for the view the main core handed over, which
    // the frame does when the terrain is prepared on the game side and the
    // machine has threads to spare (three or more slots).
    static void PrepareTerrainFor(const S2CameraParams& camera);

    // For the pad code: a command for the game core.
    void PostToGameCore(CCoreThreadInterchangeData* command);

private:
    static bool PadStateReceiver(int32_t pad, const platform::PadState& previous, const platform::PadState& current);

    void StartCoresWhenReady();
    void TranslateQueuedMessages();
    void CountFrame();
    // True when the frame goes on after the stop sequence ran.
    bool RunStopSequence();
    void PrepareTerrainForView();
    void ReturnCaptureBuffers();
    void TranslateMouse(uint32_t message, uint64_t wParam, int64_t lParam);
    // Client pixels to the rendering size, truncated toward zero.
    bool ScaleToRendering(int32_t x, int32_t y, float& outX, float& outY) const;
    void PostToBoth(CCoreThreadInterchangeData* forGame, CCoreThreadInterchangeData* forGraphics);
    void PostToGraphics(CCoreThreadInterchangeData* command);

    platform::Window* m_pWindow;
    int32_t m_nWidth;
    int32_t m_nHeight;
    bool m_bWindowed;
    bool m_bWidescreen;
    uint32_t m_nFpsTimerStart = 0;
    int32_t m_nFrameCounter = 0;
    int32_t m_nFramesPerSecond = 0;
    CCoreSemaphore m_fpsLock;
    bool m_bQuit = false;
    CCoreSemaphore m_quitLock;
    bool m_bCoresCreated = false;
    bool m_bCoresStarted = false;
    A2Array<S2AppMessage> m_messages;
    A2Array<SCaptureBufferElement*> m_captureBuffers;
    CCoreSemaphore m_captureLock;
    CCoreSemaphore m_messageLock;
    C2String m_commandLine;
    bool m_bVSync;
    C2Size m_desktopSize;
    S2CameraParams m_camera;
    CCoreSemaphore m_cameraLock;
    std::unique_ptr<CPadState> m_pPadState;
    S2CoreSet m_cores;
};
