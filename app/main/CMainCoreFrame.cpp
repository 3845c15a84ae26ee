// One game-logic frame of the main core, run by the game core between
// creating the frame record and handing it to the graphics core.
#include "app/core/C2Mouse.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "app/main/CBaseCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "app/core/CThreadScheduler.h"
#include "app/main/MainWindow.h"
#include "app/core/MainWindowState.h"
#include "render/device/RenderCoreCommands.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2QZPK.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/C2AreaVisualizer.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "net/CSteamHolder.h"
#include "profile/CStatsAndAchievements.h"
#include "net/INetworkBase.h"
#include "physics/C2PhysicsHandler.h"
#include "platform/Clock.h"
#include "render/device/RenderCoreSettings.h"
#include "render/environment/TerrainPreparation.h"

void CMainCore::UpdateCursorFromGraphicsQueue()
{
    // The wait cursor of a switch or of start-up stays until the graphics
    // thread has taken every queued command.
    if (!CGraphicsCoreThread::IsQueueEmpty())
        return;
    // A negative request means none was made; the cursor then follows the input device, hidden
    // with a gamepad and idle without. The early return above leaves m_nCursorIndex as it was.
    if (m_nRequestedCursor >= 0)
        m_nCursorIndex = m_nRequestedCursor;
    else
        m_nCursorIndex = g_bGamepadEnabled.load() ? kCursorNone : kCursorIdle;
}

void CMainCore::SetRequestedCursor(int32_t index)
{
    // An index out of range is ignored, so passing -1 does not withdraw an earlier request.
    if (index >= 0 && index < kCursorCount)
        m_nRequestedCursor = index;
}

void CMainCore::UpdateNetworkStatistics()
{
    if (m_pNetwork == nullptr)
        return;
    m_pNetwork->Update();
    // Traffic is counted once the connection stands or a server object exists; only when both are
    // lacking is there nothing to report.
    if (m_pNetwork->m_nConnectionState != INetworkBase::kStateConnected && m_pNetwork->m_pServer == nullptr)
        return;
    // Kilobits since the last count, not per second: 2048 bytes give 2048 * 8 / 1024 = 16. The
    // byte counters are zeroed right after, so the next count holds only new traffic.
    const float receivedKilobits = static_cast<float>(m_pNetwork->m_nBytesReceived) * 8.0f / 1024.0f;
    const float sentKilobits = static_cast<float>(m_pNetwork->m_nBytesSent) * 8.0f / 1024.0f;
    m_pNetwork->m_nBytesReceived = 0;
    m_pNetwork->m_nBytesSent = 0;
    // If either direction moved data both values are posted, a zero included; a count with no
    // traffic posts nothing.
    if (receivedKilobits != 0.0f || sentKilobits != 0.0f)
    {
        PostRenderCommand(new CCTID_RC_DataGraphCustomData(3, receivedKilobits));
        PostRenderCommand(new CCTID_RC_DataGraphCustomData(4, sentKilobits));
    }
}

void CMainCore::RunFrame(CCoreThreadInterchangeData* record)
{
    UpdateNetworkStatistics();

    const uint32_t now = platform::TimeGetTime();
    // Unsigned subtraction keeps the interval right when the clock wraps: from 0xFFFFFFF0 to 0x10
    // it gives 32 ms.
    if (now - m_nLastSteamCallbackTime >= kSteamCallbackIntervalMs)
    {
        m_nLastSteamCallbackTime = now;
        CSteamHolder::GetInstance()->RunCallbacks();
    }
    if (m_pStatsAndAchievements != nullptr)
        m_pStatsAndAchievements->Update();

    // Two steps run through the frame: the real one drives the cameras at the end, the scaled one
    // drives physics, game control and the selector.
    float realStep = CGameCoreThread::GetFrameTime();
    // 33.333 ms while video capture is on.
    if (realStep > 0.001f)
        CGraphicsCoreThread::GetCaptureFrameTime(realStep);

    CCameraManager* cameras = CCameraManager::GetInstance();
    if (g_bParallelCulling.load())
    {
        // The cameras are updated only at the end of this function, so these are the parameters
        // from before this frame's update.
        const S2CameraParams& camera = cameras->GetCameraParams();
        if (g_pBaseCore != nullptr)
            g_pBaseCore->SetCameraParams(camera);
        // With fewer than four scheduler threads the terrain is prepared here, on the calling
        // thread.
        if (CThreadScheduler::GetInstance()->GetThreadCount() < 4)
        {
            const D3DXMATRIX viewProjection = camera.mViewProjection;
            PrepareGlobalTerrain(viewProjection, camera);
        }
    }

    if (m_pLevelProperties != nullptr && m_pQuadNet != nullptr && m_pAreaVisualizer != nullptr)
        m_pAreaVisualizer->SubmitToFrame(record);

    float gameStep = CGameCoreThread::GetScaledFrameTime();
    // A step of 0.001 or less is left alone, so a stopped game with step 0 is not set moving by
    // capture. Simulate is then skipped too, while render data is still collected for the frame.
    if (gameStep > 0.001f)
        CGraphicsCoreThread::GetCaptureFrameTime(gameStep);
    C2PhysicsHandler* physics = C2PhysicsHandler::GetInstance();
    if (gameStep != 0.0f)
        physics->Simulate(gameStep);
    // The record is the frame's interchange data whenever a frame runs.
    physics->CollectRenderData(dynamic_cast<CGameToGraphicsInterchangeData*>(record));

    if (m_pGameControl != nullptr)
        m_pGameControl->Update(gameStep);

    C2Selector* selector = C2Selector::GetInstance();
    selector->Update(gameStep, nullptr);
    selector->CopyGroundPoint(record);

    // Chosen before the menu or battle core runs, so a cursor requested during that core's frame
    // counts from the next one.
    UpdateCursorFromGraphicsQueue();

    auto* frameData = dynamic_cast<CGameToGraphicsInterchangeData*>(record);
    if (s_nCoreMode == kModeMenu && m_pMenuCore != nullptr)
        m_pMenuCore->RunFrame(frameData);
    else if (s_nCoreMode == kModeLevel && m_pBattleCore != nullptr)
        m_pBattleCore->RunFrame(frameData);

    if (m_pGameControl != nullptr)
        m_pGameControl->UpdateMapChange(gameStep);

    CThreadScheduler::GetInstance()->SetCursor(m_nCursorIndex, false);

    // The queued primitives now belong to the frame record.
    auto* frame = dynamic_cast<CGameToGraphicsInterchangeData*>(record);
    // This comes after the cores have run, so primitives they queued go out with this frame.
    // Clearing without deleting completes the handover, and the destroy call below finds an empty
    // queue. If the record is of another class, the queue is still full there and its primitives
    // are deleted.
    if (frame != nullptr)
    {
        for (C2PrimitiveRenderData* primitive : m_queuedPrimitives)
            frame->AddPrimitive(primitive);
        m_queuedPrimitives.Clear();
    }
    DestroyQueuedPrimitives();

    cameras->Update(realStep, frame);
    if (m_pMouse != nullptr)
        m_pMouse->EndFrame();

    C2QZPK::CloseThreadPacks();
}
