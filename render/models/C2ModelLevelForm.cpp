// The level form of a model, the grass's short form and the extraction of named instances.
#include "foundation/C2Archive.h"
#include "physics/C2PhysicsObjectBase.h"
#include "render/device/resources/VertexTypes.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CPSNode.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/ModelLevelVersions.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MaterialKinds.h"

#include <algorithm>
#include <cstring>

namespace
{
// Least bytes of the records a count announces, to refuse counts the archive cannot hold.
constexpr uint64_t kLevelAttachedEntryBytes = 8; // bone index, group count
// Two 4-byte counts and a 1-byte flag make 9.
constexpr uint64_t kLevelMeshGroupBytes = 9;     // material count, mesh count, set flag
constexpr uint64_t kLevelEffectEntryBytes = 8;   // key, effect count
constexpr int32_t kLevelInstancedMinimum = 10;   // instanced drawing pays off above this many instances

// The ids of unnamed instances of models without blob shadow, numbered across the whole process.
uint32_t g_nLevelExtractedIds = 0;

// Keeps the editor-data switch as it was, whatever path leaves the scope.
class CLevelEditorDataScope
{
public:
    // Only remembers the switch. The code that opens the scope sets g_bEditorData itself
    // afterwards, and the destructor puts the remembered value back on every return.
    CLevelEditorDataScope() : m_saved(g_bEditorData) {}
    ~CLevelEditorDataScope() { g_bEditorData = m_saved; }
    CLevelEditorDataScope(const CLevelEditorDataScope&) = delete;
    CLevelEditorDataScope& operator=(const CLevelEditorDataScope&) = delete;
    bool Saved() const { return m_saved; }

private:
    bool m_saved;
};

// Answers a group the caller owns, or null after an overrun, in which case the partly read group
// is already deleted.
C2MeshGroup* LevelReadMeshGroup(C2Archive& archive, C2Model* owner)
{
    auto* group = new C2MeshGroup(owner);
    group->Serialize(archive);
    if (!archive.HasOverrun())
        return group;
    delete group;
    return nullptr;
}

// Attached groups carry no animation set in the archive: each is stored with
// its set taken off for the length of its own record.
void LevelStoreAttachedGroup(C2Archive& archive, C2MeshGroup* group)
{
    // The pointer is only set aside, not released. On loading, LoadLevelAttached gives each
    // attached group the main group's set in its place.
    C2AnimationSet* set = group->m_pAnimationSet;
    group->m_pAnimationSet = nullptr;
    group->Serialize(archive);
    group->m_pAnimationSet = set;
}

// Tells whether a mesh can be drawn by instancing. Every test must pass; a missing mesh, layout,
// LOD 0, material or first variant answers false.
bool LevelMeshDrawsInstanced(const C2Mesh* mesh)
{
    if (!mesh)
        return false;
    const int32_t type = mesh->GetVertexType();
    const S2VertexLayout* layout = GetVertexLayout(type);
    // VITX_COUNT as the instanced type marks a layout that has no instanced counterpart.
    if (!layout || layout->instancedType == VITX_COUNT)
        return false;
    const C2MeshLOD* lod = mesh->GetLOD(0);
    if (!lod || mesh->GetSubsetCount() != 1)
        return false;
    // Having an instanced layout is not enough: of all vertex types only these two go on to the
    // material test.
    if (type != 13 && type != 14)
        return false;
    const C2MeshMaterial* material = mesh->GetMaterial(0);
    if (!material || material->m_apVariants.GetCount() == 0 || !material->GetVariant(0))
        return false;
    // The first variant of material 0 alone decides the kind; further variants are not looked at.
    const int32_t kind = material->GetVariant(0)->m_nKind;
    return kind == MATERIAL_KIND_DECAL_DIFFUSE || kind == MATERIAL_KIND_TREE || kind == MATERIAL_KIND_GRASS ||
           kind == MATERIAL_KIND_GRASS_EMISSIVE;
}
} // namespace

// Storing always answers true. A failed load leaves the model released and without effect
// templates, so the caller never sees a half-read one.
bool C2Model::Serialize(C2Archive& archive, bool productForm)
{
    if (archive.IsStoring())
    {
        StoreLevelForm(archive, productForm);
        return true;
    }
    if (LoadLevelForm(archive, productForm))
        return true;
    // Some failures, such as a count the archive cannot hold, need not have raised the flag yet.
    // Raising it here lets whoever reads the enclosing data stop too.
    archive.SetOverrun();
    Release();
    // DeleteAll frees the effects before Clear drops the entries that point to them. The templates
    // are handled here next to Release, as at the start of LoadLevelForm.
    for (auto& entry : m_AttachedEffectTemplates)
        entry.second.DeleteAll();
    m_AttachedEffectTemplates.Clear();
    return false;
}

// Writes the fields in the exact order in which LoadLevelForm reads them, under the same version
// tests. Nothing in between marks where a field starts, so a change to one method needs the same
// change in the other.
void C2Model::StoreLevelForm(C2Archive& archive, bool productForm)
{
    using namespace ModelLevelVersion;
    const uint32_t version = archive.GetVersion();
    StoreLevelHead(archive);
    m_pInstances->Serialize(archive, productForm);
    StoreLevelAttached(archive);
    archive.WriteInt32(m_nModelKind);
    archive.WriteFloat(m_fLevelValue);
    if (version >= kNoBlobShadow)
        archive.WriteBool(m_bNoBlobShadow != 0);
    // The product form carries physics only from kProductPhysics on, the other form already from
    // kEnginePhysics. The reader must be given the same productForm, because this condition
    // decides whether the bytes exist at all.
    if (version >= kEnginePhysics && (!productForm || version >= kProductPhysics))
    {
        archive.WriteBool(m_pPhysicsObject != nullptr);
        if (m_pPhysicsObject)
            m_pPhysicsObject->Serialize(archive);
    }
    if (version >= kFileValue)
        archive.WriteFloat(m_fFileValue);
    if (version >= kFileFlag)
        archive.WriteInt8(m_bFileFlag);
    if (version >= kObjectName)
        archive.WriteString(m_sObjectName);
    if (version >= kEffects)
    {
        // Handles whose effect is gone leave the model before it is written.
        CEffectManager* manager = CEffectManager::GetInstance();
        // The pruning comes before the count is written, so that the count matches the records
        // that follow. It changes the model itself, not a copy, and also removes keys left without
        // handles.
        for (auto it = m_EffectHandles.begin(); it != m_EffectHandles.end();)
        {
            A2Array<uint32_t>& handles = it->second;
            // Runs from the end so that RemoveAt does not shift entries still to be tested. The
            // upper 16 bits of a handle are the effect's id: 0x00050002 looks up effect 5.
            for (int32_t h = handles.GetCount() - 1; h >= 0; --h)
                if (!manager->FindEffect(static_cast<uint16_t>(handles[h] >> 16)))
                    handles.RemoveAt(h);
            it = handles.IsEmpty() ? m_EffectHandles.Erase(it) : std::next(it);
        }
        CLevelEditorDataScope scope;
        // Versions below kEffectProjectData are written with the editor-data switch off. The scope
        // restores the switch when this block ends.
        if (version < kEffectProjectData)
            g_bEditorData = false;
        archive.WriteInt32(m_EffectHandles.GetCount());
        for (const auto& [key, handles] : m_EffectHandles)
        {
            archive.WriteInt32(key);
            archive.WriteInt32(handles.GetCount());
            // The result can be used without a null test because the loop above removed each
            // handle whose effect was not found.
            for (uint32_t handle : handles)
                manager->FindEffect(static_cast<uint16_t>(handle >> 16))->Serialize(archive);
        }
    }
    if (version >= kProxyMeshGroup)
        StoreLevelProxy(archive);
    if (version >= kGlobalDrawFlag)
        archive.WriteBool(m_bGlobalDrawFlagValue != 0);
}

// The part that the full level form and SerializeMeshGroups have in common: the main group behind
// a presence flag, the model's box and two flags.
void C2Model::StoreLevelHead(C2Archive& archive)
{
    archive.WriteBool(m_pMeshGroup != nullptr);
    if (m_pMeshGroup)
        m_pMeshGroup->Serialize(archive);
    archive.WriteVector3(m_vBoxCenter);
    archive.WriteVector3(m_vBoxSize);
    archive.WriteFloat(m_fBoxParam);
    archive.WriteBool(m_bAlwaysVisible != 0);
    archive.WriteBool(m_bDistanceCullFlag != 0);
}

// Each entry is a bone index, a group count and then that many groups. The two integers are the 8
// bytes the loader counts on per entry.
void C2Model::StoreLevelAttached(C2Archive& archive)
{
    archive.WriteInt32(m_AttachedMeshGroups.GetCount());
    for (auto& [bone, groups] : m_AttachedMeshGroups)
    {
        archive.WriteInt32(bone);
        archive.WriteInt32(groups.GetCount());
        for (C2MeshGroup* group : groups)
            LevelStoreAttachedGroup(archive, group);
    }
}

void C2Model::StoreLevelProxy(C2Archive& archive)
{
    archive.WriteBool(m_pProxyMeshGroup != nullptr);
    if (m_pProxyMeshGroup)
        m_pProxyMeshGroup->Serialize(archive);
}

// A model without a main group is valid: the answer is true and m_pMeshGroup stays null. False
// means that the archive ran out.
bool C2Model::LoadLevelMainGroup(C2Archive& archive)
{
    bool hasMain = false;
    archive.ReadBool(hasMain);
    if (archive.HasOverrun())
        return false;
    if (!hasMain)
        return true;
    m_pMeshGroup = LevelReadMeshGroup(archive, this);
    if (!m_pMeshGroup)
        return false;
    // A nonzero instance set in the group makes the model keep its geometry copies, which the end
    // of LoadLevelForm would otherwise release.
    if (m_pMeshGroup->m_nInstanceSet != 0)
        m_bKeepGeometryCopies = 1;
    return true;
}

bool C2Model::LoadLevelAttached(C2Archive& archive, uint32_t version)
{
    int32_t entryCount = 0;
    archive.ReadInt32(entryCount);
    // Refuses an impossible count before looping over it: 1000 entries need at least 8000 bytes in
    // the archive.
    if (archive.HasOverrun() || !archive.CanRead(entryCount, kLevelAttachedEntryBytes))
        return false;
    // The main group has to be loaded before this method runs. Without one, the attached groups
    // get a null set.
    C2AnimationSet* mainSet = m_pMeshGroup ? m_pMeshGroup->GetAnimationSet() : nullptr;
    for (int32_t e = 0; e < entryCount; ++e)
    {
        int32_t bone = 0, groupCount = 0;
        archive.ReadInt32(bone);
        archive.ReadInt32(groupCount);
        if (archive.HasOverrun() || !archive.CanRead(groupCount, kLevelMeshGroupBytes))
            return false;
        A2Array<C2MeshGroup*>& groups = m_AttachedMeshGroups.GetOrAdd(bone);
        for (int32_t g = 0; g < groupCount; ++g)
        {
            C2MeshGroup* group = LevelReadMeshGroup(archive, this);
            // Groups read so far stay in m_AttachedMeshGroups. Both callers end in Release when
            // the load fails.
            if (!group)
                return false;
            // Below this version the bone stands only in the entry, so it is handed down to each
            // mesh. From it on, the meshes keep the bone they hold after their own load.
            if (version < ModelLevelVersion::kAttachBonePerMesh)
                for (int32_t m = 0; m < group->GetMeshCount(); ++m)
                    if (C2Mesh* mesh = group->GetMesh(m))
                        mesh->m_nAttachBone = bone;
            if (group->m_nInstanceSet != 0)
                m_bKeepGeometryCopies = 1;
            group->SetAnimationSet(mainSet);
            groups.Add(group);
        }
    }
    return true;
}

bool C2Model::LoadLevelProxy(C2Archive& archive)
{
    bool hasProxy = false;
    archive.ReadBool(hasProxy);
    if (archive.HasOverrun())
        return false;
    if (!hasProxy)
        return true;
    m_pProxyMeshGroup = LevelReadMeshGroup(archive, this);
    return m_pProxyMeshGroup != nullptr;
}

// On false the model is left partly filled and Serialize cleans it up, so this method should be
// reached through Serialize only. Whatever the model held before is dropped first.
bool C2Model::LoadLevelForm(C2Archive& archive, bool productForm)
{
    using namespace ModelLevelVersion;
    const uint32_t version = archive.GetVersion();
    Release();
    for (auto& entry : m_AttachedEffectTemplates)
        entry.second.DeleteAll();
    m_AttachedEffectTemplates.Clear();

    if (!LoadLevelMainGroup(archive))
        return false;
    archive.ReadVector3(m_vBoxCenter);
    archive.ReadVector3(m_vBoxSize);
    archive.ReadFloat(m_fBoxParam);
    bool flag = false;
    archive.ReadBool(flag);
    // Read, then cleared: a level model always ends without the always-visible flag.
    m_bAlwaysVisible = 0;
    archive.ReadBool(flag);
    m_bDistanceCullFlag = flag ? 1 : 0;
    if (archive.HasOverrun())
        return false;
    // Must be set before the instances are read, because their extra bytes are sized by it: a
    // group of 3 meshes gives 3 bytes per instance.
    if (m_pMeshGroup)
        m_pInstances->m_nExtraBytesPerInstance = m_pMeshGroup->GetMeshCount();
    if (!m_pInstances->Serialize(archive, productForm))
        return false;

    // Turns vertex buffers on when there are enough instances and every mesh can be instanced. The
    // comparison is strict: 10 instances leave the flag alone, 11 go on to the mesh test. One
    // unsuitable mesh is enough to decide against it.
    if (m_pMeshGroup && !m_bGlobalDrawFlagValue && m_pInstances->m_nCount > kLevelInstancedMinimum)
    {
        bool qualifies = true;
        for (int32_t i = 0; qualifies && i < m_pMeshGroup->GetMeshCount(); ++i)
            qualifies = LevelMeshDrawsInstanced(m_pMeshGroup->GetMesh(i));
        if (qualifies)
            m_bUseVertexBuffers = 1;
    }
    if (m_bUseVertexBuffers && m_pMeshGroup)
        for (int32_t i = 0; i < m_pMeshGroup->GetMeshCount(); ++i)
            if (C2Mesh* mesh = m_pMeshGroup->GetMesh(i))
                mesh->BuildLightMapTransformTexture();

    if (!LoadLevelAttached(archive, version))
        return false;
    // One instance with a nonzero id is enough to keep the geometry copies; the loop condition
    // then ends the search.
    for (int32_t i = 0; !m_bKeepGeometryCopies && i < m_pInstances->m_nCount; ++i)
        if (m_pInstances->m_pIDs[i] != 0)
            m_bKeepGeometryCopies = 1;

    archive.ReadInt32(m_nModelKind);
    archive.ReadFloat(m_fLevelValue);
    if (version >= kNoBlobShadow)
    {
        archive.ReadBool(flag);
        m_bNoBlobShadow = flag ? 1 : 0;
    }
    if (version >= kEnginePhysics && (!productForm || version >= kProductPhysics))
    {
        bool hasPhysics = false;
        archive.ReadBool(hasPhysics);
        if (archive.HasOverrun())
            return false;
        if (hasPhysics)
        {
            auto* object = new C2PhysicsObjectBase();
            const bool accepted = object->Serialize(archive);
            // An overrun is tested before the object's own answer: it fails the whole load, while
            // a refused object only leaves the model without physics.
            if (archive.HasOverrun())
            {
                delete object;
                return false;
            }
            // An object refused whole, or one without actors, means no physics.
            if (!accepted || object->GetActorCount() == 0)
                delete object;
            else
                m_pPhysicsObject = object;
        }
    }
    if (version >= kFileValue)
        archive.ReadFloat(m_fFileValue);
    if (version >= kFileFlag)
        archive.ReadInt8(m_bFileFlag);
    if (version >= kObjectName)
        archive.SerializeString(m_sObjectName);
    // The plain values since the attached groups are read without a test of their own; this one
    // covers them before the effect counts are used.
    if (archive.HasOverrun())
        return false;

    if (version >= kEffects)
    {
        CLevelEditorDataScope scope;
        // Below kEffectSwitchGate the switch stays as it is. From there on it is off for versions
        // below kEffectProjectData and has the caller's value otherwise, so that the effects are
        // read in the layout they were written in.
        if (version >= kEffectSwitchGate)
            g_bEditorData = version < kEffectProjectData ? false : scope.Saved();
        int32_t effectEntries = 0;
        archive.ReadInt32(effectEntries);
        if (archive.HasOverrun() || !archive.CanRead(effectEntries, kLevelEffectEntryBytes))
            return false;
        for (int32_t e = 0; e < effectEntries; ++e)
        {
            int32_t key = 0, effectCount = 0;
            archive.ReadInt32(key);
            archive.ReadInt32(effectCount);
            if (archive.HasOverrun() || !archive.CanRead(effectCount, CEffect::kLeastNodeBytes))
                return false;
            // The effects written from m_EffectHandles come back as templates owned by the model,
            // not as handles. A key that occurs twice adds to the same array.
            A2Array<CEffect*>& effects = m_AttachedEffectTemplates.GetOrAdd(key);
            for (int32_t i = 0; i < effectCount; ++i)
            {
                auto* effect = new CEffect();
                if (!effect->Serialize(archive) || archive.HasOverrun())
                {
                    // This effect is not in the template map yet, so it is deleted here. Those
                    // already added are freed by Serialize.
                    delete effect;
                    return false;
                }
                // The owner kind is set first, then instances that came with the record are
                // removed and the runtime objects made. The effect joins the templates only when
                // it is complete.
                effect->m_nOwnerKind = CEffect::kOwnerModel;
                effect->RemoveAllInstances();
                effect->CreateRuntimeObjects();
                effects.Add(effect);
            }
        }
    }
    if (version >= kProxyMeshGroup && !LoadLevelProxy(archive))
        return false;
    if (version >= kGlobalDrawFlag)
    {
        archive.ReadBool(flag);
        m_bGlobalDrawFlagValue = flag ? 1 : 0;
    }
    if (archive.HasOverrun())
        return false;

    // The stored distance-cull flag is read to stay in step with the archive but does not survive
    // a level load. SerializeMeshGroups keeps it.
    m_bDistanceCullFlag = 0;
    RefreshBucketedAttachments();
    // Waits until here because the main group, the attached groups and the instance ids can each
    // turn the flag on during the load.
    if (!m_bKeepGeometryCopies)
        ForEachGroup([](C2MeshGroup* g) { g->ReleaseGeometryCopies(); });
    if (m_pMeshGroup)
    {
        int32_t largest = 0;
        for (int32_t i = 0; i < m_pMeshGroup->GetMeshCount(); ++i)
        {
            const C2Mesh* mesh = m_pMeshGroup->GetMesh(i);
            if (!mesh)
                continue;
            // A mesh with 4 LODs has 3 as its highest level. Starting from 0 keeps the result from
            // going negative for a mesh without LODs.
            largest = std::max(largest, mesh->GetLODCount() - 1);
            for (int32_t j = 0; j < mesh->GetSubsetCount(); ++j)
                if (const C2MeshMaterial* material = mesh->GetMaterial(j))
                    m_nMaxMaterialIndex = std::max(m_nMaxMaterialIndex, material->GetVariantCount() - 1);
        }
        // The deepest level of any mesh, but no more than kDefaultMaxLODLevel.
        m_nMaxLODLevel = std::min(largest, kDefaultMaxLODLevel);
    }
    return true;
}

// The short form leaves out the instances, physics, effects, file value and flag, and the global
// draw flag. Its data cannot be read by Serialize, nor the other way round.
bool C2Model::SerializeMeshGroups(C2Archive& archive)
{
    using namespace ModelLevelVersion;
    const uint32_t version = archive.GetVersion();
    // One layout both ways, the writer's: nothing lies between the attached
    // groups and the model kind.
    if (archive.IsStoring())
    {
        StoreLevelHead(archive);
        StoreLevelAttached(archive);
        archive.WriteInt32(m_nModelKind);
        archive.WriteFloat(m_fLevelValue);
        if (version >= kNoBlobShadow)
            archive.WriteBool(m_bNoBlobShadow != 0);
        if (version >= kObjectName)
            archive.WriteString(m_sObjectName);
        if (version >= kProxyMeshGroup)
            StoreLevelProxy(archive);
        return true;
    }

    Release();
    // The lambda gives all failures one way out, so that raising the overrun flag and releasing
    // the model stand in one place below.
    bool ok = [&]() {
        if (!LoadLevelMainGroup(archive))
            return false;
        bool flag = false;
        archive.ReadVector3(m_vBoxCenter);
        archive.ReadVector3(m_vBoxSize);
        archive.ReadFloat(m_fBoxParam);
        archive.ReadBool(flag);
        // Unlike the level form, this one keeps the always-visible flag as stored.
        m_bAlwaysVisible = flag ? 1 : 0;
        archive.ReadBool(flag);
        m_bDistanceCullFlag = flag ? 1 : 0;
        if (!LoadLevelAttached(archive, version))
            return false;
        archive.ReadInt32(m_nModelKind);
        archive.ReadFloat(m_fLevelValue);
        if (version >= kNoBlobShadow)
        {
            archive.ReadBool(flag);
            m_bNoBlobShadow = flag ? 1 : 0;
        }
        if (version >= kObjectName)
            archive.SerializeString(m_sObjectName);
        if (version >= kProxyMeshGroup && !LoadLevelProxy(archive))
            return false;
        // Covers the reads above that were not tested one by one.
        return !archive.HasOverrun();
    }();
    if (ok)
        return true;
    archive.SetOverrun();
    Release();
    return false;
}

// Separates the instances with an id from those without. The answer is this model itself when no
// split is needed, null when no instance has an id or the copy fails, or else a new model that the
// caller owns. Compare the result with this model before deleting it.
C2Model* C2Model::ExtractGameInstances()
{
    C2ModelInstanceContainer& c = *m_pInstances;
    if (m_bNoBlobShadow)
    {
        // Models without blob shadow are not split. Their unnamed instances get numbers instead,
        // the first being 1 because 0 means no id; existing ids are left alone.
        for (int32_t i = 0; i < c.m_nCount; ++i)
            if (c.m_pIDs[i] == 0)
                c.m_pIDs[i] = ++g_nLevelExtractedIds;
        return this;
    }
    A2Array<int> named;
    A2Array<int> unnamed;
    // Each index goes into exactly one list: ids {7, 0, 9} give named {0, 2} and unnamed {1}.
    for (int32_t i = 0; i < c.m_nCount; ++i)
        (c.m_pIDs[i] != 0 ? named : unnamed).Add(i);
    if (named.IsEmpty())
        return nullptr;
    if (unnamed.IsEmpty())
        return this;
    auto* copy = new C2Model();
    {
        // The copy keeps the effects' editable data; the switch is put back afterwards.
        CLevelEditorDataScope scope;
        g_bEditorData = true;
        C2Archive archive;
        // The current version lets every version-gated field through, so the copy does not lose
        // those an older version leaves out.
        archive.SetVersion(C2Archive::CurrentVersion);
        archive.RewindForStore();
        Serialize(archive, false);
        archive.RewindForLoad();
        if (!copy->Serialize(archive, false))
        {
            // This model still has all its instances at this point, because the removal starts
            // only after the copy has loaded.
            delete copy;
            return nullptr;
        }
    }
    // The path is not part of the level form and has to be carried over by hand.
    copy->m_sPath = m_sPath;
    // Both lists were made before any removal and fit both models, which hold the same instances
    // in the same order. With named {0, 2} and unnamed {1}, this model keeps instance 1 and the
    // copy keeps 0 and 2.
    RemoveInstances(named);
    copy->RemoveInstances(unnamed);
    return copy;
}
