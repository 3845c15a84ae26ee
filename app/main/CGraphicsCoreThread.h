#pragma once
// The graphics core: pinned to scheduler slot 0, so it always runs on the
// main thread that owns the window. It owns the device, holds the render
// core, executes the render commands the game core posts, renders the newest
// frame record once per graphics frame, switches and draws the loading
// screen, and runs the video-capture mode, whose frames go to the base core
// in memory buffers.
#include "app/core/CCoreThread.h"
#include "app/core/CoreCommandTypes.h"
#include "app/core/SCaptureBufferElement.h"
#include "foundation/C2String.h"
#include "foundation/CCoreSemaphore.h"

#include <atomic>
#include <cstdint>

namespace platform
{
class Window;
}

class CDevice;
class CRenderCore;
class CVirtualCursorSet;

class CGraphicsCoreThread : public CCoreThread<CGraphicsCoreThread>
{
public:
    static constexpr int32_t kCaptureBufferCount = 30;
    static constexpr float kCaptureFrameTime = 33.333f;
    static constexpr uint32_t kCaptureSleep = 30;

    class CInitializeData : public CCoreThreadInterchangeData
    {
    public:
        CInitializeData() : CCoreThreadInterchangeData(CoreCommandType::kInitializeGraphics) {}

        platform::Window* pWindow = nullptr;
        int32_t nWidth = 0;
        int32_t nHeight = 0;
        bool bWindowed = false;
        bool bWidescreen = false;
        uint64_t nDeviceValue = 0;
        bool bFlag = true;
        bool bVSync = false;
    };

    // Where each captured frame goes (the base core's capture queue); without
    // one the frame is given back at once. Set before capture starts.
    using CaptureReceiver = void (*)(SCaptureBufferElement* buffer);
    static void SetCaptureReceiver(CaptureReceiver receiver);
    // Rewinds the buffer for reading, clears its in-use flag and counts it back.
    static void GiveBackCaptureBuffer(SCaptureBufferElement* buffer);

    CGraphicsCoreThread();
    ~CGraphicsCoreThread();

    void Initialize(CCoreThreadInterchangeData* data);
    void HandleCommand(CCoreThreadInterchangeData* command);
    void RunFrame();
    void Shutdown();

    // Capture operations, callable from any thread.
    static void StartCapture();
    static void StopCapture();
    static bool IsCapturing();
    static void GetCaptureFrameTime(float& frameTime);
    static void ReleaseCaptureBuffer();
    static void SetCaptureFileBase(const C2String& base);
    static int32_t GetCaptureBuffersInUse();
    static void WaitCaptureFrameTime(float& frameTime);

    // The running instance, or null; the render core reads its cursor set.
    static CGraphicsCoreThread* GetRunningInstance();
    CVirtualCursorSet* GetVirtualCursorSet() const { return m_pVirtualCursors; }
    CDevice* GetDevice() const { return m_pDevice; }
    CRenderCore* GetRenderCore() const { return m_pRenderCore; }
    // Read by the game core's frame while the graphics core switches it.
    bool IsLoadingScreenOn() const { return m_bLoadingScreenOn.load(); }
    int32_t GetCaptureCounter() const { return m_nCaptureCounter; }
    SCaptureBufferElement* GetCaptureBuffers() const { return m_pCaptureBuffers; }

private:
    // One command's work; HandleCommand adds the loading screen's part.
    void ExecuteCommand(CCoreThreadInterchangeData* command);
    void SwitchLoadingScreen(bool on);
    void CaptureFrame();
    void CreateCaptureBuffers();
    void UpdateVirtualCursors();
    void RetainCaptureBuffer();
    void CreateTextureAndSave(CCoreThreadInterchangeData* command);
    static void PassCaptureGate();

    CDevice* m_pDevice = nullptr;
    CRenderCore* m_pRenderCore = nullptr;
    std::atomic<bool> m_bLoadingScreenOn{false};
    SCaptureBufferElement* m_pCaptureBuffers = nullptr;
    int32_t m_nCaptureCounter = 0;
    CVirtualCursorSet* m_pVirtualCursors = nullptr;
};

// The core machinery for this core is compiled once, in CGraphicsCoreThread.cpp,
// not in every file that posts to it.
extern template class CCoreThread<CGraphicsCoreThread>;
