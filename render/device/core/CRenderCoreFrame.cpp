// The graphics thread's frame: the update half applies the frame record and
// advances everything that runs on time; RenderFrame draws the passes in
// their fixed order. The picture of one frame is presented at the start of
// the next frame's RenderFrame.
#include "render/device/core/CRenderCore.h"

#include "app/core/CCTIDBool.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "app/core/GameCorePost.h"
#include "app/core/LoadingScreenState.h"
#include "foundation/C2QZPK.h"
#include "platform/Clock.h"
#include "platform/D3DXFont.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2GUIManager.h"
#include "render/deferred/ClipFrustum.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/deferred/CQuadNetRenderer.h"
#include "render/deferred/CUnitBlobShadows.h"
#include "render/deferred/OcclusionCulling.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/CWMVPlayer.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/CVirtualCursorSet.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/C2MeshRenderManager.h"
#include "render/models/C2Model.h"

#include <cstring>

namespace
{
CShaderParamHandle g_shadowMap1("g_tShadowMap1");
CShaderParamHandle g_shCoeffs("g_vSHCoeffs");
CShaderParamHandle g_haloShadow("g_fHaloShadowValue");
CShaderParamHandle g_alphaRef("g_fAlphaRef");

// Asks the host through an optional callback and falls back to 0 when it is not set. Frame treats
// 0 as a reason to prepare the models.
int32_t CoreMode()
{
    const S2RenderCoreHost& host = CRenderCore::GetHost();
    return host.getCoreMode ? host.getCoreMode() : 0;
}

// A copy of the physics debug primitive: its vertex data (12 bytes a vertex), type, count, colour and flags.
C2PrimitiveRenderData* CopyPhysicsPrimitive(const C2PrimitiveRenderData& primitive)
{
    // Type 4 takes 3 vertices for each primitive and type 5 takes 2. Ten primitives of type 4 are
    // 30 vertices, or 360 bytes. Other types get no vertex data in the copy.
    const int32_t perPrimitive = primitive.m_nType == 4 ? 3 : (primitive.m_nType == 5 ? 2 : 0);
    // Widened before multiplying, so a large count cannot overflow 32 bits.
    const int64_t vertices = static_cast<int64_t>(primitive.m_nCount) * perPrimitive;
    uint8_t* data = nullptr;
    if (vertices > 0 && primitive.m_pData)
    {
        // The copy gets bytes of its own, so the queue can dispose of it without touching the
        // original primitive.
        data = new uint8_t[static_cast<size_t>(vertices) * 12];
        std::memcpy(data, primitive.m_pData, static_cast<size_t>(vertices) * 12);
    }
    return new C2PrimitiveRenderData(primitive.m_nType, data, primitive.m_nCount, primitive.m_nColor,
                                     primitive.m_nFlags, nullptr);
}
} // namespace

// Returns how many milliseconds to wait so that the frame fills its target time. Setting 3 with 20
// ms used gives 14, for 34 ms in all. Settings outside 1 to 6 mean no limit.
uint32_t CRenderCore::ComputeFrameLimiterSleep(int32_t fpsLimit, uint32_t elapsed)
{
    uint32_t limit = 0;
    uint32_t target = 0;
    switch (fpsLimit)
    {
    case 1: limit = target = 51; break;
    case 2: limit = target = 43; break;
    case 3: limit = target = 34; break;
    case 4: limit = target = 26; break;
    // The limit is one below the target here and in setting 6, so a single leftover millisecond is
    // not slept: with setting 5, 19 ms used gives 2 and 20 ms gives 0.
    case 5: limit = 20; target = 21; break;
    case 6: limit = 17; target = 18; break;
    default: return 0;
    }
    // The limit is never above the target, so this unsigned subtraction cannot wrap.
    return elapsed < limit ? target - elapsed : 0;
}

// Runs one whole frame on the graphics thread. The camera is taken before shakes, culling and
// drawing because they all read it. The record may be null: its parts are then skipped, but time
// still advances and RenderFrame is still called.
void CRenderCore::Frame(float milliseconds, CGameToGraphicsInterchangeData* record)
{
    S2RenderCoreShared& shared = RenderShared();
    // F1
    C2MeshFaderManager::Advance(*C2MeshFaderManager::CreateTable(), milliseconds);
    // F2
    if (m_pCinematicPath)
        AdvanceCinematicPath(milliseconds);
    // F3
    const S2RenderCoreHost& host = GetHost();
    // Both the callback and the set it returns may be missing.
    CVirtualCursorSet* cursors = host.getVirtualCursors ? host.getVirtualCursors() : nullptr;
    if (cursors)
        cursors->PlaceCurrent(static_cast<int32_t>(m_pMouse->m_current.x), static_cast<int32_t>(m_pMouse->m_current.y));
    // F4
    m_fTimeScale = record ? record->GetEffectTimeScale() : 1.0f;
    // A forced frame overrides the record's time scale. Weather, effects and lightning receive
    // this scale, while lights, post processes and models run on the plain frame time.
    if (host.isForcedFrame && host.isForcedFrame())
        m_fTimeScale = 1.0f;
    // F5
    if (m_pWeather)
    {
        SShadowCascadeSet set;
        SelectShadowCascadeSet(m_pWeather->GetShadowCascadeSets(), m_currentCamera.fEyeHeight, set);
        (void)set; // the deferred renderer reads the active set when it draws the cascades
        shared.nBillboardDetail = m_pOptions->BillboardDistance;
        shared.nCharacterDetail = m_pOptions->CharacterDetail;
        shared.nShadowQuality = m_pOptions->ShadowDetail;
    }
    // F6
    if (S2CameraParams* camera = record ? record->TakeCameraParams() : nullptr)
    {
        // While a cinematic path exists it drives the view, so the record's camera is dropped.
        if (!m_pCinematicPath)
        {
            // Must come before the overwrite, since SetGlobalShaderConstants sends this older
            // camera's matrix to the shaders.
            m_previousCamera = m_currentCamera;
            m_currentCamera = *camera;
            auto* command = new CCTID_MC_CameraBaseParams();
            command->SetParams(m_currentCamera);
            PostToGameCore(command);
        }
        // TakeCameraParams gives up ownership, so the camera is deleted here whether or not it was
        // used.
        delete camera;
    }
    // F7
    if (m_bResume)
    {
        // m_bResume stays set until the end of Frame, because the weather step below also reads it
        // and then runs ten updates of 20 ms, 200 ms in all.
        m_bPrepareModels = true;
        m_currentCamera.bViewChanged = true;
        ApplyGraphicsOptions(*m_pOptions);
    }
    // F8
    if (CoreMode() == 0)
        m_bPrepareModels = true;
    // F9
    if (m_pWeather && m_bResume)
        for (int i = 0; i < 10; ++i)
            m_pWeather->Update(20.0f, 1.0f, true);
    // F10
    ++shared.nWeatherFrameCounter;
    // In low shader mode the weather and wind field update on every tenth frame, otherwise on each
    // one. The counter is reset by an update and not by the passing of a frame.
    if (m_pWeather && (!shared.bLowShaderMode || shared.nWeatherFrameCounter >= 10))
    {
        m_pWeather->Update(milliseconds, m_fTimeScale, m_pOptions->OrganicAnimation);
        if (m_pOptions->OrganicPhysics)
            m_windField.Update();
        shared.nWeatherFrameCounter = 0;
    }
    // F11
    if (m_pBackgroundVideo)
        m_pBackgroundVideo->Update(milliseconds);
    m_pGUIManager->AdvanceTime(milliseconds);
    // F12
    S2Viewport viewport;
    if (CDevice* device = GetDevice())
    {
        viewport.width = device->GetBackBufferSize()[0];
        viewport.height = device->GetBackBufferSize()[1];
    }
    // F13
    const bool guiVideo = m_pGUIManager->UpdateVideos();
    // When UpdateVideos returns true in core mode 1, entity records are held back. The shakers,
    // primitives and GUI data of the same record are still used.
    if (record && !(guiVideo && CoreMode() == 1))
        ApplyEntityRecords(record, milliseconds, viewport);
    // F14
    CEffectManager::GetInstance()->Update(milliseconds * m_fTimeScale);
    // F15
    m_lights.Update(milliseconds);
    m_postProcesses.Update(milliseconds);
    if (record)
        for (const SCameraShaker* shaker : record->GetCameraShakers())
            if (shaker)
                m_cameraShakes.ApplyFull(*shaker, m_currentCamera.vEye);
    // Comes after the new shakers are applied, so they count in this same frame, and after the
    // post processes' own update, which it is handed as well.
    m_cameraShakes.Update(milliseconds, m_currentCamera.vEye, m_postProcesses);
    m_lightning.Update(m_fTimeScale);
    // F16
    if (record)
        ApplyAuxModelInstances(record);
    // F17
    CullAndPrepareModels(m_currentCamera.mViewProjection, m_currentCamera);
    // F18
    if (m_pTerrain)
    {
        // The game thread's preparation of the terrain writes what this reads.
        CTerrainLock lock;
        m_pTerrain->Update(milliseconds);
    }
    for (auto& [id, model] : m_models)
        model->Update(milliseconds);
    if (m_pBlobShadows)
        m_pBlobShadows->Render();
    // F19
    if (record && record->GetSequenceNumber() != shared.nLastFrameRecord)
    {
        // A record seen for the first time replaces the queued primitives. When the same record
        // comes again the queue is kept, since its primitives were already popped and could not be
        // fetched a second time.
        ClearPrimitiveQueue();
        shared.nLastFrameRecord = record->GetSequenceNumber();
    }
    if (record)
    {
        C2PrimitiveRenderData* primitive = nullptr;
        // Pops until the pointer comes back null. Each primitive then belongs to the queue, whose
        // DeleteAll disposes of it.
        for (record->PopPrimitive(&primitive); primitive; record->PopPrimitive(&primitive))
            m_pPrimitives->Add(primitive);
    }
    for (C2PrimitiveRenderData* held : m_heldPrimitives)
        m_pPrimitives->Add(held);
    // The queue holds these primitives now, so the list is emptied to keep them from being added
    // twice.
    m_heldPrimitives.Clear();
    // One copy at most is queued. ClearPrimitiveQueue resets the pointer, so a new record brings a
    // fresh copy and a repeated record keeps the old one.
    if (m_pPhysicsDebugPrimitive && !m_pQueuedPhysicsCopy)
    {
        m_pQueuedPhysicsCopy = CopyPhysicsPrimitive(*m_pPhysicsDebugPrimitive);
        m_pPrimitives->Add(m_pQueuedPhysicsCopy);
    }
    // F20
    if (m_pTerrain && record)
        ApplyPhysicsLinks(record);
    // F21
    m_pMouse->EndFrame();
    // Closes the thread packs before drawing, as RenderFrameWithBarrier does too.
    C2QZPK::CloseThreadPacks();
    RenderFrame(milliseconds, record);
    // Asked for after drawing, so the work can go on between frames. The next CullAndPrepareModels
    // waits for it through CTerrainLock.
    if (m_pTerrain)
        RequestTerrainPreparation(CurrentTerrainPreparationOptions());
    m_bResume = false;
    // F22
    const uint32_t elapsed = platform::TimeGetTime() - m_nLastFrameStamp;
    if (const uint32_t sleep = ComputeFrameLimiterSleep(m_pOptions->FPSLimit, elapsed))
        platform::Sleep(sleep);
    // Stamped after the sleep, so the wait is not counted as time used by the next frame.
    m_nLastFrameStamp = platform::TimeGetTime();
}

// The physics copy sits in the queue and goes with DeleteAll, so its pointer is merely cleared.
// Deleting it here as well would free it twice.
void CRenderCore::ClearPrimitiveQueue()
{
    if (m_pPrimitives)
        m_pPrimitives->DeleteAll();
    m_pQueuedPhysicsCopy = nullptr;
}

void CRenderCore::DropQueuedPhysicsCopy()
{
    // It must leave the queue before it is deleted, or the queue would keep a dangling pointer.
    if (m_pQueuedPhysicsCopy && m_pPrimitives)
        m_pPrimitives->Remove(m_pQueuedPhysicsCopy);
    delete m_pQueuedPhysicsCopy;
    m_pQueuedPhysicsCopy = nullptr;
}

// Draws without the update half of Frame: no camera is taken and no models are culled, though the
// shader timer and pulse still advance.
void CRenderCore::RenderFrameWithBarrier(float milliseconds, CGameToGraphicsInterchangeData* record)
{
    C2QZPK::CloseThreadPacks();
    RenderFrame(milliseconds, record);
}

// Draws up to three sun shadow cascades. The shared cascade index and mode tell RenderScene what
// to draw, so they must be set before each call.
void CRenderCore::RenderShadowMaps()
{
    S2RenderCoreShared& shared = RenderShared();
    SShadowCascadeSet set;
    const float values[9] = {0.0f, 0.0f, 270.0f, 4500.0f, 21000.0f, 0.00001f, 0.00001f, 0.00001f, 1.0f};
    std::memcpy(set.afValues, values, sizeof values);
    const int32_t detail = m_pOptions->ShadowDetail;
    // All three views are set up first, even those whose cascade is skipped in the second loop.
    for (int32_t i = 0; i < 3; ++i)
    {
        shared.nShadowCascade = i;
        shared.nShadowCascadeMode = GetShadowQualityValue(detail, i);
        m_gBuffer.SetupSunShadowView(i, set);
    }
    // RenderFrame applies this captured state again after PresentFinal.
    if (m_pStateBlock)
        m_pStateBlock->Capture();
    shared.nRenderStage = RENDER_STAGE_SHADOW;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (GetShadowQualityValue2(detail, i) == 0)
            continue;
        shared.nShadowCascade = i;
        shared.nShadowCascadeMode = GetShadowQualityValue(detail, i);
        // BeginShadowCascade is called first whatever the index. Cascade 0 is drawn even without a
        // terrain, the other two need one.
        if (m_gBuffer.BeginShadowCascade(set) && (i == 0 || m_pTerrain))
        {
            const bool wholeLevel = shared.nShadowCascadeMode == 1;
            if (wholeLevel && m_pTerrain)
            {
                // The lock ends with this block, before RenderScene draws.
                CTerrainLock lock;
                m_pTerrain->RefreshModelBuffers();
            }
            RenderScene();
            if (wholeLevel)
            {
                // Culls again for the main camera after the refresh above. The flag is raised
                // after the call because CullAndPrepareModels clears it when the view has not
                // changed.
                CullAndPrepareModels(m_currentCamera.mViewProjection, m_currentCamera);
                m_bPrepareModels = true;
            }
        }
        m_gBuffer.BindShadowMap();
        // Index 3 lies past the last cascade, so later passes do not take themselves for one of
        // the three.
        shared.nShadowCascade = 3;
        shared.nShadowCascadeMode = 2;
    }
    shared.nRenderStage = RENDER_STAGE_NONE;
}

// Presents the previous picture, sets the constants and then draws the passes. The stage in the
// shared state decides what each RenderScene call does, so it is set before every one of them.
void CRenderCore::RenderFrame(float milliseconds, CGameToGraphicsInterchangeData* record)
{
    S2RenderCoreShared& shared = RenderShared();
    CDevice* device = GetDevice();
    const bool enabled = !m_bRenderDisabled;
    ++m_nFramesRendered;
    // R1
    m_gBuffer.SwapSceneTargets();
    // R2
    if (m_nPresentSkip == 0)
    {
        CheckDeviceLost();
        // A device still lost has let go of its targets: nothing is drawn until it is back.
        if (device && device->IsDeviceLost())
        {
            // This early return skips the passes that would use up the frame's lights, so they are
            // dropped here.
            DiscardFrameLights();
            return;
        }
        if (device)
            device->Present(nullptr, m_pOptions->ForceWaitGPU);
        g_bLoadingScreenShown.store(false);
        // Raised on each present, so the next CullAndPrepareModels prepares the terrain models
        // even if the view stands still.
        m_bPrepareModels = true;
    }
    else if (--m_nPresentSkip != 0)
    {
        // With a skip count of 3, two frames post this and stay undrawn. The third reaches 0 and
        // is drawn without a post, and the fourth presents it.
        PostToGameCore(new CCTIDBool(120, true));
    }
    // A picture that no present will show is not drawn: the next frame
    // neither presents nor keeps it, it clears and draws its own. On a
    // software rasteriser a whole frame costs as much as the rest of a level
    // load. A pending screenshot reads this frame's picture, so it is drawn.
    const bool unseen = m_nPresentSkip != 0 && !shared.bScreenshotPending;
    // This governs the drawing alone. SetGlobalShaderConstants below runs either way, so the
    // shader timer and pulse do not stop during undrawn frames.
    const bool draw = enabled && !unseen;
    // R3
    if (draw && device)
    {
        device->BeginScene();
        CGFXTextureBase* target = device->GetBackBufferTexture();
        // The targets are bound before the clear because Clear works on whatever is bound.
        device->SetRenderTargets(1, &target, device->GetDefaultDepthStencil());
        device->Clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0);
    }
    // R4
    SetGlobalShaderConstants(milliseconds, record);
    // R5
    if (draw)
    {
        // R6
        if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
            CDevice::SetTexture(g_shadowMap1, loader->GetWhiteTexture());
        // R7
        if (!shared.bLowShaderMode)
            RenderShadowMaps();
        // R8
        if (C2OcclusionCullingManager::GetInstance()->IsEnabled() && !m_pOptions->MGO)
            C2OcclusionCullingManager::GetInstance()->ReadQueryResults();
        // R9
        shared.nRenderStage = RENDER_STAGE_REFLECTION;
        // BeginFrame and BindReflection run even with reflections switched off; the option leaves
        // out just the scene between them.
        m_gBuffer.BeginFrame();
        if (m_pOptions->Reflections)
            RenderScene();
        m_gBuffer.BindReflection();
        // R10
        shared.nRenderStage = RENDER_STAGE_LIT_SCENE;
        m_gBuffer.SetLightingConstants();
        RenderScene();
        m_gBuffer.BindDepth();
        // Blob shadows are drawn where shadow maps are not: at shadow detail 0, or in low shader
        // mode, where RenderShadowMaps is not called.
        if (m_pBlobShadows && (m_pOptions->ShadowDetail == 0 || shared.bLowShaderMode))
            m_pBlobShadows->RenderToScene();
        m_gBuffer.RenderLights();
        // R11
        shared.nRenderStage = RENDER_STAGE_NONE;
        CEffectManager::GetInstance()->Render(0);
        // R12
        shared.nRenderStage = RENDER_STAGE_AFTER_TONE_CURVE;
        m_gBuffer.PrintSceneToneCurve();
        RenderScene();
        m_gBuffer.SwapPingPongTargets();
        CEffectManager::GetInstance()->Render(1);
        // R13
        if (m_pOptions->HighShaders)
        {
            // Goes back to the lit stage for a second terrain pass. While bExtraScenePass is set,
            // RenderScene returns before the models, so the flag has to be cleared and the stage
            // restored afterwards.
            shared.nRenderStage = RENDER_STAGE_LIT_SCENE;
            shared.bExtraScenePass = true;
            RenderScene();
            shared.bExtraScenePass = false;
            shared.nRenderStage = RENDER_STAGE_AFTER_TONE_CURVE;
        }
        // R14
        m_gBuffer.RenderStencilGlow();
        if (m_pTerrain)
            shared.bTerrainDrawn = true;
        // R15
        if (m_pWeather)
            m_pWeather->RenderLightning();
        m_lightning.Render();
        if (m_pWeather)
        {
            m_pWeather->RenderMists();
            m_pWeather->RenderFog();
            m_pWeather->RenderLayeredFog();
            m_pWeather->RenderRain();
        }
        // R16
        if (m_pOptions->AntiAliasing)
            m_gBuffer.ApplyMLAA();
        // R17
        RenderPrimitiveQueue(*m_pPrimitives);
        // The primitive queue and the quad net come after ApplyMLAA, so antialiasing does not
        // touch them.
        if (m_pQuadNetRenderer && m_pQuadNetRenderer->IsEnabled())
            m_pQuadNetRenderer->Render();
        // R18
        m_gBuffer.PresentFinal();
        if (m_pStateBlock)
            m_pStateBlock->Apply();
    }
    else
    {
        // The finished occlusion queries are still taken, as a drawn frame takes them.
        if (enabled && C2OcclusionCullingManager::GetInstance()->IsEnabled() && !m_pOptions->MGO)
            C2OcclusionCullingManager::GetInstance()->ReadQueryResults();
        DiscardFrameLights();
    }
    // No screenshot request is lost by leaving here, since a pending one keeps the frame from
    // counting as unseen.
    if (unseen)
        return;
    // R19
    if (m_pBackgroundVideo)
        m_pBackgroundVideo->DrawIfNonModal();
    // R20
    if (shared.bScreenshotPending)
    {
        // Written before the overlay and cursor are drawn, so the GUI, frame rates and cursor of
        // this frame are not in it.
        WriteScreenshot(m_sScreenshotPath, m_nScreenshotWidth, m_nScreenshotHeight);
        shared.bScreenshotPending = false;
    }
    // R21
    if (enabled)
        RenderOverlay(record);
    // R22-R23
    DrawCursorAndGraphs();
    // R24
    if (device)
        device->EndScene();
}

void CRenderCore::DrawCursorAndGraphs()
{
    const S2RenderCoreHost& host = GetHost();
    if (CVirtualCursorSet* cursors = host.getVirtualCursors ? host.getVirtualCursors() : nullptr)
        cursors->DrawCurrent();
    for (int32_t slot = 0; slot < kDebugGraphCount; ++slot)
    {
        C2DebugGraph* graph = m_apDebugGraphs[slot];
        if (!graph)
            continue;
        // Slot 0's timer is stopped before it renders and started again afterwards, so it measures
        // from one call to the next without its own drawing.
        if (slot == 0)
            graph->StopTimer();
        graph->Render();
        if (slot == 0)
            graph->StartTimer();
    }
}

// Works by collecting the lights into local arrays, which are thrown away on return.
void CRenderCore::DiscardFrameLights()
{
    // The lights added for a frame whose scene is not drawn go, so that they never pile up.
    A2Array<C2PointLight> points;
    m_lights.CollectPointLights(points);
    A2Array<C2SpotLight> spots;
    m_lights.CollectSpotLights(spots);
}

// Draws the scene for the current render stage: terrain first, then models, then scene models. The
// shadow stage leaves out the terrain and the scene models.
void CRenderCore::RenderScene()
{
    S2RenderCoreShared& shared = RenderShared();
    // Stays all zero when there is no weather to take the coefficients from.
    float coefficients[S2SHCoefficients::kFloatCount] = {};
    if (m_pWeather)
    {
        const S2SHCoefficients& block = m_pWeather->GetCurrentSetting().Sun.SHCoefficients;
        std::memcpy(coefficients, block.m_aValues, sizeof coefficients);
    }
    if (CDevice* device = GetDevice())
    {
        // Earlier passes may have left blending or alpha test on, so each scene pass starts with
        // both off.
        device->GetD3D()->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
        device->SetAlphaTest(false);
    }
    CDevice::SetFloat(g_alphaRef, 0.0f);
    if (shared.nRenderStage != RENDER_STAGE_SHADOW && m_pTerrain)
    {
        C2MeshRenderManager* manager = C2MeshRenderManager::GetInstance();
        // Resetting the manager here and after RenderStage keeps one pass's contents out of the
        // next.
        manager->Reset();
        CDevice::SetFloatArray(g_shCoeffs, coefficients, S2SHCoefficients::kFloatCount);
        CDevice::SetFloat(g_haloShadow, 1.0f);
        {
            const uint8_t switches[C2Terrain::kKindSwitchCount] = {
                m_anTerrainClassSwitches[0], m_anTerrainClassSwitches[1], m_anTerrainClassSwitches[2],
                m_anTerrainClassSwitches[3]};
            // The inner braces release the lock before RenderStage draws.
            CTerrainLock lock;
            m_pTerrain->Render(switches, m_pNavigation);
        }
        manager->RenderStage(shared.nRenderStage);
        manager->Reset();
    }
    // The extra pass ends after the terrain, and a shadow cascade in mode 1 also stops before the
    // models.
    if (shared.bExtraScenePass || (shared.nRenderStage == RENDER_STAGE_SHADOW && shared.nShadowCascadeMode == 1))
        return;
    for (auto& [id, model] : m_models)
        model->RenderInstances();
    if (shared.nRenderStage != RENDER_STAGE_SHADOW)
    {
        // Set again because the block above is skipped when there is no terrain.
        CDevice::SetFloatArray(g_shCoeffs, coefficients, S2SHCoefficients::kFloatCount);
        CDevice::SetFloat(g_haloShadow, 1.0f);
        for (auto& [type, model] : m_sceneModels)
            model->RenderInstances();
        CEffectManager::GetInstance()->SetSHConstants();
    }
}

// Sets the culling frustum and rebuilds what the coming draw will use. The terrain is prepared
// when the view changed or the flag asks for it, but the buffers are rebuilt on each call.
void CRenderCore::CullAndPrepareModels(const D3DXMATRIX& viewProjection, const S2CameraParams& camera)
{
    SetFrustumFromMatrix(viewProjection);
    if (m_pTerrain)
    {
        // A preparation another core runs reads and writes these models: this waits until it has finished.
        CTerrainLock lock;
        if (camera.bViewChanged || m_bPrepareModels)
        {
            const S2RenderCoreHost& host = GetHost();
            const int32_t slots = host.getThreadCount ? host.getThreadCount() : 1;
            // With at most two threads, or no callback, the preparation is done here. With more,
            // the work requested at the end of the previous Frame is used.
            if (slots <= 2)
                m_pTerrain->PrepareModels(viewProjection, camera, CurrentTerrainPreparationOptions());
            C2OcclusionCullingManager* occlusion = C2OcclusionCullingManager::GetInstance();
            if (occlusion->IsEnabled() && !m_pOptions->MGO)
            {
                if (CDevice* device = GetDevice())
                {
                    CGFXTextureBase* target = m_gBuffer.GetSceneTarget(0);
                    if (target)
                        device->SetRenderTargets(1, &target, device->GetDefaultDepthStencil());
                    // Depth and stencil are cleared before the occlusion queries, so depth from an
                    // earlier picture cannot hide what they test.
                    device->Clear(platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL, 0.0f, 0.0f, 0.0f, 0.0f,
                                  1.0f, 0);
                }
                occlusion->IssueQueries();
            }
        }
        m_pTerrain->RebuildModelBuffers();
    }
    for (auto& [id, model] : m_models)
    {
        model->PrepareFrame();
        model->RebuildLODBuffers();
    }
    for (auto& [type, model] : m_sceneModels)
    {
        model->PrepareFrame();
        model->RebuildLODBuffers();
    }
    // A raised flag survives while the view is changing and is cleared on the first call with a
    // steady view, after that call has prepared the models.
    if (!camera.bViewChanged)
        m_bPrepareModels = false;
}

// Draws the GUI, then the frame rates, then the record's text, so later parts lie on top. Without
// a record just the frame rates remain.
void CRenderCore::RenderOverlay(CGameToGraphicsInterchangeData* record)
{
    if (IsGUIRenderingEnabled() && record)
        m_pGUIManager->RenderElements(record->GetGUIRenderData());
    DrawFPS(record);
    if (m_pTrebuchetFont && record && record->GetOverlayText().GetLength() > 0)
    {
        const C2Rect& area = record->GetOverlayRect();
        platform::Rect rect{area.left, area.top, area.right, area.bottom};
        // The length -1 tells DrawTextW to read up to the terminating null.
        m_pTrebuchetFont->DrawTextW(nullptr, record->GetOverlayText().GetBuffer(), -1, &rect,
                                    platform::DT_LEFT | platform::DT_TOP, 0xffffffffu);
    }
}

// Needs both the font and the switch. A missing host callback or record shows as 0 instead of
// hiding its line.
void CRenderCore::DrawFPS(CGameToGraphicsInterchangeData* record)
{
    if (m_pTextFont == nullptr || !IsShowFPS())
        return;
    const S2RenderCoreHost& host = GetHost();
    const int32_t graphics = host.getGraphicsFPS ? host.getGraphicsFPS() : 0;
    C2String graphicsText;
    graphicsText.Format(u"Graphics FPS:          %d", graphics);
    m_pTextFont->RenderText(10.0f, 30.0f, 0xffcc8080u, graphicsText.GetBuffer(), 0, 0xff000000u, nullptr);
    C2String gameText;
    gameText.Format(u"GameLogic FPS:      %d", record != nullptr ? record->GetGameLogicFPS() : 0);
    m_pTextFont->RenderText(10.0f, 44.0f, 0xffcc8080u, gameText.GetBuffer(), 0, 0xff000000u, nullptr);
}
