/*
 * Keeps the vertex buffer of a screen-filling quad and an optional held object for the loading
 * screen. Initialize makes the buffer, a disable command drops the held object, RunFrame sleeps a
 * millisecond per call while none is held, and Shutdown releases both.
 */
#include "app/main/CLoadingScreenCoreThread.h"

#include "platform/Clock.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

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
    SGFXBufferDesc desc;
    desc.ByteWidth = sizeof vertices;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    // One vertex is four floats, 16 bytes, so the 96 bytes of the array hold six vertices, three
    // per triangle.
    if (device->CreateBuffer(&desc, vertices, platform::D3DFMT_VERTEXDATA, 16, &m_pVertexBuffer) != platform::D3D_OK)
    {
        // After a failure the member is null again, so Shutdown deletes nothing.
        delete m_pVertexBuffer;
        m_pVertexBuffer = nullptr;
    }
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
