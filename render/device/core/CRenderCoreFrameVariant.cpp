// The frame in the second deferred layout: shadow maps from the weather's
// cascade set, a reflection with the sky dome, a four-target geometry pass,
// the misc term, one sun pass, light and fog volumes, a plain scene copy and
// the sky, cloud, overlay and weather passes in their own places. The frame
// loop never calls it (Frame draws through RenderFrame); the picture of one
// frame is presented at the start of the next.
#include "render/device/core/CRenderCore.h"

#include "app/core/CCTIDBool.h"
#include "app/core/GameCorePost.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/deferred/SShadowCascadeSet.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/CWMVPlayer.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/CVirtualCursorSet.h"

#include <cfloat>

void CRenderCore::RenderFrameVariant(float milliseconds, CGameToGraphicsInterchangeData* record)
{
    S2RenderCoreShared& shared = RenderShared();
    CDevice* device = GetDevice();
    // 1-2
    m_gBuffer.SwapSceneTargets();
    SetGlobalShaderConstants(milliseconds, record);
    // 3: the previous frame's picture; the first frame asks the game core to go on, presenting starts with the third.
    if (m_nPresentSkip == 0)
    {
        CheckDeviceLost();
        // A device still lost has let go of its targets: nothing is drawn until it is back.
        if (device && device->IsDeviceLost())
        {
            DiscardFrameLights();
            return;
        }
        if (device)
            device->Present(nullptr, false);
    }
    else if (--m_nPresentSkip != 0)
    {
        PostToGameCore(new CCTIDBool(120, true));
    }
    // 4
    if (device)
    {
        device->BeginScene();
        device->Clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0);
    }
    // 5
    if (m_bRenderDisabled)
    {
        DiscardFrameLights();
    }
    else
    {
        const int32_t level = m_pOptions->ShadowDetail;
        // 6
        SShadowCascadeSet set;
        if (m_pWeather)
            SelectShadowCascadeSet(m_pWeather->GetShadowCascadeSets(), m_currentCamera.fEyeHeight, set);
        for (int32_t i = 0; i < 3; ++i)
        {
            shared.nShadowCascade = i;
            shared.nShadowCascadeMode = GetShadowQualityValue(level, i);
            m_gBuffer.SetupSunShadowView(i, set);
        }
        // 7
        if (m_pStateBlock)
            m_pStateBlock->Capture();
        shared.nRenderStage = RENDER_STAGE_SHADOW;
        // 8: every cascade is attempted; one without a shadow map draws nothing.
        for (int32_t i = 0; i < 3; ++i)
        {
            shared.nShadowCascade = i;
            shared.nShadowCascadeMode = GetShadowQualityValue(level, i);
            if (m_gBuffer.BeginShadowCascade(set) && (i == 0 || m_pTerrain))
            {
                const bool wholeLevel = shared.nShadowCascadeMode == 1;
                if (wholeLevel && m_pTerrain)
                {
                    CTerrainLock lock;
                    m_pTerrain->RefreshModelBuffers();
                }
                RenderScene();
                if (wholeLevel)
                    CullAndPrepareModels(m_currentCamera.mViewProjection, m_currentCamera);
                if (i < 2)
                    m_bPrepareModels = true;
            }
            m_gBuffer.BindShadowMap();
            shared.nShadowCascade = 3;
            shared.nShadowCascadeMode = 2;
        }
        // 9
        shared.nRenderStage = RENDER_STAGE_REFLECTION;
        m_gBuffer.BeginFrame();
        if (!m_pTerrain || !m_pTerrain->RenderAttachedObject())
            if (m_pWeather)
                m_pWeather->RenderSkyDome();
        RenderScene();
        m_gBuffer.BindReflection();
        // 10
        shared.nRenderStage = RENDER_STAGE_DEFERRED;
        m_gBuffer.BeginGeometryPass();
        RenderScene();
        // 11
        shared.nRenderStage = RENDER_STAGE_NONE;
        m_gBuffer.RenderSSAOAndMisc();
        m_gBuffer.RenderDirectionalLight();
        m_gBuffer.BindSceneTarget();
        m_gBuffer.RenderLightsVariant();
        m_gBuffer.RenderStencilGlow();
        CEffectManager::GetInstance()->Render(0);
        // 12
        shared.nRenderStage = RENDER_STAGE_TRANSPARENT;
        m_gBuffer.PrintScene();
        RenderScene();
        if (m_pWeather)
            m_pWeather->RenderClouds();
        m_gBuffer.BindSceneC();
        // 13
        shared.nRenderStage = RENDER_STAGE_STAGE;
        m_gBuffer.BindSceneTarget();
        if (m_pWeather)
            m_pWeather->RenderExtension();
        CEffectManager::GetInstance()->Render(1);
        RenderScene();
        // 14
        if (m_pTerrain)
            shared.bTerrainDrawn = true;
        m_gBuffer.BindSceneB();
        shared.nRenderStage = RENDER_STAGE_NONE;
        // 15
        if (m_pFogOfWar || m_terrainTypes.GetIntensity() > FLT_MIN)
        {
            m_gBuffer.BindPreviousSceneTarget();
            if (m_pFogOfWar)
                m_pFogOfWar->Render();
            m_terrainTypes.Render();
            m_gBuffer.BindSceneA();
        }
        // 16
        if (m_pWeather)
            m_pWeather->RenderLightning();
        m_lightning.Render();
        if (m_pWeather)
        {
            m_pWeather->RenderMists();
            m_pWeather->RenderFog();
            m_pWeather->RenderRain();
        }
        // 17
        if (m_pOptions->AntiAliasing)
            m_gBuffer.ApplyMLAA();
        // 18
        if (!m_pCinematicPath)
        {
            if (m_pSelection)
                m_pSelection->Render();
            RenderPrimitiveQueue(*m_pPrimitives);
        }
        m_gBuffer.PresentFinal();
        if (m_pStateBlock)
            m_pStateBlock->Apply();
    }
    // 19
    if (m_pBackgroundVideo)
        m_pBackgroundVideo->DrawIfNonModal();
    // 20
    if (shared.bScreenshotPending)
    {
        if (device)
            device->SaveBackBuffer(m_sScreenshotPath, m_nScreenshotWidth, m_nScreenshotHeight);
        shared.bScreenshotPending = false;
    }
    // 21: also while rendering is disabled
    RenderOverlay(record);
    // 22-23
    DrawCursorAndGraphs();
    // 24
    if (m_pProfiler)
        m_pProfiler->Render(true);
    // 25
    if (device)
        device->EndScene();
}
