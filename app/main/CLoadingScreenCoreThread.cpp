#include "app/main/CLoadingScreenCoreThread.h"

#include "platform/Clock.h"
#include "render/device/CDevice.h"
#include "render/device/CGFXResource.h"

CLoadingScreenCoreThread::CLoadingScreenCoreThread()
{
    ResetFrameClock();
}

void CLoadingScreenCoreThread::Initialize(CCoreThreadInterchangeData* data)
{
    auto* init = dynamic_cast<CInitializeData*>(data);
    CDevice* device = GetDevice();
    if (!init || init->GetType() != CoreCommandType::kInitializeLoadingScreen || !device)
        return;
    // Two triangles that cover the screen: (x, y, u, v) per vertex.
    const float vertices[24] = {-1, -1, 0, 1, -1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, -1, 1, 1, -1, -1, 0, 1};
    S2BufferDesc desc;
    desc.nByteSize = sizeof vertices;
    desc.nKind = S2BufferDesc::kVertexBuffer;
    device->CreateBuffer(desc, vertices, 0, 16, m_pVertexBuffer);
}

void CLoadingScreenCoreThread::HandleCommand(CCoreThreadInterchangeData* command)
{
    if (command->GetType() == CoreCommandType::kDisableLoadingScreen)
    {
        delete m_pHeld;
        m_pHeld = nullptr;
    }
}

void CLoadingScreenCoreThread::RunFrame()
{
    if (!m_pHeld)
        platform::Sleep(1);
}

void CLoadingScreenCoreThread::Shutdown()
{
    m_pFont = nullptr;
    delete m_pHeld;
    m_pHeld = nullptr;
    delete m_pVertexBuffer;
    m_pVertexBuffer = nullptr;
}
