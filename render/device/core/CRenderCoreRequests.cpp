// The smaller requests the render core serves beside its scene: videos,
// screenshots, the height map, weather changes, the fog of war, interface
// textures and fonts, the 2D switches, the statistics graphs and the physics
// debug primitive.
#include "render/device/core/CRenderCore.h"

#include <limits>

#include "app/core/C2PrimitiveRenderData.h"
#include "app/core/C2Mouse.h"
#include "app/core/GameCorePost.h"
#include "app/core/S2CameraParams.h"
#include "app/core/S2CinematicCameraPath.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/CWMVPlayer.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/Overlays.h"
#include "navigation/quadnet/C2QuadNet.h"

namespace
{
// One graph of the statistics display: its caption, colour and unit, and the y coordinate of its
// upper edge.
struct SGraphRow
{
    const char16_t* name;
    uint32_t color;
    int32_t unit;
    float top;
};

// The position in this table is the slot number that AddDebugGraphValue and GetDebugGraph take, so
// moving a row redirects its values. The upper edges are 100 apart and a graph is 90 high, which
// leaves a gap of 10.
constexpr SGraphRow kGraphs[CRenderCore::kDebugGraphCount] = {
    {u"FPS", 0x5544cccc, C2DebugGraph::kUnitMilliseconds, 80.0f},
    {u"EmitterBB->UpdateParams", 0x55cc44cc, C2DebugGraph::kUnitMilliseconds, 180.0f},
    {u"3", 0x55cc44ff, C2DebugGraph::kUnitMilliseconds, 280.0f},
    {u"NetworkData::Incoming( kbit )", 0x55ccffcc, C2DebugGraph::kUnitNumber, 380.0f},
    {u"NetworkData::Outgoing( kbit )", 0x55ff44cc, C2DebugGraph::kUnitNumber, 480.0f},
    {u"Effect Count", 0x55ff44ff, C2DebugGraph::kUnitNumber, 580.0f},
    {u"Effect_Entity Count", 0x55ff44ff, C2DebugGraph::kUnitNumber, 680.0f},
    {u"Effect_Entity_Instance Count", 0x55ff44ff, C2DebugGraph::kUnitNumber, 780.0f},
};
} // namespace

void CRenderCore::SetGUIRenderingEnabled(bool on)
{
    RenderShared().bGUIRenderingEnabled = on;
}

bool CRenderCore::IsGUIRenderingEnabled()
{
    return RenderShared().bGUIRenderingEnabled;
}

void CRenderCore::SetShowFPS(bool on)
{
    RenderShared().bShowFPS = on;
}

bool CRenderCore::IsShowFPS()
{
    return RenderShared().bShowFPS;
}

// Gives null both for a slot out of range and while the graphs are switched off, so callers need
// just one test.
C2DebugGraph* CRenderCore::GetDebugGraph(int32_t slot) const
{
    return slot >= 0 && slot < kDebugGraphCount ? m_apDebugGraphs[slot] : nullptr;
}

// A background video lives in a member and goes on after the call, replacing the one before. A
// foreground video is played by a local object that is gone on return: its loaded message is
// posted before Play and its played message after, with 1 if it was skipped and 0 if not.
void CRenderCore::PlayVideo(const C2String& path, bool background, const C2Rect& rect, bool loop)
{
    if (background)
    {
        delete m_pBackgroundVideo;
        m_pBackgroundVideo = new CWMVPlayer();
        m_pBackgroundVideo->SetTargetRect(rect, false);
        m_pBackgroundVideo->Open(path, loop);
        PostToGameCore(new CCTID_MC_BackgroundVideoLoaded());
        m_pBackgroundVideo->Play(true, false, false, 0, 0.0f);
        return;
    }
    CWMVPlayer player;
    player.SetTargetRect(rect, false);
    player.Open(path, loop);
    PostToGameCore(new CCTID_MC_ForegroundVideoLoaded(0));
    bool skipped = false;
    player.Play(false, true, false, 0, 0.0f, &skipped);
    PostToGameCore(new CCTID_MC_ForegroundVideoPlayed(skipped ? 1 : 0));
    const S2RenderCoreHost& host = GetHost();
    // A host without the callback counts as mode 0. Only in that mode is the picture drawn again,
    // where null selects the initial loading picture, and the cursor set.
    if ((host.getCoreMode ? host.getCoreMode() : 0) == 0)
    {
        if (CDevice* device = GetDevice())
            device->DrawLoadingPicture(nullptr);
        if (host.setCursor)
            host.setCursor(2);
    }
}

// Either writes the picture at once or stores the request and raises the shared pending flag.
// There is one place for a request, so a second pending one replaces the first.
void CRenderCore::SaveScreenshot(const C2String& path, bool pending, int32_t width, int32_t height)
{
    if (!pending)
    {
        WriteScreenshot(path, width, height);
        return;
    }
    m_sScreenshotPath = path;
    m_nScreenshotWidth = width;
    m_nScreenshotHeight = height;
    RenderShared().bScreenshotPending = true;
}

void CRenderCore::WriteScreenshot(const C2String& path, int32_t width, int32_t height)
{
    if (CDevice* device = GetDevice())
        device->SaveBackBuffer(path, width, height);
}

void CRenderCore::SaveTerrainTexture(const C2String& path)
{
    if (m_pTerrain && m_pTerrain->GetHeightMapTexture())
        m_pTerrain->GetHeightMapTexture()->SaveToTGA(path);
}

void CRenderCore::ChangeWeather(int32_t type, float blendTime)
{
    if (m_pWeather)
        m_pWeather->ChangeWeather(type, blendTime);
}

void CRenderCore::CreateFogOfWar(const A2Array<D3DXVECTOR2>& points, float hexSize)
{
    // The fog object is made on the first call and kept; later calls initialise the same object
    // again.
    if (!m_pFogOfWar)
        m_pFogOfWar = new CFogOfWar();
    m_pFogOfWar->Init(points, hexSize);
}

void CRenderCore::UpdateFogOfWar(bool flag, A2Array<D3DXVECTOR2>& points)
{
    if (m_pFogOfWar)
        m_pFogOfWar->SetRevealPoints(flag, points);
    // The caller's array is emptied even when there is no fog of war, so its points are gone after
    // the call in both cases.
    points.Clear();
}

void CRenderCore::GetGUITexture(uint32_t id, const C2String& path)
{
    m_pGUIManager->GetTexture(id, path);
}

void CRenderCore::ForwardToGUI(const S2GUIFontDesc& font)
{
    m_pGUIManager->LoadFont(font);
    m_nPresentSkip = 2;
}

void CRenderCore::CreateDebugGraphs(bool on)
{
    // The old graphs go first, whatever the argument. Switching on twice therefore leaks nothing,
    // and switching off leaves null slots, for which GetDebugGraph returns null.
    for (C2DebugGraph*& graph : m_apDebugGraphs)
    {
        delete graph;
        graph = nullptr;
    }
    if (!on)
        return;
    for (int32_t slot = 0; slot < kDebugGraphCount; ++slot)
    {
        const SGraphRow& row = kGraphs[slot];
        m_apDebugGraphs[slot] = new C2DebugGraph(row.name, 300, row.color, D3DXVECTOR2(10.0f, row.top),
                                                 D3DXVECTOR2(310.0f, row.top + 90.0f), row.unit);
    }
}

void CRenderCore::AddDebugGraphValue(int32_t slot, float value)
{
    if (C2DebugGraph* graph = GetDebugGraph(slot))
        graph->AddValue(value);
}

// Takes ownership of the primitive and deletes the one held so far. Null just drops the held one.
void CRenderCore::ReplaceHeldPrimitive(C2PrimitiveRenderData* primitive)
{
    // Handing in the held primitive again must change nothing, as the delete below would free the
    // object that is then kept.
    if (primitive == m_pPhysicsDebugPrimitive)
        return;
    delete m_pPhysicsDebugPrimitive;
    m_pPhysicsDebugPrimitive = primitive;
    // The copy queued for this record shows the old primitive: the next frame queues one of the new.
    DropQueuedPhysicsCopy();
}

void CRenderCore::SetCinematicCameraPath(S2CinematicCameraPath* path)
{
    // Takes ownership like ReplaceHeldPrimitive: setting the current path again keeps it, and null
    // deletes it and ends the flight.
    if (path != m_pCinematicPath)
        delete m_pCinematicPath;
    m_pCinematicPath = path;
}

namespace
{
constexpr float kTwoPi = 6.2831855f;
} // namespace

// Moves the cinematic flight on by one frame: advances its clock, evaluates the tracks, builds the
// current camera and reports it to the game core. A path must be set, as the pointer is used
// without a test.
void CRenderCore::AdvanceCinematicPath(float milliseconds)
{
    S2CinematicCameraPath& path = *m_pCinematicPath;
    // The clock runs on a smoothed frame time, so that one slow frame does not jolt the flight.
    if (path.smoothedFrameTime <= std::numeric_limits<float>::min())
        path.smoothedFrameTime = 30.0f;
    // The smoothed time moves a tenth of the way to the measured one. After steady frames of 30
    // ms, a frame of 130 ms gives 40 ms, and the clock advances by 0.04 seconds.
    path.smoothedFrameTime += (milliseconds - path.smoothedFrameTime) * 0.1f;
    path.elapsedTime += path.smoothedFrameTime * 0.001f;

    const float t = path.elapsedTime;
    const D3DXVECTOR3 eye = path.eyeTrack.Evaluate(t);
    const D3DXVECTOR3 target = path.targetTrack.Evaluate(t);
    const float fieldOfView = path.fieldOfViewTrack.Evaluate(t);
    const float roll = path.rollTrack.Evaluate(t);
    const float ground = m_pNavigation ? m_pNavigation->GetHeightAt(255, eye.x, eye.y) : 100.0f;

    // Up: square to the view in the plane of the view and the world's up, then rolled about the view.
    D3DXVECTOR3 view = target - eye;
    D3DXVec3Normalize(&view, &view);
    const D3DXVECTOR3 worldUp(0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &worldUp, &view);
    D3DXVECTOR3 up;
    D3DXVec3Cross(&up, &side, &view);
    D3DXMATRIX rollMatrix;
    // The cross products give an up vector that points down: for a view along (1, 0, 0) it is (0,
    // 0, -1). A roll of 0 turns it by half a circle to (0, 0, 1), so 0 is upright and 0.5 is
    // upside down.
    D3DXMatrixRotationAxis(&rollMatrix, &view, (roll - 0.5f) * kTwoPi);
    D3DXVec3TransformNormal(&up, &up, &rollMatrix);

    // The copy must come first: BuildCameraParams overwrites m_currentCamera, while the aspect and
    // the near and far planes are carried over from the copy.
    m_previousCamera = m_currentCamera;
    const int32_t* backBuffer = GetDevice() ? GetDevice()->GetBackBufferSize() : nullptr;
    const float cursorX = m_pMouse ? m_pMouse->m_current.x : 0.0f;
    const float cursorY = m_pMouse ? m_pMouse->m_current.y : 0.0f;
    BuildCameraParams(m_currentCamera, eye, target, up, fieldOfView, path.secondFieldOfView, m_previousCamera.fAspect,
                      m_previousCamera.fNearPlane, m_previousCamera.fFarPlane, ground, cursorX, cursorY,
                      backBuffer ? backBuffer[0] : 0, backBuffer ? backBuffer[1] : 0);
    auto* params = new CCTID_MC_CinematicCameraBaseParams();
    params->SetParams(m_currentCamera);
    PostToGameCore(params);

    if (path.elapsedTime > path.endTime)
    {
        // This deletes the path, so the reference named path is dangling from here on and must not
        // be read. The last camera has been posted already and reaches the queue before the end
        // message.
        SetCinematicCameraPath(nullptr);
        PostToGameCore(new CCTID_MC_CinematicCameraEnded());
    }
}
