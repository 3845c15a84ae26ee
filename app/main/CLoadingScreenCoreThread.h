#pragma once
// A core meant to draw the loading screen on a tick of its own. The program
// never creates it: the graphics core draws the loading screen itself.
#include "app/core/CCoreThread.h"
#include "app/core/CoreCommandTypes.h"
#include "app/core/S2CameraParams.h"
#include "foundation/C2String.h"

#include <cstdint>

class CGFXBuffer;

class CLoadingScreenCoreThread : public CCoreThread<CLoadingScreenCoreThread>
{
public:
    class CInitializeData : public CCoreThreadInterchangeData
    {
    public:
        CInitializeData() : CCoreThreadInterchangeData(CoreCommandType::kInitializeLoadingScreen) {}

        uint64_t nValue = 0;
        int32_t nFirst = 0;
        int32_t nSecond = 0;
        bool bFirst = false;
        bool bSecond = false;
    };

    // A screen object the core would show; nothing creates one.
    class CHeldResource
    {
    public:
        virtual ~CHeldResource() = default;
    };

    CLoadingScreenCoreThread();

    void Initialize(CCoreThreadInterchangeData* data);
    void HandleCommand(CCoreThreadInterchangeData* command);
    void RunFrame();
    void Shutdown();

    CGFXBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }

private:
    S2CameraParams m_camera;
    void* m_pFont = nullptr; // the font comes with the 2D renderer
    int32_t m_nValue = 0;
    CHeldResource* m_pHeld = nullptr;
    C2String m_sText;
    CGFXBuffer* m_pVertexBuffer = nullptr;
};
