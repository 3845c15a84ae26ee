#include "app/CGraphicsCoreThread.h"

CGraphicsCoreThread::CGraphicsCoreThread()
{
    ResetFrameClock();
    // Rendering happens on the main thread.
    SetPreferredSlot(0);
}

void CGraphicsCoreThread::Initialize(CCoreThreadInterchangeData* data)
{
    auto* init = dynamic_cast<CInitializeData*>(data);
    if (init == nullptr)
        return;
    m_pWindow = init->pWindow;
    m_nWidth = init->nWidth;
    m_nHeight = init->nHeight;
}

void CGraphicsCoreThread::HandleCommand(CCoreThreadInterchangeData* /*command*/)
{
    // No command is handled before the render core exists; the tick deletes it.
}

void CGraphicsCoreThread::RunFrame() {}

void CGraphicsCoreThread::Shutdown() {}

void CGraphicsCoreThread::ReleaseCaptureBuffer()
{
    s_captureInUseLock.Lock();
    --s_nCaptureBuffersInUse;
    if (s_nCaptureBuffersInUse == 0 && s_bCaptureBlocked)
    {
        s_bCaptureBlocked = false;
        s_captureGate.Unlock();
    }
    s_captureInUseLock.Unlock();
}
