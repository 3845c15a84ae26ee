/*
 * Keeps an effect in three layers: data nodes by id, which are edited and stored; runtime objects
 * made from the valid nodes under the same ids; and running particle systems under 16-bit ids of
 * their own. Loading builds a node list apart and swaps it in, so a failed read leaves the old one
 * standing. CreateRuntimeObjects or UpdateRuntimeObject carries node changes over to the other two
 * layers. Per frame, Update ages and removes systems, and the render methods pass over systems
 * without an active instance. Id 0 means none throughout, and node 1 holds the settings of the
 * systems.
 */
#include "render/effects/CEffect.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/device/media/FrameTime.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/CPSMesh.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CPSSound.h"
#include "render/effects/CResourceData.h"
#include "render/effects/CParams.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CParticleSystemData.h"
#include "render/models/C2Model.h"

#include <utility>

namespace
{
// Node kinds the effect itself turns into runtime objects.
constexpr int32_t kKindParticleSystem = 1;
constexpr int32_t kKindBillboardEmitter = 6;
constexpr int32_t kKindParams = 64;
constexpr int32_t kKindBillboard = 4096;
constexpr int32_t kKindMesh = 8192;
constexpr int32_t kKindSound = 524288;
// The kinds above are compared whole, while these two are handed to IsKind. Kind 6 is 4 + 2 and so
// contains the emitter bit.
constexpr int32_t kEmitterBit = 2;
constexpr int32_t kGeneratorBit = 0x80;

// Sets the thread's editor-data switch for one scope and puts the old value back.
class CEditorDataScope
{
public:
    explicit CEditorDataScope(bool value) : m_bPrevious(g_bEditorData) { g_bEditorData = value; }
    // Runs on every way out of the scope, including PasteNode's early return after a failed read.
    ~CEditorDataScope() { g_bEditorData = m_bPrevious; }
    CEditorDataScope(const CEditorDataScope&) = delete;
    CEditorDataScope& operator=(const CEditorDataScope&) = delete;

private:
    bool m_bPrevious;
};
} // namespace

// A node list apart from an effect: what a load builds before it is swapped in.
struct CEffect::SNodeList
{
    // Owned by the list. After a swap these are the effect's former nodes, after a failed read the
    // ones loaded so far; the destructor frees them in both cases.
    A2Map<uint32_t, CPSNode*> nodes;
    uint32_t nNextNodeId = 0;
    C2String sEditorText;

    SNodeList() = default;
    SNodeList(const SNodeList&) = delete;
    SNodeList& operator=(const SNodeList&) = delete;
    ~SNodeList() { nodes.DeleteAll(); }
};

CEffect::CEffect()
{
    // Gives a new effect its node 1, so GetSystemData works before anything is loaded.
    ResetNodes(false);
}

CEffect::~CEffect()
{
    // Begins again at the front each time, because DeleteParticleSystem erases the entry the
    // iterator stood on. Systems go before the runtime objects and nodes they were set up from.
    while (!m_systems.IsEmpty())
        DeleteParticleSystem(m_systems.begin()->first);
    DeleteRuntimeObjects();
    m_nodes.DeleteAll();
}

CParticleSystemData* CEffect::GetSystemData() const
{
    // Null after ResetNodes(true), so callers have to test the result. The kind is checked before
    // the cast because the id alone does not prove the type.
    CPSNode* node = FindNode(kSystemNodeId);
    return node && node->GetKind() == kKindParticleSystem ? static_cast<CParticleSystemData*>(node) : nullptr;
}

// Touches the nodes only: runtime objects and running systems stay as they were until they are
// rebuilt. With leaveEmpty there is no node 1 and the id counter keeps its value.
void CEffect::ResetNodes(bool leaveEmpty)
{
    m_nodes.DeleteAll();
    if (leaveEmpty)
        return;
    CPSNode* system = CPSNode::CreateByKind(this, kKindParticleSystem);
        m_nodes.Set(kSystemNodeId, system);
    m_nNextNodeId = 2;
}

// ---- the node list record ----

void CEffect::StoreNodes(C2Archive& archive)
{
    // The record is the count, then id, kind and content per node, then the id counter, then the
    // editor text if the switch is on. ReadNodes follows the same order, so both need the same
    // state of g_bEditorData.
    archive.WriteInt32(m_nodes.GetCount());
    for (auto& [id, node] : m_nodes)
    {
        if (node->GetKind() == kKindBillboardEmitter)
            static_cast<CEmitterBBData*>(node)->ApplyStoreSortMode();
        archive.WriteInt32(id);
        archive.WriteInt32(node->GetKind());
        node->Serialize(archive);
    }
    archive.WriteInt32(m_nNextNodeId);
    if (g_bEditorData)
        archive.WriteString(m_sEditorText);
}

// On success `list` comes back holding the effect's former nodes, which lets the caller undo the
// load with another SwapNodes. On failure the effect is unchanged and the archive is marked as
// overrun.
bool CEffect::LoadNodes(C2Archive& archive, SNodeList& list)
{
    list.sEditorText = m_sEditorText;
    if (!ReadNodes(archive, list))
    {
        archive.SetOverrun();
        return false;
    }
    SwapNodes(list);
    return true;
}

// May return false with `out` partly filled; the list's destructor frees those nodes. Nothing of
// the effect's own node list is changed here.
bool CEffect::ReadNodes(C2Archive& archive, SNodeList& out)
{
    // Records carry no length: a kind the reader does not know, or a node
    // that cannot load, leaves no way to find the next one, so the whole list fails.
    int32_t count = 0;
    if (!archive.CanRead(1, 4))
        return false;
    archive.ReadInt32(count);
    // Limits the count by what the archive can still hold, so a negative or absurdly large number
    // fails before any node is made.
    if (count < 0 || !archive.CanRead(count, kLeastNodeBytes))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        int32_t kind = 0;
        if (!archive.CanRead(1, 8))
            return false;
        archive.ReadInt32(id);
        archive.ReadInt32(kind);
        CPSNode* node = CPSNode::CreateByKind(this, kind);
        if (!node)
            return false;
        // Not in the list yet, so a failed node has to be deleted here. The overrun is tested as
        // well, in case Serialize reports success after running past the end.
        if (!node->Serialize(archive) || archive.HasOverrun())
        {
            delete node;
            return false;
        }
        // With a duplicate id the later record wins; the earlier node would leak if Set merely
        // replaced its pointer.
        if (out.nodes.Contains(id))
            delete out.nodes.Get(id);
        out.nodes.Set(id, node);
    }
    if (!archive.CanRead(1, 4))
        return false;
    archive.ReadInt32(out.nNextNodeId);
    if (g_bEditorData)
        archive.SerializeString(out.sEditorText);
    if (archive.HasOverrun())
        return false;
    // Node 1 is read without a check everywhere else.
    CPSNode* system = out.nodes.FindValue(kSystemNodeId);
    return system && system->GetKind() == kKindParticleSystem;
}

// Its own inverse: Serialize calls it a second time to put the old nodes back. g_bEditorData must
// not change between the two calls, or the editor text would end up with the other list.
void CEffect::SwapNodes(SNodeList& other)
{
    std::swap(m_nodes, other.nodes);
    std::swap(m_nNextNodeId, other.nNextNodeId);
    if (g_bEditorData)
        std::swap(m_sEditorText, other.sEditorText);
}

bool CEffect::SerializeNodes(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        StoreNodes(archive);
        return true;
    }
    // Frees the former nodes when it goes out of scope. Runtime objects are not rebuilt here; that
    // takes a call to CreateRuntimeObjects.
    SNodeList previous;
    return LoadNodes(archive, previous);
}

// This method writes no system ids: loaded systems get fresh ones and join those already running.
// As with SerializeNodes, the runtime objects are left for CreateRuntimeObjects.
bool CEffect::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        StoreNodes(archive);
        archive.WriteInt32(m_systems.GetCount());
        for (auto& [id, system] : m_systems)
            system->Serialize(archive);
        return true;
    }
    // The systems are built from the loaded node 1, so the list goes in
    // first; a failure puts the old one back.
    SNodeList previous;
    if (!LoadNodes(archive, previous))
        return false;
    int32_t count = 0;
    bool ok = archive.CanRead(1, 4);
    if (ok)
    {
        archive.ReadInt32(count);
        ok = count >= 0 && archive.CanRead(count, kLeastSystemBytes);
    }
    // Holds the new systems apart from m_systems until the last one is read, so a failure halfway
    // has nothing to take out of the map.
    A2Array<CParticleSystem*> systems;
    for (int32_t i = 0; ok && i < count; ++i)
    {
        CParticleSystem* system = new CParticleSystem(this);
        systems.Add(system);
        ok = system->Serialize(archive) && !archive.HasOverrun();
    }
    if (!ok)
    {
        // The systems go first, while the nodes they were built from are still in place; the swap
        // then restores the old list, and `previous` frees the loaded nodes.
        systems.DeleteAll();
        SwapNodes(previous);
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < systems.GetCount(); ++i)
    {
        const uint16_t id = TakeParticleSystemId();
        // No id is free, so this system is dropped, and so are those after it, but the load still
        // succeeds.
        if (id == 0)
        {
            delete systems[i];
            continue;
        }
        m_systems.Set(id, systems[i]);
    }
    return true;
}

// ---- runtime objects ----

void CEffect::DeleteRuntimeObjects()
{
    m_params.DeleteAll();
    m_generators.DeleteAll();
    m_billboards.DeleteAll();
    m_meshes.DeleteAll();
    m_sounds.DeleteAll();
}

void CEffect::CreateRuntimeObject(uint32_t id, CPSNode* node)
{
    // The id must have no runtime object yet, since Set does not free an older one; both callers
    // delete first. The particle system node and emitters fall through without an entry, as they
    // act through RebuildParticleSystems.
    const int32_t kind = node->GetKind();
    if (kind == kKindParams)
    {
        auto* params = new CParams(this);
        params->Init(static_cast<const CParamsData&>(*node));
        m_params.Set(id, params);
    }
    else if (node->IsKind(kGeneratorBit))
    {
        if (CGeneratorBase* generator = CGeneratorBase::Create(this, node))
            m_generators.Set(id, generator);
    }
    else if (kind == kKindBillboard)
    {
        auto* billboard = new CPSBillboard(this);
        // A billboard that cannot be created gets no entry, whereas meshes and sounds are kept
        // whatever their loading did.
        if (billboard->Create(static_cast<const CPSBillboardData&>(*node)))
            m_billboards.Set(id, billboard);
        else
            delete billboard;
    }
    else if (kind == kKindMesh)
    {
        auto* mesh = new CPSMesh(this);
        mesh->Create(static_cast<const CPSMeshData&>(*node));
        m_meshes.Set(id, mesh);
    }
    else if (kind == kKindSound)
    {
        auto* sound = new CPSSound(this);
        sound->Load(static_cast<const CPSSoundData&>(*node));
        m_sounds.Set(id, sound);
    }
}

// Tries the five maps in turn instead of asking for the kind, because RemoveNode has already
// deleted the node by then.
void CEffect::DeleteRuntimeObject(uint32_t id)
{
    m_params.DeleteAndErase(id);
    m_generators.DeleteAndErase(id);
    m_billboards.DeleteAndErase(id);
    m_meshes.DeleteAndErase(id);
    m_sounds.DeleteAndErase(id);
}

// Copies the settings out of node 1, so an edit there has no effect on these members until this
// runs again. Without node 1 the earlier values stay.
void CEffect::ReadSystemSettings()
{
    const CParticleSystemData* data = GetSystemData();
    if (!data)
        return;
    m_nGroupHash = HashName(data->m_GroupName.GetBuffer());
    m_bUseRealTime = data->m_bUseRealTime;
    m_nInstancingMode = data->m_nInstancingMode;
    m_nFollowBone = data->m_nFollowBone;
    m_bBoneOverride = data->m_bBoneOverride;
    m_bAutostart = data->m_bAutostart;
}

void CEffect::RebuildParticleSystems()
{
    const CParticleSystemData* data = GetSystemData();
    if (!data)
        return;
    for (auto& [id, system] : m_systems)
        system->Init(*data);
}

void CEffect::CreateRuntimeObjects()
{
    // Running systems survive this: they are initialised again from node 1 once the new objects
    // are in the maps.
    DeleteRuntimeObjects();
    for (auto& [id, node] : m_nodes)
        if (node->IsValid())
            CreateRuntimeObject(id, node);
    RebuildParticleSystems();
    ReadSystemSettings();
}

// ---- editing ----

uint32_t CEffect::AddNode(int32_t kind)
{
    // Only the data node is made; its runtime object appears with UpdateRuntimeObject. An unknown
    // kind returns 0 and uses up no id.
    CPSNode* node = CPSNode::CreateByKind(this, kind);
    if (!node)
        return 0;
    // Ids skip 0 and ids in use, so a wrapped counter never replaces a node.
    uint32_t id = m_nNextNodeId;
    while (id == 0 || m_nodes.Contains(id))
        ++id;
    // After id 4294967295 the counter wraps to 0, and the next call steps over 0 and the ids in
    // use until it meets a gap.
    m_nNextNodeId = id + 1;
    m_nodes.Set(id, node);
    return id;
}

void CEffect::RemoveNode(uint32_t id)
{
    // Node 1 cannot be removed, because the settings and the systems are read from it.
    if (id == kSystemNodeId || !m_nodes.Contains(id))
        return;
    // pReference points at the id a node stores for an input, so writing 0 changes that node
    // itself. Left alone, the reference would name a missing node, or a later one given the same
    // id. The runtime objects of the nodes changed here are not rebuilt.
    for (auto& [otherId, node] : m_nodes)
        for (const SPSNodeInput& input : node->GetInputs())
            if (input.pReference && *input.pReference == id)
                *input.pReference = 0;
    m_nodes.DeleteAndErase(id);
    DeleteRuntimeObject(id);
}

void CEffect::CopyNode(C2Archive& archive, uint32_t id)
{
    CPSNode* node = id == kSystemNodeId ? nullptr : FindNode(id);
    if (!node)
    {
        // Node 1 and unknown ids write a lone false, which PasteNode reads as nothing to paste.
        archive.WriteBool(false);
        return;
    }
    // Lets the copy carry the data written only under the editor switch. PasteNode turns it on
    // too, as the two layouts must match.
    CEditorDataScope editor(true);
    archive.WriteBool(true);
    archive.WriteInt32(node->GetKind());
    node->Serialize(archive);
}

uint32_t CEffect::PasteNode(C2Archive& archive)
{
    bool present = false;
    archive.ReadBool(present);
    if (!present || !archive.CanRead(1, 4))
        return 0;
    int32_t kind = 0;
    archive.ReadInt32(kind);
    const uint32_t id = AddNode(kind);
    if (id == 0)
        return 0;
    CPSNode* node = FindNode(id);
    CEditorDataScope editor(true);
    if (!node->Serialize(archive) || archive.HasOverrun())
    {
        // Takes back what AddNode did; only the id counter stays advanced.
        m_nodes.DeleteAndErase(id);
        return 0;
    }
    // The copied ids refer to nodes of the effect they came from. Here, id 5 could be an unrelated
    // node, so the inputs start unconnected.
    for (const SPSNodeInput& input : node->GetInputs())
        if (input.pReference)
            *input.pReference = 0;
    return id;
}

// Brings the runtime side up to date after an edit to one node. If the node is gone or no longer
// valid, it ends up without a runtime object.
void CEffect::UpdateRuntimeObject(uint32_t id)
{
    CPSNode* node = FindNode(id);
    if (!node)
    {
        DeleteRuntimeObject(id);
        return;
    }
    // These nodes have no entry in the runtime maps; their changes reach the running systems by
    // initialising those again.
    if (id == kSystemNodeId || node->IsKind(kEmitterBit))
    {
        RebuildParticleSystems();
        ReadSystemSettings();
        return;
    }
    DeleteRuntimeObject(id);
    if (node->IsValid())
        CreateRuntimeObject(id, node);
}

// ---- particle systems ----

uint16_t CEffect::TakeParticleSystemId()
{
    // 65536 consecutive values pass through every 16-bit id once, so the search ends even with a
    // full map. The counter moves on past a deleted system's id, which delays its reuse.
    for (uint32_t tries = 0; tries < 65536u; ++tries)
    {
        const uint16_t id = m_nNextSystemId++;
        if (id != 0 && !m_systems.Contains(id))
            return id;
    }
    return 0;
}

uint16_t CEffect::AddParticleSystem(const D3DXMATRIX& placement, const D3DXMATRIX* target, bool followsPause)
{
    // The id is taken first, so when none is free there is no system to undo and 0 is returned.
    const uint16_t id = TakeParticleSystemId();
    if (id == 0)
        return 0;
    CParticleSystem* system = new CParticleSystem(this);
    system->SetTransform(&placement, target, true, false);
    system->SetFollowsPause(followsPause);
    m_systems.Set(id, system);
    return id;
}

void CEffect::DeleteParticleSystem(uint16_t id)
{
    CParticleSystem* system = m_systems.FindValue(id);
    if (!system)
        return;
    // Erased before the delete and the notice to the manager, so a lookup of this id from either
    // finds nothing. The erase also means that no caller may use this inside a loop over
    // m_systems.
    m_systems.Erase(id);
    delete system;
    if (CEffectManager* manager = CEffectManager::PeekInstance())
        manager->OnParticleSystemRemoved(this, id);
}

void CEffect::RemoveParticleSystem(uint16_t id, float fadeTime)
{
    CParticleSystem* system = FindParticleSystem(id);
    if (!system)
        return;
    // A long enough fade only marks the system; AdvanceSystemFades deletes it when the time is up.
    // A shorter one deletes it at once.
    if (fadeTime >= kPSMinFadeTime)
    {
        system->Stop();
        // A fade-out already under way keeps its progress: at 400 of 1000, a call with 500 leaves
        // 600 to go and only adds the removal at the end.
        if (system->m_nSystemFadeMode != PS_FADE_OUT && system->m_nSystemFadeMode != PS_FADE_OUT_REMOVE)
        {
            system->m_fSystemFadeDuration = fadeTime;
            system->m_fSystemFadeElapsed = 0.0f;
        }
        system->m_nSystemFadeMode = PS_FADE_OUT_REMOVE;
        return;
    }
    DeleteParticleSystem(id);
}

// Deletes the particle systems themselves, not just their instances; RemoveParticleSystemInstances
// empties one system and keeps it.
void CEffect::RemoveAllInstances()
{
    while (!m_systems.IsEmpty())
        DeleteParticleSystem(m_systems.begin()->first);
}

void CEffect::RemoveFinishedParticleSystems()
{
    // Ids are gathered first, since deleting erases from the map being walked. AdvanceSystemFades
    // and Update do the same.
    A2Array<uint16_t> finished;
    for (auto& [id, system] : m_systems)
        if (system->IsFinished())
            finished.Add(id);
    for (int32_t i = 0; i < finished.GetCount(); ++i)
        DeleteParticleSystem(finished[i]);
}

uint16_t CEffect::GetFirstParticleSystemId() const
{
    return m_systems.IsEmpty() ? 0 : m_systems.begin()->first;
}

// An unknown id counts as finished, so a caller that keeps asking gets true after Update has
// deleted the system.
bool CEffect::IsParticleSystemFinished(uint16_t id) const
{
    const CParticleSystem* system = FindParticleSystem(id);
    return !system || system->IsFinished();
}

void CEffect::RestartParticleSystems(bool all)
{
    for (auto& [id, system] : m_systems)
        if (all || !system->IsRunning())
            system->Start();
}

// Here and in the setters below, an id without a system is ignored: Update can delete a finished
// system while a caller still holds its id.
void CEffect::StartParticleSystem(uint16_t id)
{
    if (CParticleSystem* system = FindParticleSystem(id))
        system->Start();
}

void CEffect::StopParticleSystem(uint16_t id)
{
    if (CParticleSystem* system = FindParticleSystem(id))
        system->Stop();
}

void CEffect::StopAllParticleSystems()
{
    for (auto& [id, system] : m_systems)
        system->Stop();
}

void CEffect::SetParticleSystemTransform(uint16_t id, const D3DXMATRIX* placement, const D3DXMATRIX* target,
                                         bool reset, bool force)
{
    if (CParticleSystem* system = FindParticleSystem(id))
        system->SetTransform(placement, target, reset, force);
}

// Restarts the fade from 0 even if one is running, unlike RemoveParticleSystem. Repeating the call
// each frame would hold the fade at its start.
void CEffect::SetParticleSystemFade(uint16_t id, int32_t mode, float time)
{
    if (CParticleSystem* system = FindParticleSystem(id))
    {
        system->m_nSystemFadeMode = mode;
        system->m_fSystemFadeDuration = time;
        system->m_fSystemFadeElapsed = 0.0f;
    }
}

void CEffect::SetParticleSystemPhase(uint16_t id, int32_t phase)
{
    if (CParticleSystem* system = FindParticleSystem(id))
        system->SetPhase(phase);
}

void CEffect::SetParticleSystemOwner(uint16_t id, int32_t objectId, int32_t objectKind)
{
    if (CParticleSystem* system = FindParticleSystem(id))
        system->SetSource(objectId, objectKind);
}

void CEffect::SetParticleSystemTarget(uint16_t id, int32_t objectId, int32_t objectKind)
{
    if (CParticleSystem* system = FindParticleSystem(id))
        system->SetTargetEntity(objectId, objectKind);
}

void CEffect::SetParticleSystemTrailPoints(uint16_t id, const A2Array<D3DXVECTOR3>& points)
{
    // An empty array has no element 0 to take the address of, so null and a count of 0 are passed.
    if (CParticleSystem* system = FindParticleSystem(id))
        system->SetTrailPoints(points.IsEmpty() ? nullptr : &points[0], points.GetCount());
}

void CEffect::SetParticleSystemActive(uint16_t id, bool active)
{
    if (CParticleSystem* system = FindParticleSystem(id))
        system->SetAllInstancesActive(active);
}

void CEffect::SetInstanceFlag(bool active)
{
    for (auto& [id, system] : m_systems)
        system->SetAllInstancesActive(active);
}

// ---- instances ----

uint16_t CEffect::SpawnInstance(uint16_t systemId, const D3DXMATRIX& matrix, float fadeInTime)
{
    CParticleSystem* system = FindParticleSystem(systemId);
    // Instance ids belong to their system, which is why the calls below need both ids. Without the
    // system the answer is 0.
    return system ? system->AddInstance(matrix, fadeInTime) : 0;
}

void CEffect::StopInstance(uint16_t systemId, uint16_t instanceId, float fadeTime)
{
    if (CParticleSystem* system = FindParticleSystem(systemId))
        system->StopInstance(instanceId, fadeTime);
}

void CEffect::SetInstanceFade(uint16_t systemId, uint16_t instanceId, int32_t mode, float time)
{
    if (CParticleSystem* system = FindParticleSystem(systemId))
        system->SetInstanceFade(instanceId, mode, time);
}

void CEffect::SetInstanceTransform(uint16_t systemId, uint16_t instanceId, const D3DXMATRIX& matrix)
{
    if (CParticleSystem* system = FindParticleSystem(systemId))
        system->SetInstanceMatrix(instanceId, matrix);
}

void CEffect::SetInstanceActive(uint16_t systemId, uint16_t instanceId, bool active)
{
    if (CParticleSystem* system = FindParticleSystem(systemId))
        system->SetInstanceActive(instanceId, active);
}

int32_t CEffect::GetInstanceCount(uint16_t systemId) const
{
    const CParticleSystem* system = FindParticleSystem(systemId);
    return system ? system->GetInstanceCount() : 0;
}

uint16_t CEffect::GetFirstInstanceId(uint16_t systemId) const
{
    const CParticleSystem* system = FindParticleSystem(systemId);
    return system ? system->GetFirstInstanceId() : 0;
}

// `out` stays untouched when the system does not exist, so the caller should give it a value
// beforehand.
void CEffect::GetInstanceTransform(uint16_t systemId, uint16_t instanceId, D3DXMATRIX& out) const
{
    if (const CParticleSystem* system = FindParticleSystem(systemId))
        system->GetInstanceTransform(instanceId, out);
}

void CEffect::RemoveParticleSystemInstances(uint16_t systemId)
{
    if (CParticleSystem* system = FindParticleSystem(systemId))
        system->RemoveAllInstances();
}

int32_t CEffect::GetInstanceMaskBit() const
{
    const CParticleSystemData* data = GetSystemData();
    // Returns a bit number, not a mask, and folds it into one 32-bit word: 35 becomes 3. Without a
    // system node it is 0.
    return data ? data->m_nVisibilityBit % 32 : 0;
}

// ---- per frame ----

void CEffect::AdvanceSystemFades(float dt)
{
    A2Array<uint16_t> done;
    for (auto& [id, system] : m_systems)
    {
        system->m_fSystemFadeFactor = CParticleSystem::StepFade(system->m_nSystemFadeMode, system->m_fSystemFadeDuration,
                                                                system->m_fSystemFadeElapsed, dt);
        // Completes the removal that RemoveParticleSystem began with a fade.
        if (system->m_nSystemFadeMode == PS_FADE_OUT_REMOVE &&
            system->m_fSystemFadeElapsed >= system->m_fSystemFadeDuration)
            done.Add(id);
    }
    for (int32_t i = 0; i < done.GetCount(); ++i)
        DeleteParticleSystem(done[i]);
}

void CEffect::Update(float dt, float realDt)
{
    // A clearly negative realDt asks for the measured frame time. The small margin keeps a
    // rounding error just below zero from counting as that request.
    if (realDt < -1e-7f)
        realDt = GetFrameTimeMs();
    // With no game time the update ends here, unless the effect runs on real time and some has
    // passed. Finished systems then also wait for a later update.
    if (dt <= kPSMinFadeTime && (!m_bUseRealTime || realDt <= kPSMinFadeTime))
        return;
    // Fades take the game time even in a real-time effect: with dt = 0 and realDt = 16 the systems
    // advance by 16 while the fades get a step of 0. Systems deleted here are gone before the loop
    // below.
    AdvanceSystemFades(dt);
    A2Array<uint16_t> finished;
    for (auto& [id, system] : m_systems)
    {
        if (system->HasActiveInstance())
            system->Update(m_bUseRealTime ? realDt : dt);
        // Asked of systems without an active instance too, so one that was not updated can still
        // be removed.
        if (system->IsFinished())
            finished.Add(id);
    }
    for (int32_t i = 0; i < finished.GetCount(); ++i)
        DeleteParticleSystem(finished[i]);
}

void CEffect::ClearMeshModelInstances()
{
    // Empties the models' instance lists, so that instances added afterwards do not pile up on
    // earlier ones.
    for (auto& [id, mesh] : m_meshes)
        mesh->ClearInstances();
}

void CEffect::PrepareRender()
{
    for (auto& [id, system] : m_systems)
        if (system->HasActiveInstance())
            system->PrepareRender();
}

void CEffect::UpdateMeshModels(float dt)
{
    // The mesh emitters added this frame's instances: visibility against the
    // current camera's frustum, then the draw buffers and the animation.
    for (auto& [id, mesh] : m_meshes)
        for (C2Model* model : mesh->GetModels())
        {
            model->PrepareFrame();
            model->RebuildLODBuffers();
            model->Update(dt);
        }
}

void CEffect::Render(int32_t pass)
{
    for (auto& [id, system] : m_systems)
        if (system->HasActiveInstance())
            system->Render(pass);
}

void CEffect::RenderMeshModels()
{
    // The meshes belong to the effect and not to a system, so their instances are drawn in one go,
    // outside the passes of Render. UpdateMeshModels has to come first, as it rebuilds the draw
    // buffers.
    for (auto& [id, mesh] : m_meshes)
        for (C2Model* model : mesh->GetModels())
            model->RenderInstances();
}
