#pragma once
// The render core: the graphics thread's one renderer, which owns everything
// the frame draws. It keeps the registries of models (by model id), of their
// placed entities (by model id and entity id) and of the scene (auxiliary)
// models, loads and clears levels, applies each frame record, sets the
// per-frame shader constants, draws the passes in their fixed order and
// presents, applies the graphics options with their fallbacks, and serves the
// smaller requests of the render commands. Everything runs on the graphics
// thread; the commands it posts to the game core pass ownership.
#include "app/core/C2AuxModelInstanceBuffer.h"
#include "app/core/C2Mouse.h"
#include "app/core/S2CameraParams.h"
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "platform/D3D9Types.h"
#include "render/deferred/C2GBuffer.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/CDynamicLightSet.h"
#include "render/deferred/CLightningMeshSet.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/COptionParams.h"
#include "render/device/media/CWindField.h"
#include "render/device/resources/CGFXDeviceObject.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/Overlays.h"
#include "render/models/E2AuxModelType.h"

#include <cstdint>
#include <vector>

class CGameToGraphicsInterchangeData;
class C2PrimitiveRenderData;
class C2Terrain;
class C2GUIManager;
class C2Font;
class C2Model;
class C2ModelEntity;
class C2QuadNet;
class C2DebugGraph;
class CRuntimeProfiler;
class CQuadNetRenderer;
class CPrimitiveQueue;
class CUnitBlobShadows;
class CWMVPlayer;
class CVirtualCursorSet;
class C2RandomGenerator;
class CFogOfWar;
class CSoldierSelectionVisualizer;
struct S2GUIFontDesc;
struct S2CinematicCameraPath;
namespace platform
{
class ID3DXFont;
}
struct S2ModelInstance;
struct SGLModelInstanceData;
struct S2Viewport;

namespace platform
{
class D3D9StateBlock;
}

// What the render core asks of the application frame, which lives above it;
// the graphics core installs these at its start. Each may be null.
struct S2RenderCoreHost
{
    int32_t (*getCoreMode)() = nullptr;               // 0 menu, 1 battle
    bool (*isForcedFrame)() = nullptr;                // a frame the game thread requested while the cores are held
    CVirtualCursorSet* (*getVirtualCursors)() = nullptr;
    int32_t (*getGraphicsFPS)() = nullptr;            // read under the graphics core's counter lock
    int32_t (*getThreadCount)() = nullptr;            // the scheduler's worker slots
    void (*setCursor)(int32_t cursor) = nullptr;      // a cursor request, applied by the main thread
    void (*pumpMessages)() = nullptr;                 // the window's pending messages, dispatched (modal video)
    void (*renderLoadingScreen)() = nullptr;          // the loading screen drawn once (a loader's step)
    bool profileSwitch = false;                       // the command-line switch "profile"
};

class CRenderCore : public CGFXDeviceObject
{
public:
    static constexpr int32_t kDebugGraphCount = 8;
    using EntityMap = A2Map<uint32_t, C2ModelEntity*>;

    static CRenderCore* GetInstance();
    // The instance or null, without creating one.
    static CRenderCore* PeekInstance();
    static void SetHost(const S2RenderCoreHost& host);
    static const S2RenderCoreHost& GetHost();

    void OnLostDevice() override;
    void OnResetDevice() override;

    // ---- the frame ----
    void Frame(float milliseconds, CGameToGraphicsInterchangeData* record);
    void RenderFrame(float milliseconds, CGameToGraphicsInterchangeData* record);
    // The frame in the second deferred layout; the frame loop never calls it.
    void RenderFrameVariant(float milliseconds, CGameToGraphicsInterchangeData* record);
    void RenderFrameWithBarrier(float milliseconds, CGameToGraphicsInterchangeData* record);
    void RenderScene();
    void CullAndPrepareModels(const D3DXMATRIX& viewProjection, const S2CameraParams& camera);
    void RenderOverlay(CGameToGraphicsInterchangeData* record);
    void DrawFPS(CGameToGraphicsInterchangeData* record);
    // The sleep of the frame limiter for an elapsed time; 0 for no sleep.
    static uint32_t ComputeFrameLimiterSleep(int32_t fpsLimit, uint32_t elapsed);

    // ---- the scene ----
    void ClearScene();
    void LoadLevel(const C2String& path);
    void AddModel(const C2String& path, uint32_t modelId, const A2Array<uint32_t>& ids, bool flag,
                  const C2String& skeletonName);
    void AddSceneModel(const C2String& path, E2AuxModelType type);
    void SetEntityAttachedMeshGroup(uint32_t modelId, uint32_t entityId, int32_t slot, const C2String& name,
                                    bool flag);
    void SetEntityMaterial(uint32_t modelId, uint32_t entityId, int32_t material);
    C2ModelEntity* FindModelEntity(uint32_t modelId, uint32_t entityId) const;
    bool GetEntityBoneWorldMatrix(uint32_t modelId, uint32_t entityId, int32_t bone, D3DXMATRIX& out) const;
    bool GetEntityBoneWorldMatrixByKey(uint32_t modelId, uint32_t entityId, int32_t boneOrKey,
                                       D3DXMATRIX& out) const;
    float GetFarDistance() const { return m_fFarDistance; }
    float GetFarDistanceSquared() const { return m_fFarDistance * m_fFarDistance; }
    void AddHeldPrimitive(C2PrimitiveRenderData* primitive);
    void SetEntityMatrixTable(uint32_t modelId, const A2Array<D3DXMATRIX>& matrices);
    C2Model* GetSceneModel(E2AuxModelType type) const;
    void PlayTerrainModelAnimation(int32_t modelIndex, int32_t animation);
    void SetTerrainModelMeshMatrix(int32_t modelIndex, int32_t meshIndex, const D3DXMATRIX& matrix);
    const S2WeatherSetting* GetCurrentWeatherSetting() const;
    C2RandomGenerator* GetRandomGenerator() const { return m_pRandom; }

    // ---- terrain game models and reports ----
    void SendModelLoaded(C2Model* model, uint32_t modelId, const A2Array<uint32_t>& ids,
                         const A2Array<SGLModelInstanceData>* instances);
    void RegisterTerrainGameModels();
    void SendModelBoundingBoxes();

    // ---- the frame record ----
    void ApplyEntityRecords(CGameToGraphicsInterchangeData* record, float milliseconds, const S2Viewport& viewport);
    void ApplyAuxModelInstances(CGameToGraphicsInterchangeData* record);
    void ApplyPhysicsLinks(CGameToGraphicsInterchangeData* record);

    // ---- shader constants ----
    void SetGlobalShaderConstants(float milliseconds, CGameToGraphicsInterchangeData* record);
    static D3DXVECTOR4 GetCharacterColor1(int32_t index);
    static D3DXVECTOR4 GetCharacterColor2(int32_t index);

    // ---- options ----
    void ApplyGraphicsOptions(COptionParams& options);

    // ---- requests ----
    void SetCinematicCameraPath(S2CinematicCameraPath* path);
    void PlayVideo(const C2String& path, bool background, const C2Rect& rect, bool loop);
    void SaveScreenshot(const C2String& path, bool pending, int32_t width, int32_t height);
    void SaveTerrainTexture(const C2String& path);
    void ChangeWeather(int32_t type, float blendTime);
    void CreateFogOfWar(const A2Array<D3DXVECTOR2>& points, float hexSize);
    void UpdateFogOfWar(bool flag, A2Array<D3DXVECTOR2>& points);
    void GetGUITexture(uint32_t id, const C2String& path);
    void ForwardToGUI(const S2GUIFontDesc& font);
    void CreateDebugGraphs(bool on);
    void AddDebugGraphValue(int32_t slot, float value);
    void ReplaceHeldPrimitive(C2PrimitiveRenderData* primitive);
    static void SetGUIRenderingEnabled(bool on);
    static bool IsGUIRenderingEnabled();
    static void SetShowFPS(bool on);
    static bool IsShowFPS();

    // ---- state the frame and its tests read ----
    const S2CameraParams& GetCurrentCamera() const { return m_currentCamera; }
    const S2CameraParams& GetPreviousCamera() const { return m_previousCamera; }
    S2CameraParams& GetCurrentCamera() { return m_currentCamera; }
    const COptionParams& GetOptions() const { return *m_pOptions; }
    C2Terrain* GetTerrain() const { return m_pTerrain; }
    void SetTerrain(C2Terrain* terrain);
    C2WeatherSystem* GetWeatherSystem() const { return m_pWeather; }
    C2QuadNet* GetNavigationCopy() const { return m_pNavigation; }
    // Takes the net the frame reads ground heights from; the level load gives it a copy of the game's.
    void SetNavigationCopy(C2QuadNet* net);
    C2GUIManager* GetGUIManager() const { return m_pGUIManager; }
    C2Font* GetTextFont() const { return m_pTextFont; }
    platform::ID3DXFont* GetArialFont() const { return m_pArialFont; }
    platform::ID3DXFont* GetTrebuchetFont() const { return m_pTrebuchetFont; }
    C2Mouse* GetMouse() const { return m_pMouse; }
    CWindField& GetWindField() { return m_windField; }
    C2GBuffer& GetGBuffer() { return m_gBuffer; }
    CCameraShakeSet& GetCameraShakes() { return m_cameraShakes; }
    CLightningMeshSet& GetLightningMeshes() { return m_lightning; }
    CDynamicPostProcessSet& GetPostProcesses() { return m_postProcesses; }
    CDynamicLightSet& GetDynamicLights() { return m_lights; }
    CPrimitiveQueue* GetPrimitiveQueue() const { return m_pPrimitives; }
    CUnitBlobShadows* GetBlobShadows() const { return m_pBlobShadows; }
    CFogOfWar* GetFogOfWar() const { return m_pFogOfWar; }
    CTerrainTypeVisualizer& GetTerrainTypeVisualizer() { return m_terrainTypes; }
    C2DebugGraph* GetDebugGraph(int32_t slot) const;
    C2PrimitiveRenderData* GetHeldPrimitive() const { return m_pPhysicsDebugPrimitive; }
    S2CinematicCameraPath* GetCinematicCameraPath() const { return m_pCinematicPath; }
    CWMVPlayer* GetBackgroundVideo() const { return m_pBackgroundVideo; }
    CRuntimeProfiler* GetRuntimeProfiler() const { return m_pProfiler; }
    // The quad-net view the frame draws after the primitive queue while it is enabled; none at start.
    // The render core owns the view it is given.
    CQuadNetRenderer* GetQuadNetRenderer() const { return m_pQuadNetRenderer; }
    void SetQuadNetRenderer(CQuadNetRenderer* view);
    const A2Map<uint32_t, C2Model*>& GetModels() const { return m_models; }
    const A2Map<uint32_t, EntityMap>& GetEntities() const { return m_entities; }
    const A2Map<E2AuxModelType, C2Model*>& GetSceneModels() const { return m_sceneModels; }
    int32_t GetPresentSkipCounter() const { return m_nPresentSkip; }
    void SetPresentSkipCounter(int32_t count) { m_nPresentSkip = count; }
    double GetShaderTimer() const { return m_dShaderTimer; }
    void SetShaderTimer(double seconds) { m_dShaderTimer = seconds; }
    float GetPulsePhase() const { return m_fPulsePhase; }
    float GetTimeScale() const { return m_fTimeScale; }
    bool IsPrepareModels() const { return m_bPrepareModels; }
    bool IsRenderDisabled() const { return m_bRenderDisabled; }
    void SetRenderDisabled(bool disabled) { m_bRenderDisabled = disabled; }
    // Set by the graphics core when rendering resumes after a pause while a terrain exists.
    void SetResumeFlag() { m_bResume = true; }
    int32_t GetFramesRendered() const { return m_nFramesRendered; }

private:
    friend void DestroyRenderCore();
    CRenderCore();
    ~CRenderCore() override;

    C2ModelEntity* FindOrCreateEntity(uint32_t modelId, uint32_t entityId);
    void AdvanceCinematicPath(float milliseconds);
    void RenderShadowMaps();
    void DiscardFrameLights();
    float PulseValue(float milliseconds, float intensity);
    D3DXMATRIX ReflectedViewProjection(float waterLevel) const;
    void WriteScreenshot(const C2String& path, int32_t width, int32_t height);
    // The cursor over everything, then the debug graphs: the first one times
    // the interval between two frames at this point.
    void DrawCursorAndGraphs();

    C2DebugGraph* m_apDebugGraphs[kDebugGraphCount] = {};
    C2GBuffer m_gBuffer;
    C2WeatherSystem* m_pWeather = nullptr;
    CDynamicLightSet m_lights;
    CLightningMeshSet m_lightning;
    CDynamicPostProcessSet m_postProcesses;
    CWindField m_windField;
    S2CameraParams m_currentCamera;
    S2CameraParams m_previousCamera;
    platform::ID3DXFont* m_pArialFont = nullptr;
    platform::ID3DXFont* m_pTrebuchetFont = nullptr; // draws the record's overlay text
    A2Map<uint32_t, C2Model*> m_models;
    A2Map<uint32_t, EntityMap> m_entities;
    C2Terrain* m_pTerrain = nullptr;
    CPrimitiveQueue* m_pPrimitives = nullptr;
    C2Mouse* m_pMouse = nullptr;
    C2QuadNet* m_pNavigation = nullptr;
    platform::D3D9StateBlock* m_pStateBlock = nullptr;
    CFogOfWar* m_pFogOfWar = nullptr;
    CTerrainTypeVisualizer m_terrainTypes;
    COptionParams* m_pOptions = nullptr;
    CSoldierSelectionVisualizer* m_pSelection = nullptr;
    C2RandomGenerator* m_pRandom = nullptr;
    A2Map<E2AuxModelType, C2Model*> m_sceneModels;
    C2GUIManager* m_pGUIManager = nullptr;
    C2Font* m_pTextFont = nullptr; // the 12-point frame-rate font
    uint8_t m_anTerrainClassSwitches[6] = {1, 1, 1, 1, 1, 0};
    CCameraShakeSet m_cameraShakes;
    CUnitBlobShadows* m_pBlobShadows = nullptr;
    A2Map<uint32_t, A2Array<D3DXMATRIX>> m_entityMatrixTables;
    A2Array<C2PrimitiveRenderData*> m_heldPrimitives;

    // Frame state.
    int32_t m_nPresentSkip = 2;
    bool m_bResume = false;
    bool m_bPrepareModels = false;
    bool m_bRenderDisabled = false;
    float m_fTimeScale = 1.0f;
    uint32_t m_nLastFrameStamp = 0;
    int32_t m_nFramesRendered = 0;
    float m_fFarDistance = 1000.0f;

    // Shader constants.
    double m_dShaderTimer = 10.0;
    float m_fPulsePhase = 0.0f;
    std::vector<float> m_pulseCurve; // 128 samples, made on first use

    // Requests.
    S2CinematicCameraPath* m_pCinematicPath = nullptr;
    CWMVPlayer* m_pBackgroundVideo = nullptr;
    C2String m_sScreenshotPath;
    int32_t m_nScreenshotWidth = -1;
    int32_t m_nScreenshotHeight = -1;
    C2PrimitiveRenderData* m_pPhysicsDebugPrimitive = nullptr;
    // The copy of the physics debug primitive queued for the current frame
    // record, owned by the primitive queue (null: none queued). The queue
    // empties only when a new record arrives, so one copy per record, not one
    // per frame, or a stalled game thread piles copies up.
    C2PrimitiveRenderData* m_pQueuedPhysicsCopy = nullptr;
    CRuntimeProfiler* m_pProfiler = nullptr;
    CQuadNetRenderer* m_pQuadNetRenderer = nullptr;

    // Every emptying of the primitive queue goes through here, so that the
    // queued copy above never names a freed primitive.
    void ClearPrimitiveQueue();
    void DropQueuedPhysicsCopy();
};

// Deletes the render core and forgets it (graphics shutdown).
void DestroyRenderCore();
