#include "render/device/CRenderCore.h"

#include <atomic>

#include "app/core/CCTIDBool.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/core/GameCorePost.h"
#include "app/core/CThreadScheduler.h"
#include "app/core/LoadingScreenState.h"
#include "foundation/C2String.h"
#include "platform/FileSystem.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/RenderCoreSettings.h"
#include "app/core/S2CinematicCameraPath.h"
#include "render/models/S2ModelInstance.h"

#include <vector>

namespace
{
CRenderCore* g_pRenderCore = nullptr;
// The journal keeps the newest operations.
constexpr size_t kJournalCapacity = 1024;
} // namespace


CRenderCore* CRenderCore::GetInstance()
{
    if (!g_pRenderCore)
        g_pRenderCore = new CRenderCore();
    return g_pRenderCore;
}

CRenderCore* CRenderCore::PeekInstance()
{
    return g_pRenderCore;
}

void DestroyRenderCore()
{
    delete g_pRenderCore;
    g_pRenderCore = nullptr;
}

CRenderCore::CRenderCore() : m_graphicsThread(std::this_thread::get_id())
{
}

CRenderCore::~CRenderCore()
{
    delete m_pHeldPrimitive;
    delete m_pCinematic;
    m_auxBuffers.DeleteAll();
}

void CRenderCore::Note(const char* name, const C2String& text, int32_t a, int32_t b, int32_t c, int32_t d,
                       float value)
{
    if (m_calls.size() >= kJournalCapacity)
        m_calls.erase(m_calls.begin(), m_calls.begin() + static_cast<ptrdiff_t>(kJournalCapacity / 2));
    S2RenderCoreCall call;
    call.sName = name;
    call.sText = text;
    call.anValues[0] = a;
    call.anValues[1] = b;
    call.anValues[2] = c;
    call.anValues[3] = d;
    call.fValue = value;
    m_calls.push_back(std::move(call));
}

void CRenderCore::Frame(float, CGameToGraphicsInterchangeData* record)
{
    if (record)
    {
        if (S2CameraParams* params = record->TakeCameraParams())
        {
            m_cameraParams = *params;
            delete params;
        }
        S2ModelInstance* instances = nullptr;
        int32_t count = 0;
        record->TakeRecordArray(instances, count);
        // The instances are drawn by the model renderer; this frame only gives their slots back.
        ReleaseModelInstanceArray(instances, count);
        C2PrimitiveRenderData* primitive = nullptr;
        for (record->PopPrimitive(&primitive); primitive; record->PopPrimitive(&primitive))
            delete primitive;
        m_auxBuffers.DeleteAll();
        record->MoveAuxModelBuffers(m_auxBuffers);
        A2Array<SCameraShaker*>& shakers = record->GetCameraShakers();
        for (SCameraShaker* shaker : shakers)
            m_cameraShakes.Add(shaker);
        shakers.Clear();
    }

    CDevice* device = GetDevice();
    if (device && !m_bRenderDisabled)
    {
        device->BeginScene();
        CGFXTextureBase* target = device->GetBackBufferTexture();
        device->SetRenderTargets(1, &target, device->GetDefaultDepthStencil());
        device->Clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL, 0.0f,
                      0.0f, 0.0f, 1.0f, 1.0f, 0);
        device->EndScene();
        device->Present(nullptr, false);
        ++m_nFramesRendered;
        g_bLoadingScreenShown.store(false);
        if (m_bScreenshotPending)
        {
            m_bScreenshotPending = false;
            WriteScreenshot(m_sPendingScreenshot);
        }
    }
    if (m_bAfterLoading)
    {
        ApplyGraphicsOptions(m_options);
        m_bAfterLoading = false;
    }
    m_mouse.EndFrame();
}

void CRenderCore::ClearScene()
{
    Note("ClearScene");
}

void CRenderCore::LoadLevel(const C2String& path, bool flag)
{
    Note("LoadLevel", path, flag ? 1 : 0);
}

void CRenderCore::AddModel(const C2String& path, int32_t modelId, const A2Array<uint32_t>& ids, bool flag,
                           const C2String&)
{
    Note("AddModel", path, modelId, ids.GetCount(), flag ? 1 : 0);
}

void CRenderCore::AddSceneModel(const C2String& path, int32_t auxType, int32_t value)
{
    Note("AddSceneModel", path, auxType, value);
}

void CRenderCore::GetGUITexture(int32_t textureId, const C2String& path)
{
    Note("GetGUITexture", path, textureId);
}

void CRenderCore::ForwardToGUI(const C2String& fontName, int32_t size, int32_t weight, bool style1, bool style2,
                               bool style3)
{
    Note("ForwardToGUI", fontName, size, weight, (style1 ? 1 : 0) | (style2 ? 2 : 0) | (style3 ? 4 : 0));
}

void CRenderCore::CreateFogOfWar(const A2Array<D3DXVECTOR2>& points, float hexSize)
{
    Note("CreateFogOfWar", C2String(), points.GetCount(), 0, 0, 0, hexSize);
}

void CRenderCore::UpdateFogOfWar(bool flag, A2Array<D3DXVECTOR2>&& points)
{
    Note("UpdateFogOfWar", C2String(), flag ? 1 : 0, points.GetCount());
}

void CRenderCore::ApplyGraphicsOptions(const COptionParams& options)
{
    if (&options != &m_options)
        m_options = options;
    g_bParallelCulling.store(CThreadScheduler::GetInstance()->GetThreadCount() >= 3);
    Note("ApplyGraphicsOptions", C2String(), options.ResolutionLevel);
    // The options are applied: the settings may mark the hardware as measured.
    PostToGameCore(new CCTIDBool(116, true));
}

void CRenderCore::PlayVideo(const C2String& path, uint8_t mode, const C2Rect& rect, bool flag)
{
    Note("PlayVideo", path, mode, rect.right - rect.left, rect.bottom - rect.top, flag ? 1 : 0);
}

void CRenderCore::CreateDebugGraphs(bool on)
{
    Note("CreateDebugGraphs", C2String(), on ? 1 : 0);
}

void CRenderCore::AddDebugGraphValue(int32_t graph, float value)
{
    Note("AddDebugGraphValue", C2String(), graph, 0, 0, 0, value);
}

void CRenderCore::SendModelBoundingBoxes()
{
    // One answer per loaded model: none are loaded before the model system exists.
    Note("SendModelBoundingBoxes");
}

void CRenderCore::CreateModelEntityWithAnimation(int32_t modelId, int32_t entityId, int32_t value,
                                                 const C2String& name, bool flag)
{
    Note("CreateModelEntityWithAnimation", name, modelId, entityId, value, flag ? 1 : 0);
}

void CRenderCore::CreateModelEntity(int32_t modelId, int32_t entityId, int32_t value)
{
    Note("CreateModelEntity", C2String(), modelId, entityId, value);
}

void CRenderCore::ReplaceHeldPrimitive(C2PrimitiveRenderData* primitive)
{
    if (primitive != m_pHeldPrimitive)
        delete m_pHeldPrimitive;
    m_pHeldPrimitive = primitive;
}

void CRenderCore::ChangeWeather(int32_t weatherType, float time)
{
    m_weather.ChangeWeather(weatherType, time);
}

void CRenderCore::SaveScreenshot(const C2String& fileName, bool deferred, int32_t, int32_t)
{
    if (deferred)
    {
        m_sPendingScreenshot = fileName;
        m_bScreenshotPending = true;
        return;
    }
    WriteScreenshot(fileName);
}

bool CRenderCore::WriteScreenshot(const C2String& fileName)
{
    CDevice* device = GetDevice();
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    if (!device || fileName.GetLength() == 0 || !device->ReadPixels(GetD3DDevice()->BackBuffer(), pixels, width, height))
        return false;
    // A 32-bit bottom-up BMP of the back buffer.
    const uint32_t imageBytes = width * height * 4;
    std::vector<uint8_t> file(54 + static_cast<size_t>(imageBytes));
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 32;
    put32(34, imageBytes);
    const size_t row = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::copy(pixels.begin() + static_cast<ptrdiff_t>((height - 1 - y) * row),
                  pixels.begin() + static_cast<ptrdiff_t>((height - y) * row),
                  file.begin() + 54 + static_cast<ptrdiff_t>(y * row));
    return platform::WriteFileAtomic(ViewOf(fileName), file.data(), file.size());
}

void CRenderCore::SaveTerrainTexture(const C2String& fileName)
{
    // The height texture belongs to a loaded level's terrain.
    if (m_pTerrain)
        Note("SaveTerrainTexture", fileName);
}

void CRenderCore::SetCinematicCameraData(S2CinematicCameraPath* data)
{
    if (data != m_pCinematic)
        delete m_pCinematic;
    m_pCinematic = data;
}

void CRenderCore::CullAndPrepareModels(const D3DXMATRIX&, const S2CameraParams&)
{
    Note("CullAndPrepareModels");
}

namespace
{
std::atomic<bool> s_guiRenderingEnabled{true};
} // namespace

bool IsGUIRenderingEnabled()
{
    return s_guiRenderingEnabled.load();
}

void SetGUIRenderingEnabled(bool enabled)
{
    s_guiRenderingEnabled.store(enabled);
}
