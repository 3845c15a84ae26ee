/*
 * Holds a level's terrain (its models, octree, images, grass, decals, and an optional attached
 * model and physics object) and loads, stores, prepares and draws it. Serialize is the way in from
 * the level file: LoadSection and StoreSection walk the same sequence of parts, and the archive
 * version decides which parts exist, so a change to one needs the matching change to the other.
 * PrepareModels culls for a view, and Render then draws the result. The current terrain is
 * published through a global pointer under the terrain lock, which loading and clearing also hold.
 * A separate semaphore guards the preparation request, a flag with options that one caller posts
 * and another takes once.
 */
#include "render/environment/C2Terrain.h"

#include "app/core/LoadingScreenState.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "foundation/CCoreSemaphore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "physics/C2PhysicsObjectBase.h"
#include "platform/D3DXTexture.h"
#include "render/deferred/OcclusionCulling.h"
#include "render/deferred/SDecalSet.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/LevelFile.h"
#include "render/environment/S2OctreeNode.h"
#include "render/environment/TerrainVersions.h"
#include "render/models/C2Model.h"

#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Does not own the terrain: the constructor publishes it here and the destructor withdraws it.
// Writes happen under the terrain lock.
C2Terrain* g_pGlobalTerrain = nullptr;
// The flag is read without a lock by whoever asks whether to prepare; the options change only with it,
// under the request semaphore.
std::atomic<bool> g_bTerrainPreparationRequested{true};
S2TerrainPreparationOptions g_terrainPreparationOptions;

// Built on the first call, so it is ready even for a static object elsewhere that posts a request
// before this file's own globals are initialised.
CCoreSemaphore& TerrainRequestSemaphore()
{
    static CCoreSemaphore semaphore;
    return semaphore;
}
TerrainLoadStepHook g_terrainLoadStep = nullptr;

CShaderParamHandle g_terrainReliefMapMAD("g_vReliefMapMAD");
CShaderParamHandle g_terrainReliefHeightMap("g_tReliefHeightMap");

// The four floats older files store before the box, as they were always written.
constexpr float kTerrainDroppedFloats[4] = {-10000.0f, -10000.0f, 10000.0f, 10000.0f};

// Takes the pointer by reference so that it ends up null. A second call then does nothing, and a
// failed load can be cleared again without a double delete.
void TerrainDeleteTexture(CGFXTexture2D*& texture)
{
    delete texture;
    texture = nullptr;
}

// One image of the section: presence byte, uint32 length, the image file. The bytes become a texture when a
// device exists; without one they are skipped.
bool TerrainLoadImage(C2Archive& archive, CGFXTexture2D*& texture, int32_t index)
{
    C2ArchiveSectionMark mark(archive, "terrain.image", index);
    // The old texture goes before anything is read, so an absent image leaves null rather than the
    // previous level's picture.
    TerrainDeleteTexture(texture);
    bool present = false;
    archive.ReadBool(present);
    if (archive.HasOverrun())
        return false;
    if (!present)
        return true;
    uint32_t length = 0;
    archive.ReadInt32(length);
    // The length is checked against the remaining bytes before it is used, so a damaged file
    // cannot trigger a huge allocation below.
    if (archive.HasOverrun() || !archive.CanRead(length, 1))
    {
        archive.SetOverrun();
        return false;
    }
    // Backs the bytes when the archive cannot hand out a pointer into its own data. It must live
    // until the texture has been created, since bytes may point into it.
    std::vector<uint8_t> copy;
    const uint8_t* bytes = archive.ReadInPlace(length);
    if (!bytes && length > 0)
    {
        copy.resize(length);
        archive.Read(copy.data(), length);
        if (archive.HasOverrun())
            return false;
        bytes = copy.data();
    }
    CDevice* device = GetDevice();
    // An image the device refuses is dropped without failing the load: its bytes are already
    // consumed, so the archive stands at the next part either way.
    if (device && length > 0 && device->CreateTextureFromMemory(bytes, length, &texture, true, false) != platform::D3D_OK)
        TerrainDeleteTexture(texture);
    return true;
}

void TerrainStoreImage(C2Archive& archive, const CGFXTexture2D* texture, int32_t index)
{
    C2ArchiveSectionMark mark(archive, "terrain.image", index);
    std::vector<uint8_t> bytes;
    CDevice* device = GetDevice();
    // Saved is true only if there is a texture, a device and a non-empty DDS result. Otherwise a
    // lone false presence byte is written, which TerrainLoadImage accepts as a complete, absent
    // image.
    const bool saved = texture && device &&
                       device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, bytes) == platform::D3D_OK &&
                       !bytes.empty();
    archive.WriteBool(saved);
    if (!saved)
        return;
    archive.WriteInt32(static_cast<uint32_t>(bytes.size()));
    archive.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
} // namespace

// ---- the global terrain ----

CCoreSemaphore& GetTerrainSemaphore()
{
    static CCoreSemaphore semaphore;
    return semaphore;
}

// Holds the terrain semaphore for the lifetime of the object, so early returns in a locked scope
// still release it.
CTerrainLock::CTerrainLock()
{
    GetTerrainSemaphore().Lock();
}

CTerrainLock::~CTerrainLock()
{
    GetTerrainSemaphore().Unlock();
}

// Returns the bare pointer without locking. A caller that needs the terrain to stay alive must
// hold a CTerrainLock around both this call and the use, because the destructor has to take that
// lock to withdraw the terrain.
C2Terrain* GetGlobalTerrain()
{
    return g_pGlobalTerrain;
}

void SetGlobalTerrain(C2Terrain* terrain)
{
    CTerrainLock lock;
    g_pGlobalTerrain = terrain;
}

void ClearGlobalTerrain(const C2Terrain* terrain)
{
    CTerrainLock lock;
    if (g_pGlobalTerrain == terrain)
        g_pGlobalTerrain = nullptr;
}

// Requests do not queue: a second one posted before the first is taken replaces its options, and
// the taker sees one request.
void RequestTerrainPreparation(const S2TerrainPreparationOptions& options)
{
    CCoreSemaphore& semaphore = TerrainRequestSemaphore();
    semaphore.Lock();
    g_terrainPreparationOptions = options;
    g_bTerrainPreparationRequested.store(true);
    semaphore.Unlock();
}

// A cheap hint for polling. Another thread may take the request right after this returns true, so
// TakeTerrainPreparationRequest has the final say.
bool IsTerrainPreparationRequested()
{
    return g_bTerrainPreparationRequested.load();
}

bool TakeTerrainPreparationRequest(S2TerrainPreparationOptions& options)
{
    CCoreSemaphore& semaphore = TerrainRequestSemaphore();
    semaphore.Lock();
    // The exchange reads and clears the flag in one step, so of two takers just one gets true. The
    // options are copied under the same semaphore and therefore belong to the request being taken;
    // with nothing pending, the caller's options stay untouched.
    const bool pending = g_bTerrainPreparationRequested.exchange(false);
    if (pending)
        options = g_terrainPreparationOptions;
    semaphore.Unlock();
    return pending;
}

// Drops the flag alone. The stored options remain, but they are not handed out until a new request
// has overwritten them.
void ClearTerrainPreparationRequest()
{
    g_bTerrainPreparationRequested.store(false);
}

S2TerrainPreparationOptions CurrentTerrainPreparationOptions()
{
    S2TerrainPreparationOptions options;
    options.nBillboardDetail = RenderShared().nBillboardDetail;
    return options;
}

void SetTerrainLoadStepHook(TerrainLoadStepHook hook)
{
    g_terrainLoadStep = hook;
}

// Builds scale (x, y) and offset (z, w) that map net positions to 0..1 as position * scale +
// offset. With bounds (-100, 0) to (300, 200) the result is (0.0025, 0.005, 0.25, 0): x = -100
// gives -0.25 + 0.25 = 0 and x = 300 gives 0.75 + 0.25 = 1.
D3DXVECTOR4 ComputeReliefMapMAD(const C2QuadNet* net)
{
    if (!net)
        return D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    const D3DXVECTOR2& minimum = *net->GetBoundsMin();
    const D3DXVECTOR2& maximum = *net->GetBoundsMax();
    const float dx = maximum.x - minimum.x;
    const float dy = maximum.y - minimum.y;
    // A net of no extent would divide by zero: it maps nothing.
    if (!(dx > 0.0f) || !(dy > 0.0f))
        return D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    return D3DXVECTOR4(1.0f / dx, 1.0f / dy, -minimum.x / dx, -minimum.y / dy);
}

// ---- the terrain ----

C2Terrain::C2Terrain()
{
    CGFXDeviceObject::Register(this);
    // Called by hand because the device may already exist, in which case no reset would come to
    // create the state block.
    OnResetDevice();
    SetGlobalTerrain(this);
}

C2Terrain::~C2Terrain()
{
    // Only this terrain's own publication is withdrawn: a terrain published after it stays.
    ClearGlobalTerrain(this);
    // The culling manager must let go of this terrain before Clear deletes the models it
    // collected. PeekInstance is tested for null, so teardown also works when there is no manager.
    if (C2OcclusionCullingManager* occlusion = C2OcclusionCullingManager::PeekInstance())
        if (occlusion->GetCollectedTerrain() == this)
            occlusion->CollectTerrainModels(nullptr);
    delete m_pPhysicsObject;
    m_pPhysicsObject = nullptr;
    Clear();
    OnLostDevice();
    CGFXDeviceObject::Unregister(this);
}

// Direct3D 9 refuses to reset a device while state blocks are still alive, so the block is
// released here and created again in OnResetDevice.
void C2Terrain::OnLostDevice()
{
    if (m_pStateBlock)
        m_pStateBlock->Release();
    m_pStateBlock = nullptr;
}

void C2Terrain::OnResetDevice()
{
    // Releases any block still held, so a reset that was not preceded by a loss does not leak it.
    OnLostDevice();
    if (CDevice* device = GetDevice())
        if (device->CreateStateBlock(&m_pStateBlock) != platform::D3D_OK)
            m_pStateBlock = nullptr;
}

void C2Terrain::Clear()
{
    CTerrainLock lock;
    ClearUnlocked();
}

// The caller must hold the terrain lock. The physics object is not touched here: it is replaced by
// a load that brings one or by SetPhysicsObject, given away by TakePhysicsObject, and deleted in
// the destructor.
void C2Terrain::ClearUnlocked()
{
    m_models.DeleteAll();
    m_models.Clear();
    TerrainDeleteTexture(m_pTerrainImage0);
    TerrainDeleteTexture(m_pTerrainImage1);
    TerrainDeleteTexture(m_pReliefHeightMap);
    delete m_pOctree;
    m_pOctree = nullptr;
    delete m_pAttachedModel;
    m_pAttachedModel = nullptr;
    m_decalSets.DeleteAll();
}

bool C2Terrain::Serialize(C2Archive& archive, bool productForm)
{
    if (archive.IsStoring())
    {
        StoreSection(archive, productForm);
        return true;
    }
    // Clear takes and releases the terrain lock itself, so it runs before this function takes the
    // lock for the load.
    Clear();
    CTerrainLock lock;
    if (LoadSection(archive, productForm) && !archive.HasOverrun())
        return true;
    // Marks the archive as failed, so code reading later sections can see it. Whatever was read so
    // far stays in the terrain until the next Clear.
    archive.SetOverrun();
    return false;
}

bool C2Terrain::LoadSection(C2Archive& archive, bool productForm)
{
    using namespace TerrainVersion;
    const uint32_t version = archive.GetVersion();
    int32_t count = 0;
    archive.ReadInt32(count);
    // A count the remaining bytes cannot hold is refused where it is read, and the flag names this section.
    if (archive.HasOverrun() || !archive.CanRead(count, 1))
    {
        archive.SetOverrun();
        return false;
    }
    // Feeds the loading progress: the total grows by the whole count at once, and the done counter
    // follows model by model.
    g_nLoadingItemsTotal += count;
    for (int32_t i = 0; i < count; ++i)
    {
        C2ArchiveSectionMark mark(archive, "terrain.model", i);
        auto* model = new C2Model();
        // A model joins the list only after it has loaded completely; on failure it is still owned
        // here and must be deleted.
        if (!model->Serialize(archive, productForm))
        {
            delete model;
            return false;
        }
        // The first model keeps the render flag it was stored with, and instanced skinned models
        // keep theirs at any position. The others are set to 0.
        if (i > 0 && model->m_nModelKind != C2Model::kModelKindInstancedSkinned)
            model->SetRenderFlag(0);
        m_models.Add(model);
        ++g_nLoadingItemsDone;
        // The hook runs while Serialize holds the terrain lock, so it must not wait for another
        // thread that needs that lock.
        if (g_terrainLoadStep)
            g_terrainLoadStep();
    }
    {
        C2ArchiveSectionMark mark(archive, "terrain.box");
        if (version < kDroppedFloatsGone)
        {
            // Read and thrown away, purely to move past the 16 bytes that these versions store
            // before the box.
            float dropped[4] = {};
            archive.Read(dropped, sizeof dropped);
        }
        archive.ReadVector3(m_vBoxMin);
        archive.ReadVector3(m_vBoxMax);
        if (archive.HasOverrun())
            return false;
    }
    if (!TerrainLoadImage(archive, m_pTerrainImage0, 0) ||
        !TerrainLoadImage(archive, m_pTerrainImage1, 1))
        return false;
    if (version >= kReliefMap && !TerrainLoadImage(archive, m_pReliefHeightMap, 2))
        return false;
    if (version >= kObsoleteBlock && version < kDroppedFloatsGone)
    {
        C2ArchiveSectionMark mark(archive, "terrain.obsolete");
        bool present = false;
        archive.ReadBool(present);
        if (present)
        {
            uint32_t length = 0;
            archive.ReadInt32(length);
            if (archive.HasOverrun() || !archive.CanRead(length, 1))
            {
                archive.SetOverrun();
                return false;
            }
            // Steps over the block's content unread. The length check above keeps the new position
            // inside the archive.
            archive.Seek(archive.GetPosition() + length);
        }
        if (archive.HasOverrun())
            return false;
    }

    // Needs the box read above, and the models attach to it once they are all loaded.
    m_pOctree = new S2OctreeNode(m_vBoxMin, m_vBoxMax, kOctreeDepthLimit);
    for (C2Model* model : m_models)
        model->AttachToOctree(m_pOctree);

    {
        C2ArchiveSectionMark mark(archive, "terrain.types");
        int32_t pairs = 0;
        archive.ReadInt32(pairs);
        // Each pair takes 8 bytes, two int32 values, so 100 pairs need 800 remaining bytes or the
        // section is refused.
        if (archive.HasOverrun() || !archive.CanRead(pairs, 8))
        {
            archive.SetOverrun();
            return false;
        }
        m_terrainTypes.Clear();
        for (int32_t i = 0; i < pairs; ++i)
        {
            int32_t type = 0, value = 0;
            archive.ReadInt32(type);
            archive.ReadInt32(value);
            // The table is keyed by type, so it is read pair by pair rather than as one block.
            m_terrainTypes.Set(type, value);
        }
        if (archive.HasOverrun())
            return false;
    }
    if (version < kAttachedModel)
        return true;
    {
        C2ArchiveSectionMark mark(archive, "terrain.attached");
        bool present = false;
        archive.ReadBool(present);
        if (archive.HasOverrun())
            return false;
        if (present)
        {
            auto* model = new C2Model();
            if (!model->Serialize(archive, productForm))
            {
                delete model;
                return false;
            }
            m_pAttachedModel = model;
        }
    }
    if (version >= kGrass)
    {
        // Starts as true because versions from kGrass up to kGrassPresence have no presence byte
        // and always carry grass.
        bool present = true;
        if (version >= kGrassPresence)
            archive.ReadBool(present);
        if (archive.HasOverrun())
            return false;
        if (present && !m_grass.Serialize(archive))
            return false;
    }
    if (version >= kPhysics)
    {
        C2ArchiveSectionMark mark(archive, "terrain.physics");
        bool present = false;
        archive.ReadBool(present);
        if (archive.HasOverrun())
            return false;
        if (present)
        {
            auto* physics = new C2PhysicsObjectBase();
            if (!physics->Serialize(archive) || archive.HasOverrun())
            {
                delete physics;
                return false;
            }
            // The previous object is deleted only once the new one has loaded in full, so a failed
            // read keeps the old one.
            delete m_pPhysicsObject;
            m_pPhysicsObject = physics;
        }
    }
    return true;
}

void C2Terrain::StoreSection(C2Archive& archive, bool productForm)
{
    using namespace TerrainVersion;
    const uint32_t version = archive.GetVersion();
    archive.WriteInt32(m_models.GetCount());
    for (int32_t i = 0; i < m_models.GetCount(); ++i)
    {
        C2ArchiveSectionMark mark(archive, "terrain.model", i);
        // The first model always goes out with render flag 1. A model moved to the front after a
        // load may still carry the 0 that LoadSection gave it.
        if (i == 0)
            m_models[0]->SetRenderFlag(1);
        m_models[i]->Serialize(archive, productForm);
    }
    {
        C2ArchiveSectionMark mark(archive, "terrain.box");
        // Fills the 16 bytes that LoadSection skips for these versions; without them the box would
        // be read from the wrong place.
        if (version < kDroppedFloatsGone)
            archive.Write(kTerrainDroppedFloats, sizeof kTerrainDroppedFloats);
        archive.WriteVector3(m_vBoxMin);
        archive.WriteVector3(m_vBoxMax);
    }
    // The product form keeps the first two images out of the file.
    TerrainStoreImage(archive, productForm ? nullptr : m_pTerrainImage0, 0);
    TerrainStoreImage(archive, productForm ? nullptr : m_pTerrainImage1, 1);
    if (version >= kReliefMap)
        TerrainStoreImage(archive, m_pReliefHeightMap, 2);
    if (version >= kObsoleteBlock && version < kDroppedFloatsGone)
    {
        C2ArchiveSectionMark mark(archive, "terrain.obsolete");
        // The obsolete block is always written as absent, one false byte, which older versions'
        // layout still expects here.
        archive.WriteBool(false);
    }
    {
        C2ArchiveSectionMark mark(archive, "terrain.types");
        archive.WriteInt32(m_terrainTypes.GetCount());
        for (const auto& [type, value] : m_terrainTypes)
        {
            archive.WriteInt32(type);
            archive.WriteInt32(value);
        }
    }
    if (version < kAttachedModel)
        return;
    {
        C2ArchiveSectionMark mark(archive, "terrain.attached");
        archive.WriteBool(m_pAttachedModel != nullptr);
        if (m_pAttachedModel)
            m_pAttachedModel->Serialize(archive, productForm);
    }
    if (version >= kGrass)
    {
        // Grass is always written, so the presence byte is always true. Versions before
        // kGrassPresence get the grass data without it.
        if (version >= kGrassPresence)
            archive.WriteBool(true);
        m_grass.Serialize(archive);
    }
    if (version >= kPhysics)
    {
        C2ArchiveSectionMark mark(archive, "terrain.physics");
        archive.WriteBool(m_pPhysicsObject != nullptr);
        if (m_pPhysicsObject)
            m_pPhysicsObject->Serialize(archive);
    }
}

void C2Terrain::Update(float elapsed)
{
    for (C2Model* model : m_models)
        model->Update(elapsed);
    m_grass.Update(elapsed);
}

void C2Terrain::PrepareModels(const D3DXMATRIX& viewProjection, const S2CameraParams& /*camera*/,
                              const S2TerrainPreparationOptions& options)
{
    ++m_nPreparations;
    if (m_pOctree)
        m_pOctree->CullTree(viewProjection);
    const S2ModelCullView view = ModelCullViewFromMatrix(viewProjection, options.nBillboardDetail);
    for (C2Model* model : m_models)
        model->PrepareFrame(view);
    // LoadSection does not attach this model to the octree, so it is prepared from the view alone,
    // apart from the list.
    if (m_pAttachedModel)
        m_pAttachedModel->PrepareFrame(view);
}

void C2Terrain::Render(const uint8_t (&kindSwitches)[kKindSwitchCount], const C2QuadNet* net)
{
    // Set even without a net, when it is all zeros, so the shaders do not keep the mapping of an
    // earlier terrain.
    CDevice::SetVector4(g_terrainReliefMapMAD, ComputeReliefMapMAD(net));
    if (m_pReliefHeightMap)
        CDevice::SetTexture(g_terrainReliefHeightMap, m_pReliefHeightMap);
    ResetStencilAndScissor();
    for (int32_t i = 0; i < m_models.GetCount(); ++i)
        if (IsModelDrawn(i, m_models[i]->m_nModelKind, kindSwitches))
            m_models[i]->RenderInstances();
    m_grass.Render();
    RenderTerrainDecals(m_decalSets);
}

// Decides from the kind's switch. Kinds outside 0..kKindSwitchCount - 1 have no switch and are
// always drawn, so the array is never indexed out of range.
bool C2Terrain::IsModelDrawn(int32_t index, int32_t kind, const uint8_t (&kindSwitches)[kKindSwitchCount])
{
    if (kind >= 1 && kind < kKindSwitchCount)
        return kindSwitches[kind] != 0;
    // Kind 0's switch spares the first model: the ground is always drawn.
    if (kind == 0)
        return index == 0 || kindSwitches[0] != 0;
    return true;
}

bool C2Terrain::RenderAttachedObject()
{
    if (!m_pAttachedModel)
        return false;
    // Capture records the device's current states and Apply puts them back after the draw, so the
    // attached model's state changes do not reach later drawing. Without a block the model is
    // still drawn, but nothing is restored.
    if (m_pStateBlock)
        m_pStateBlock->Capture();
    m_pAttachedModel->RenderInstances();
    if (m_pStateBlock)
        m_pStateBlock->Apply();
    return true;
}

void C2Terrain::ExtractGameModels(A2Array<C2Model*>& models)
{
    // Mesh textures of handed-over models resolve against the level's folder.
    CScopedThreadDirectory directory(GetLevelFolder());
    // Runs backwards so that RemoveAt does not shift an entry still to be visited. The output
    // therefore lists models from last to first.
    for (int32_t i = m_models.GetCount() - 1; i >= 0; --i)
    {
        C2Model* model = m_models[i];
        C2Model* extracted = model->ExtractGameInstances();
        if (!extracted)
            continue;
        // Getting the same pointer back means the whole model is handed over, so it leaves this
        // list and the terrain will not delete it. A different pointer is a separate model, and
        // the source stays in place.
        if (extracted == model)
            m_models.RemoveAt(i);
        models.Add(extracted);
    }
}

// Ownership passes to the caller. The member becomes null, so the destructor does not delete the
// object as well.
C2PhysicsObjectBase* C2Terrain::TakePhysicsObject()
{
    return std::exchange(m_pPhysicsObject, nullptr);
}

// Takes ownership and deletes the previous object. Passing the current one again is allowed: the
// comparison keeps it from being deleted and then stored.
void C2Terrain::SetPhysicsObject(C2PhysicsObjectBase* object)
{
    if (object != m_pPhysicsObject)
        delete m_pPhysicsObject;
    m_pPhysicsObject = object;
}

C2Model* C2Terrain::GetModel(int32_t index) const
{
    return index >= 0 && index < m_models.GetCount() ? m_models[index] : nullptr;
}

void C2Terrain::RebuildModelBuffers()
{
    for (C2Model* model : m_models)
        model->RebuildLODBuffers();
    if (m_pAttachedModel)
        m_pAttachedModel->RebuildLODBuffers();
}

// Unlike RebuildModelBuffers, this first marks all instances visible, so the rebuilt buffers do
// not depend on the last culling. The attached model is left as it is.
void C2Terrain::RefreshModelBuffers()
{
    for (C2Model* model : m_models)
    {
        model->MarkAllInstancesVisible();
        model->RebuildLODBuffers();
    }
}

void C2Terrain::ClearAttachedEffects()
{
    for (C2Model* model : m_models)
        model->ClearAttachedEffects();
}

int32_t C2Terrain::IndexOfModel(const C2Model* model) const
{
    for (int32_t i = 0; i < m_models.GetCount(); ++i)
        if (m_models[i] == model)
            return i;
    return -1;
}

bool C2Terrain::DeleteModel(int32_t index)
{
    if (index < 0 || index >= m_models.GetCount())
        return false;
    m_models.DeleteAt(index);
    return true;
}

// Takes the entry out without deleting the model, so the caller must already hold the pointer, for
// example from GetModel.
bool C2Terrain::RemoveModel(int32_t index)
{
    if (index < 0 || index >= m_models.GetCount())
        return false;
    m_models.RemoveAt(index);
    return true;
}

int32_t C2Terrain::AddModel(C2Model* model)
{
    return m_models.Add(model);
}

void C2Terrain::MoveModelToFront(int32_t index)
{
    // The target is index + (-index) = 0. Position 0 matters: IsModelDrawn never switches off a
    // kind 0 model there, and StoreSection gives that place render flag 1.
    MoveModel(index, -index);
}

void C2Terrain::MoveModel(int32_t index, int32_t offset)
{
    const int32_t count = m_models.GetCount();
    // Added in 64 bits, so a large offset cannot overflow and slip past the range check. Moves
    // that would leave the list are ignored, not clamped.
    const int64_t target = static_cast<int64_t>(index) + offset;
    if (index < 0 || index >= count || target < 0 || target >= count || offset == 0)
        return;
    A2Array<C2Model*> reordered;
    C2Model* moved = m_models[index];
    for (int32_t i = 0; i < count; ++i)
        if (i != index)
            reordered.Add(m_models[i]);
    A2Array<C2Model*> result;
    // j advances only when an entry is taken from reordered, so the moved model fills the target
    // slot and the rest keep their order. Moving index 3 by -2 in A B C D gives reordered A B C,
    // target 1 and the result A D B C.
    for (int32_t i = 0, j = 0; i < count; ++i)
        result.Add(i == target ? moved : reordered[j++]);
    m_models = std::move(result);
}

void C2Terrain::AdvanceInstances(float elapsed)
{
    for (C2Model* model : m_models)
        if (model->GetMeshGroup())
            model->AdvanceInstances(elapsed);
}

void C2Terrain::SetInstanceValue(uint32_t instanceId, float value)
{
    for (C2Model* model : m_models)
        model->SetInstanceValueById(instanceId, value);
}

void C2Terrain::PlayInstanceAnimation(uint32_t instanceId, int32_t animation, int32_t lastFrame)
{
    for (int32_t i = m_models.GetCount() - 1; i >= 0; --i)
        m_models[i]->PlayInstanceAnimation(instanceId, animation, lastFrame);
}

// Takes ownership like SetPhysicsObject: the old model is deleted unless the same pointer is
// passed again, and null just removes it.
void C2Terrain::SetAttachedModel(C2Model* model)
{
    if (model != m_pAttachedModel)
        delete m_pAttachedModel;
    m_pAttachedModel = model;
}

// The terrain owns the texture from here on and deletes it in Clear. With null, Render leaves the
// height map parameter unset.
void C2Terrain::SetHeightMapTexture(CGFXTexture2D* texture)
{
    if (texture != m_pReliefHeightMap)
        delete m_pReliefHeightMap;
    m_pReliefHeightMap = texture;
}

// Changes the stored corners alone. An octree that already exists keeps the box it was built with
// in LoadSection.
void C2Terrain::SetBox(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum)
{
    m_vBoxMin = minimum;
    m_vBoxMax = maximum;
}
