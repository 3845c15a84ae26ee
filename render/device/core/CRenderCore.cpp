/*
 * Builds and tears down the single render core, keeps its registries of models and entities, and
 * replaces the scene when a level is loaded or cleared. GetInstance creates the core on demand and
 * DestroyRenderCore ends it. Requests name models and entities by id: a model has to be registered
 * first, and an entity of it is then made when a setter first names it. LoadLevel swaps in new
 * terrain, weather and navigation and posts the results to the game core, while ClearScene drops
 * the scene but keeps the core usable. The host callbacks live outside the object, so they outlast
 * it.
 */
#include "render/device/core/CRenderCore.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "app/core/GameCorePost.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "platform/D3DXFont.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2GUIManager.h"
#include "render/deferred/CHelperTextures.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/deferred/CQuadNetRenderer.h"
#include "render/deferred/CUnitBlobShadows.h"
#include "render/deferred/OcclusionCulling.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/CWMVPlayer.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/LevelFile.h"
#include "render/models/AuxMeshTable.h"
#include "render/models/ModelInstanceVisibility.h"
#include "render/models/C2MeshRenderManager.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"

#include <cstdio>

namespace
{
// Set inside the constructor and nulled by DestroyRenderCore after the delete.
CRenderCore* g_pRenderCore = nullptr;
// A copy of what SetHost was given. Until then the callbacks are null and the profile switch is
// off, so a callback is tested before it is called.
S2RenderCoreHost g_host;

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// After each terrain model of a loading level: the loading screen with its progress, and the window's
// messages, so that the system does not take the program for hung.
void RenderCoreTerrainLoadStep()
{
    if (g_host.renderLoadingScreen)
        g_host.renderLoadingScreen();
    if (g_host.pumpMessages)
        g_host.pumpMessages();
}
} // namespace

// A call after DestroyRenderCore builds a new core; code that must not cause that needs
// PeekInstance.
CRenderCore* CRenderCore::GetInstance()
{
    if (!g_pRenderCore)
        new CRenderCore(); // the constructor stores the pointer as soon as it is registered
    return g_pRenderCore;
}

CRenderCore* CRenderCore::PeekInstance()
{
    return g_pRenderCore;
}

// Has to run before the first GetInstance if the profiler is wanted, because the constructor reads
// profileSwitch once.
void CRenderCore::SetHost(const S2RenderCoreHost& host)
{
    g_host = host;
}

const S2RenderCoreHost& CRenderCore::GetHost()
{
    return g_host;
}

// The pointer stays set while the destructor runs, so PeekInstance still returns the core to code
// called from there. Without a core this does nothing.
void DestroyRenderCore()
{
    delete g_pRenderCore;
    g_pRenderCore = nullptr;
}

CRenderCore::CRenderCore()
{
    CGFXDeviceObject::Register(this);
    // Stored before anything else is built: code reached from the rest of this constructor may
    // call GetInstance, which would otherwise start constructing a second core.
    g_pRenderCore = this;
    m_pRandom = new C2RandomGenerator();
    // The options must exist before the G-buffer targets are created below, since their shadow
    // detail is passed in.
    m_pOptions = new COptionParams();
    C2TextureLoader::GetInstance();
    bool hdr = true;
    bool created = false;
    m_gBuffer.CreateTargets(m_pOptions->ShadowDetail, nullptr, hdr, created);
    CHelperTextures* helper = CHelperTextures::GetInstance();
    helper->CreateNoiseTexture();
    helper->CreateRotateNoiseTexture();
    helper->CreateMLAAAreaTable();
    helper->LoadFrozenStatusTextures();
    helper->LoadStatusTextures();
    m_pWeather = new C2WeatherSystem();
    m_pTerrain = new C2Terrain();
    m_pPrimitives = new CPrimitiveQueue();
    m_pMouse = new C2Mouse();
    // Without a device both fonts and the state block stay null, which is why the destructor and
    // the device callbacks test them.
    if (CDevice* device = GetDevice())
    {
        platform::D3DXCreateFontW(device->GetD3D(), 16, 8, 1, 0, false, 0, 0, 0, 0, u"Arial", &m_pArialFont);
        platform::D3DXCreateFontW(device->GetD3D(), 16, 8, 1, 0, false, 0, 0, 0, 0, u"Trebuchet MS",
                                  &m_pTrebuchetFont);
    }
    m_pTextFont = new C2Font(u"Arial", 12, 2, 0, 0);
    RenderShared().nRenderStage = RENDER_STAGE_NONE;
    if (CDevice* device = GetDevice())
        device->CreateStateBlock(&m_pStateBlock);
    m_pSelection = new CSoldierSelectionVisualizer(u"UI\\SoldierSelection.bmp");
    CreateDebugGraphs(false);
    m_pGUIManager = new C2GUIManager();
    InitAuxMeshTable();
    LoadAuxMeshes();
    // The profiler exists only with the command-line switch; otherwise the pointer stays null. Its
    // area takes the back buffer's height, for example 1080 on a 1920 by 1080 buffer, or 0 without
    // a device.
    if (g_host.profileSwitch)
    {
        const float height = GetDevice() ? static_cast<float>(GetDevice()->GetBackBufferSize()[1]) : 0.0f;
        m_pProfiler = new CRuntimeProfiler(D3DXVECTOR4(0.0f, 0.0f, 600.0f, height), 14);
        m_pProfiler->SetVisible(true);
    }
    m_windField.Create();
}

CRenderCore::~CRenderCore()
{
    // Runs first, while the primitive queue, the GUI manager and the texture loader it empties
    // still exist. It leaves a new, empty weather system behind, which is deleted further down.
    ClearScene();
    // The effects hand their textures back to the loader (the shot effects'
    // one is persistent, which the loader's own clear leaves alone): they go
    // while the loader is still there.
    CEffectManager::DestroyInstance();
    SetCinematicCameraPath(nullptr);
    C2TextureLoader::DestroyInstance();
    if (m_pSelection)
        m_pSelection->ReleaseTexture();
    delete m_pBackgroundVideo;
    m_pBackgroundVideo = nullptr;
    // Direct3D objects are reference counted, so the state block and the fonts are released and
    // not deleted.
    if (m_pStateBlock)
        m_pStateBlock->Release();
    m_pStateBlock = nullptr;
    // Walks the addresses of the members, not their values, so that each pointer can be nulled
    // after its release.
    for (platform::ID3DXFont** font : {&m_pArialFont, &m_pTrebuchetFont})
    {
        if (*font)
            (*font)->Release();
        *font = nullptr;
    }
    delete m_pPrimitives;
    delete m_pMouse;
    delete m_pNavigation;
    delete m_pWeather;
    delete m_pSelection;
    delete m_pRandom;
    for (C2DebugGraph*& graph : m_apDebugGraphs)
    {
        delete graph;
        graph = nullptr;
    }
    delete m_pGUIManager;
    delete m_pTextFont;
    delete m_pTerrain;
    delete m_pFogOfWar;
    delete m_pOptions;
    delete m_pPhysicsDebugPrimitive;
    delete m_pBlobShadows;
    // The core owns the primitives given to AddHeldPrimitive; ClearScene does not touch them, so
    // they are freed here.
    m_heldPrimitives.DeleteAll();
    DestroyHelperTextures();
    C2MeshFaderManager::DestroyTable();
    delete m_pProfiler;
    delete m_pQuadNetRenderer;
    m_pQuadNetRenderer = nullptr;
    DestroyAuxMeshTable();
    CGFXDeviceObject::Unregister(this);
}

// Direct3D 9 refuses to reset a device while a state block is alive, so the block is released and
// nulled here. The fonts only drop their device resources and remain valid objects.
void CRenderCore::OnLostDevice()
{
    for (platform::ID3DXFont* font : {m_pArialFont, m_pTrebuchetFont})
        if (font)
            font->OnLostDevice();
    if (m_pStateBlock)
        m_pStateBlock->Release();
    m_pStateBlock = nullptr;
}

void CRenderCore::OnResetDevice()
{
    for (platform::ID3DXFont* font : {m_pArialFont, m_pTrebuchetFont})
        if (font)
            font->OnResetDevice();
    // Created only if none is held, so a reset without a preceding loss does not leak the old
    // block.
    if (CDevice* device = GetDevice(); device && !m_pStateBlock)
        device->CreateStateBlock(&m_pStateBlock);
}

// Takes ownership. Passing the terrain already held keeps it, and passing null deletes it and
// leaves none.
void CRenderCore::SetTerrain(C2Terrain* terrain)
{
    if (terrain != m_pTerrain)
        delete m_pTerrain;
    m_pTerrain = terrain;
}

void CRenderCore::SetQuadNetRenderer(CQuadNetRenderer* view)
{
    if (view != m_pQuadNetRenderer)
        delete m_pQuadNetRenderer;
    m_pQuadNetRenderer = view;
}

// Owns the net as SetTerrain owns its terrain: the old one is deleted unless it is the same
// object.
void CRenderCore::SetNavigationCopy(C2QuadNet* net)
{
    if (net != m_pNavigation)
        delete m_pNavigation;
    m_pNavigation = net;
}

// The result points into the weather system, so it must not be kept across LoadLevel or
// ClearScene, which delete that system. Null when a level load left no weather.
const S2WeatherSetting* CRenderCore::GetCurrentWeatherSetting() const
{
    return m_pWeather ? &m_pWeather->GetCurrentSetting() : nullptr;
}

// Returns null for an unregistered model id, so a request that arrives before its AddModel has no
// effect. Otherwise the entity is made on first use, bound to the model and stored in the
// registry, which owns it.
C2ModelEntity* CRenderCore::FindOrCreateEntity(uint32_t modelId, uint32_t entityId)
{
    C2Model* model = m_models.FindValue(modelId);
    if (!model)
        return nullptr;
    EntityMap& entities = m_entities.GetOrAdd(modelId);
    if (C2ModelEntity* entity = entities.FindValue(entityId))
        return entity;
    auto* entity = new C2ModelEntity(entityId);
    entity->Initialise(model);
    entities.Set(entityId, entity);
    return entity;
}

void CRenderCore::AddModel(const C2String& path, uint32_t modelId, const A2Array<uint32_t>& ids, bool,
                           const C2String& skeletonName)
{
    // A known id returns at once: the first model stays, whatever the new path is, and no second
    // reply is sent.
    if (m_models.Contains(modelId))
        return;
    EntityMap& entities = m_entities.GetOrAdd(modelId);
    // The model starts without entities; whatever was still stored under this id is deleted first.
    entities.DeleteAll();
    entities.Clear();
    auto* model = new C2Model();
    m_models.Set(modelId, model);
    model->RemoveAttachedEffects();
    model->Load(path);
    // Looked up in the table the constructor filled. With an unknown name no skeleton is bound.
    if (S2AuxMeshEntry* skeleton = FindAuxMesh(skeletonName))
        model->BindSkeletonMesh(skeleton);
    model->SetLODDistances(100.0f, 150.0f, 250.0f, 400.0f);
    model->m_nModelKind = C2Model::kModelKindInstancedSkinned;
    model->SetInstanceSwitch1(0);
    model->SetRenderFlag(0);
    SendModelLoaded(model, modelId, ids, nullptr);
    m_nPresentSkip = 2;
}

// Loads one model per type. A failed load is not registered, so a later request for the same type
// tries again, and the game core gets its reply with the box only after a success.
void CRenderCore::AddSceneModel(const C2String& path, E2AuxModelType type)
{
    if (!m_sceneModels.Contains(type))
    {
        auto* model = new C2Model();
        model->RemoveAttachedEffects();
        if (model->Load(path) < 0)
        {
            delete model;
        }
        else
        {
            m_sceneModels.Set(type, model);
            PostToGameCore(new CCTID_MC_Aux_Model_Loaded(type, model->m_vBoxCenter, model->m_vBoxSize));
        }
    }
    // Restarted for a known type and after a failed load as well.
    m_nPresentSkip = 2;
}

void CRenderCore::SetEntityAttachedMeshGroup(uint32_t modelId, uint32_t entityId, int32_t slot, const C2String& name,
                                             bool flag)
{
    if (C2ModelEntity* entity = FindOrCreateEntity(modelId, entityId))
        entity->AttachMeshGroup(name, slot, flag);
}

void CRenderCore::SetEntityMaterial(uint32_t modelId, uint32_t entityId, int32_t material)
{
    if (C2ModelEntity* entity = FindOrCreateEntity(modelId, entityId))
        entity->SetMaterial(material);
}

// Tests with Contains first, so a lookup never adds an empty entity map, as GetOrAdd would.
C2ModelEntity* CRenderCore::FindModelEntity(uint32_t modelId, uint32_t entityId) const
{
    if (!m_entities.Contains(modelId))
        return nullptr;
    return m_entities.Get(modelId).FindValue(entityId);
}

// Always writes the output: an unknown entity or a bone outside the range gives the identity and
// false. With 40 bones, index 39 is the last valid one and 40 fails.
bool CRenderCore::GetEntityBoneWorldMatrix(uint32_t modelId, uint32_t entityId, int32_t bone, D3DXMATRIX& out) const
{
    const C2ModelEntity* entity = FindModelEntity(modelId, entityId);
    if (!entity || entity->GetBoneCount() == 0 || bone < 0 || bone >= entity->GetBoneCount())
    {
        out = Identity();
        return false;
    }
    const D3DXMATRIX bones = entity->GetBoneMatrix(bone);
    // D3DX matrices act on row vectors, so the bone's transform applies first and the entity's
    // world matrix second.
    D3DXMatrixMultiply(&out, &bones, &entity->GetWorldMatrix());
    return true;
}

bool CRenderCore::GetEntityBoneWorldMatrixByKey(uint32_t modelId, uint32_t entityId, int32_t boneOrKey,
                                                D3DXMATRIX& out) const
{
    // A missing entity and an unknown key both end as a null bone, so one test covers the two
    // cases.
    const C2ModelEntity* entity = FindModelEntity(modelId, entityId);
    const D3DXMATRIX* bone = entity ? entity->FindBoneMatrix(boneOrKey) : nullptr;
    if (!bone)
    {
        out = Identity();
        return false;
    }
    D3DXMatrixMultiply(&out, bone, &entity->GetWorldMatrix());
    return true;
}

// Takes ownership of the primitive; null is ignored.
void CRenderCore::AddHeldPrimitive(C2PrimitiveRenderData* primitive)
{
    if (primitive)
        m_heldPrimitives.Add(primitive);
}

// The model id need not be registered yet. ClearScene drops the tables together with the models.
void CRenderCore::SetEntityMatrixTable(uint32_t modelId, const A2Array<D3DXMATRIX>& matrices)
{
    m_entityMatrixTables.Set(modelId, matrices);
}

C2Model* CRenderCore::GetSceneModel(E2AuxModelType type) const
{
    return m_sceneModels.FindValue(type);
}

// Applies to every instance of the terrain model at once; without a terrain or such a model
// nothing happens.
void CRenderCore::PlayTerrainModelAnimation(int32_t modelIndex, int32_t animation)
{
    C2Model* model = m_pTerrain ? m_pTerrain->GetModel(modelIndex) : nullptr;
    if (!model)
        return;
    C2ModelInstanceContainer& instances = model->GetInstances();
    for (int32_t j = 0; j < instances.m_nCount; ++j)
        instances.m_pAnimations[j] = animation;
}

void CRenderCore::SetTerrainModelMeshMatrix(int32_t modelIndex, int32_t meshIndex, const D3DXMATRIX& matrix)
{
    C2Model* model = m_pTerrain ? m_pTerrain->GetModel(modelIndex) : nullptr;
    // Each link may be absent (terrain, model, mesh group, mesh), and the first null one turns the
    // request into a no-op.
    C2Mesh* mesh = model && model->m_pMeshGroup ? model->m_pMeshGroup->GetMesh(meshIndex) : nullptr;
    if (mesh)
        mesh->SetMatrix(matrix);
}

void CRenderCore::LoadLevel(const C2String& requestedPath)
{
    C2OcclusionCullingManager::GetInstance()->SetEnabled(false);
    // A relative path is taken against the thread's directory before the level's folder replaces it.
    C2String path = requestedPath;
    // A leading slash or backslash, or a colon anywhere, marks a full path: "Levels\a.bin" is
    // relative, while "C:\a.bin" and "\a.bin" are taken as they are.
    const bool relative = path.GetLength() > 0 && path.GetAt(0) != u'\\' && path.GetAt(0) != u'/' &&
                          path.Find(u':') < 0;
    if (relative)
        path = GetThreadDirectory() + requestedPath;
    C2String folder, file;
    SplitPath(path, folder, file);
    // The level's folder on the graphics thread only, for the whole load: the process-wide directory and
    // the other threads' stay as they are.
    CScopedThreadDirectory levelDirectory(folder);

    C2TextureLoader* loader = C2TextureLoader::GetInstance();
    C2String listPath = path;
    StripExtension(listPath);
    // The list is sought beside the level under its name without extension. If it does not load,
    // an empty list is saved under the bare level name on the DEVKIT path.
    if (!loader->LoadTextureList(listPath))
    {
        C2String name = file;
        StripExtension(name);
        loader->SaveTextureList(A2Array<C2String>(), C2String(u"DEVKIT:\\") + name);
    }

    // Recording covers just the removal of the old scene parts and the level file's load, and is
    // switched off whatever the result.
    loader->SetRecording(true);
    delete m_pTerrain;
    m_pTerrain = nullptr;
    delete m_pWeather;
    m_pWeather = nullptr;
    C2QuadNet* net = nullptr;
    C2LevelPropertyContainer* properties = nullptr;
    // Installed for this one call, so that terrain models loaded at other times do not draw the
    // loading screen.
    SetTerrainLoadStepHook(&RenderCoreTerrainLoadStep);
    const bool loaded = LoadLevelFile(path, m_pTerrain, m_pWeather, net, properties);
    SetTerrainLoadStepHook(nullptr);
    loader->SetRecording(false);
    if (!loaded)
        std::fprintf(stderr, "The level was not loaded; the scene stays empty.\n");

    // Effects without a group name are drawn only while "HighEffects" is on.
    for (auto& [id, effect] : CEffectManager::GetInstance()->GetEffects())
        if (effect->m_nGroupHash == 0)
            effect->m_bHighEffectsOnly = true;
    // After a failed load there may be no terrain, so the condition tests it before asking for the
    // count.
    for (int32_t i = 0; m_pTerrain && i < m_pTerrain->GetModelCount(); ++i)
        m_pTerrain->GetModel(i)->ClearAttachedEffects();

    delete m_pNavigation;
    m_pNavigation = nullptr;
    // Cloned before the post below, which hands the original to the game core; from then on this
    // thread may only read its own copy.
    if (net)
        m_pNavigation = net->Clone();
    // Both replies go out also without parts, so that the game's load handshake ends.
    PostToGameCore(new CCTID_MC_QuadNet_Loaded(net));
    PostToGameCore(new CCTID_MC_LevelPropertyContainer_Loaded(properties));

    if (m_pTerrain)
    {
        {
            // The inner block ends the lock before the game models are registered.
            CTerrainLock lock;
            m_pTerrain->PrepareModels(m_currentCamera.mViewProjection, m_currentCamera,
                                      CurrentTerrainPreparationOptions());
        }
        RegisterTerrainGameModels();
    }
    C2QZPK::CloseThreadPacks();
}

// Also the first step of the destructor. Fonts, options, the GUI manager and the held primitives
// survive, so the core can load another level afterwards.
void CRenderCore::ClearScene()
{
    // Peeks, so that clearing never creates a loader just to empty it.
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        loader->Clear();
    m_nPresentSkip = 2;

    for (auto& [id, model] : m_models)
        delete model;
    m_models.Clear();
    for (auto& [id, entities] : m_entities)
        entities.DeleteAll();
    m_entities.Clear();
    m_sceneModels.DeleteAll();
    m_sceneModels.Clear();
    m_entityMatrixTables.Clear();

    delete m_pFogOfWar;
    m_pFogOfWar = nullptr;
    delete m_pBlobShadows;
    m_pBlobShadows = nullptr;
    if (m_pTerrain)
        m_pTerrain->Clear();
    delete m_pTerrain;
    m_pTerrain = nullptr;
    delete m_pWeather;
    // Replaced and not just nulled, so a weather system exists between levels; LoadLevel deletes
    // this one in turn.
    m_pWeather = new C2WeatherSystem();
    delete m_pNavigation;
    m_pNavigation = nullptr;

    // Goes through the core's own method and not straight to the queue, because the pointer to the
    // queued physics copy must be dropped along with the primitives.
    ClearPrimitiveQueue();
    if (m_pGUIManager)
        m_pGUIManager->Clear();
    m_lights.Clear();
    m_lightning.Clear();
    m_postProcesses.Clear();
    // Only an existing manager has anything to clear.
    if (CEffectManager* effects = CEffectManager::PeekInstance())
        effects->Clear();
    delete m_pBackgroundVideo;
    m_pBackgroundVideo = nullptr;

    m_terrainTypes.ReleaseTexture();
    ClearModelGlobalMap();
    C2MeshRenderManager::DestroyInstance();
    // Left empty, the curve is computed again when it is next used.
    m_pulseCurve.clear();
}
