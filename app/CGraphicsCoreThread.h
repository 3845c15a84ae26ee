#pragma once
// The graphics core: pinned to scheduler slot 0, so it always runs on the
// main thread that owns the window. The device and the render core join its
// frame as they are built.
#include "app/CCoreThread.h"
#include "app/CoreCommandTypes.h"

#include <cstdint>

namespace platform
{
class Window;
}

class CGraphicsCoreThread : public CCoreThread<CGraphicsCoreThread>
{
public:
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

    CGraphicsCoreThread();

    void Initialize(CCoreThreadInterchangeData* data);
    void HandleCommand(CCoreThreadInterchangeData* command);
    void RunFrame();
    void Shutdown();

    // The base core took one captured frame back; the last one out opens the capture gate again.
    static void ReleaseCaptureBuffer();

private:
    static inline int32_t s_nCaptureBuffersInUse = 0;
    static inline bool s_bCaptureBlocked = false;
    static inline CCoreSemaphore s_captureInUseLock;
    static inline CCoreSemaphore s_captureGate;

    platform::Window* m_pWindow = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
