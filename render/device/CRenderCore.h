#pragma once
// The render core: the graphics thread's owner of the scene it draws. Each
// graphics frame it takes what it keeps from the frame record, renders into
// the device and presents. The operations that the render commands reach are
// here too; those whose subsystems (level files, models, interface, videos,
// fog of war, statistics graphs) come later are noted in the operation
// journal, which tests and the developer overlay read.
#include "app/core/C2AuxModelInstanceBuffer.h"
#include "app/core/C2Mouse.h"
#include "app/core/S2CameraParams.h"
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "render/device/COptionParams.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/CLightningMeshSet.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/models/E2AuxModelType.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class CGameToGraphicsInterchangeData;
class C2PrimitiveRenderData;
class C2Terrain;
class C2GUIManager;
struct S2CinematicCameraPath;

// One operation the render core was asked to do.
struct S2RenderCoreCall
{
    std::string sName;
    C2String sText;
    int32_t anValues[4] = {};
    float fValue = 0.0f;
};

class CRenderCore
{
public:
    // The first call records the calling thread as the graphics thread.
    static CRenderCore* GetInstance();
    // The instance or null, without creating one.
    static CRenderCore* PeekInstance();

    bool IsGraphicsThread() const { return std::this_thread::get_id() == m_graphicsThread; }

    // One frame: takes the record's camera, model instances, primitives,
    // auxiliary buffers and shakers, renders, presents, then feeds the mouse state.
    void Frame(float milliseconds, CGameToGraphicsInterchangeData* record);

    void ClearScene();
    void LoadLevel(const C2String& path, bool flag);
    void AddModel(const C2String& path, int32_t modelId, const A2Array<uint32_t>& ids, bool flag,
                  const C2String& secondPath);
    void AddSceneModel(const C2String& path, int32_t auxType, int32_t value);
    void GetGUITexture(int32_t textureId, const C2String& path);
    void ForwardToGUI(const C2String& fontName, int32_t size, int32_t weight, bool style1, bool style2, bool style3);
    void CreateFogOfWar(const A2Array<D3DXVECTOR2>& points, float hexSize);
    void UpdateFogOfWar(bool flag, A2Array<D3DXVECTOR2>&& points);
    void ApplyGraphicsOptions(const COptionParams& options);
    void PlayVideo(const C2String& path, uint8_t mode, const C2Rect& rect, bool flag);
    void CreateDebugGraphs(bool on);
    void AddDebugGraphValue(int32_t graph, float value);
    void SendModelBoundingBoxes();
    void CreateModelEntityWithAnimation(int32_t modelId, int32_t entityId, int32_t value, const C2String& name,
                                        bool flag);
    void CreateModelEntity(int32_t modelId, int32_t entityId, int32_t value);
    // Ownership passes; the earlier primitive is deleted.
    void ReplaceHeldPrimitive(C2PrimitiveRenderData* primitive);
    void ChangeWeather(int32_t weatherType, float time);
    // Flag 0 saves the back buffer now, else after the next frame.
    void SaveScreenshot(const C2String& fileName, bool deferred, int32_t width, int32_t height);
    void SaveTerrainTexture(const C2String& fileName);
    // Ownership passes; the earlier path is deleted.
    void SetCinematicCameraData(S2CinematicCameraPath* data);
    void CullAndPrepareModels(const D3DXMATRIX& viewProjection, const S2CameraParams& params);

    const std::vector<S2RenderCoreCall>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    int32_t GetFramesRendered() const { return m_nFramesRendered; }
    C2PrimitiveRenderData* GetHeldPrimitive() const { return m_pHeldPrimitive; }
    S2CinematicCameraPath* GetCinematicCameraData() const { return m_pCinematic; }
    const COptionParams& GetOptions() const { return m_options; }

    C2WeatherSystem m_weather;
    C2Terrain* m_pTerrain = nullptr;
    C2GUIManager* m_pGUIManager = nullptr;
    C2Mouse m_mouse;
    CLightningMeshSet m_lightning;
    CDynamicPostProcessSet m_postProcesses;
    CCameraShakeSet m_cameraShakes;
    S2CameraParams m_cameraParams;
    bool m_bRenderDisabled = false;
    bool m_bAfterLoading = false;

private:
    friend void DestroyRenderCore();

// Whether the render core draws the interface; on at start. Any thread.
bool IsGUIRenderingEnabled();
void SetGUIRenderingEnabled(bool enabled);
    CRenderCore();
    ~CRenderCore();
    void Note(const char* name, const C2String& text = C2String(), int32_t a = 0, int32_t b = 0, int32_t c = 0,
              int32_t d = 0, float value = 0.0f);
    bool WriteScreenshot(const C2String& fileName);

    std::thread::id m_graphicsThread;
    std::vector<S2RenderCoreCall> m_calls;
    int32_t m_nFramesRendered = 0;
    COptionParams m_options;
    C2PrimitiveRenderData* m_pHeldPrimitive = nullptr;
    S2CinematicCameraPath* m_pCinematic = nullptr;
    A2Map<E2AuxModelType, C2AuxModelInstanceBuffer*> m_auxBuffers;
    C2String m_sPendingScreenshot;
    bool m_bScreenshotPending = false;
};

void DestroyRenderCore();

// Whether the render core draws the interface; on at start. Any thread.
bool IsGUIRenderingEnabled();
void SetGUIRenderingEnabled(bool enabled);
