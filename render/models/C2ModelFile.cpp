/*
 * Reads and writes a model as one archive with a fixed record order: form text, main mesh group,
 * attached groups by bone, box and settings, effects, physics. A load runs from the constructor
 * through Open, Serialize and Load; the Take methods then move the results out, and the destructor
 * deletes the groups and physics object that stay. For a store the object is filled first and goes
 * out through Write, at the latest in the destructor. The archive's direction picks the road. The
 * engine form differs from the product form in its form text and in placing physics before the
 * box.
 */
#include "render/models/C2ModelFile.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "physics/C2PhysicsObjectBase.h"
#include "platform/FileSystem.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CPSNode.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/draw/C2BillboardRenderer.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/MeshRecordError.h"

namespace
{
// Least bytes of the records a count announces, to refuse counts the file cannot hold.
constexpr uint64_t kLeastAttachedEntryBytes = 8; // bone index, group count
constexpr uint64_t kLeastMeshGroupBytes = 9;     // material count, mesh count, set flag
// Example for the count checks: with 80 bytes left, 11 entries of at least 8 bytes would need 88,
// so that count is refused before the loop allocates anything.
constexpr uint64_t kLeastEffectEntryBytes = 8;   // key, effect count
constexpr uint64_t kLeastEffectBytes = CEffect::kLeastNodeBytes;

D3DXMATRIX IdentityMatrix()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// A relative name made absolute against this thread's working directory, so that
// the file's folder and the names derived from it stay right while the folder
// is the working directory.
C2String AbsoluteModelName(const C2String& name)
{
    const char16_t* text = name.GetBuffer() ? name.GetBuffer() : u"";
    // A colon anywhere in the name also counts as absolute, so a name with a drive letter is never
    // prefixed.
    if (platform::IsRootedPath(text) || name.Find(u':') >= 0)
        return name;
    // With the working directory "D:/game", the name "npc/a" becomes "D:/game/npc/a".
    C2String absolute(platform::GetWorkingDirectory().c_str());
    absolute.AppendChar(u'/');
    return absolute + name;
}
} // namespace

C2ModelFile::C2ModelFile(const C2String& fileName, bool load) : C2ModelFile(fileName, load, EForm::Product) {}

// The outcome of Open is not reported here; a failed load shows as an object without a main mesh
// group.
C2ModelFile::C2ModelFile(const C2String& fileName, bool load, EForm form)
    : m_pArchive(new C2Archive()), m_sFileName(fileName), m_eForm(form)
{
    if (load)
        Open();
}

// When storing, the mesh groups and the physics object are not deleted here; they stay with
// whoever handed them over. Only a loading object frees what was not taken.
C2ModelFile::~C2ModelFile()
{
    if (m_pArchive->IsStoring())
        Write();
    else
        DiscardLoaded();
    delete m_pArchive;
}

void C2ModelFile::Open()
{
    const C2String name = AbsoluteModelName(m_sFileName);
    // Streamed: the file is read piece by piece, not copied into memory first.
    m_pArchive->OpenWriteStream(name, true, false);
    if (!m_pArchive->OpenRead(name, true))
    {
        // Loading direction all the same: an empty object, nothing written at the end.
        m_pArchive->RewindForLoad();
        return;
    }
    C2String file;
    SplitPath(name, m_sFolder, file);
    // Texture names of the materials resolve beside the model file, on this thread only.
    CScopedThreadDirectory folder(m_sFolder);
    // The result can be dropped because a failed load has already emptied the object. The folder
    // guard lives until the end of this function and so covers the whole read.
    Serialize();
}

bool C2ModelFile::Serialize()
{
    if (m_pArchive->IsStoring())
    {
        Store();
        return true;
    }
    if (Load())
        return true;
    // A model that does not load leaves nothing behind: no groups, no physics, no registered effects.
    if (CEffectManager* manager = CEffectManager::PeekInstance())
        for (const auto& entry : m_EffectHandles)
            for (uint32_t handle : entry.second)
                manager->RemoveEffect(static_cast<uint16_t>(handle >> 16));
    // DiscardLoaded does not touch effects, since they belong to the effect manager; that is why
    // they are removed here, before their handles are forgotten.
    m_EffectHandles.Clear();
    DiscardLoaded();
    return false;
}

// Pointers are nulled after each delete, so the second call, from the destructor after a failed
// load, finds nothing to free. Effects registered by a successful load outlive this object.
void C2ModelFile::DiscardLoaded()
{
    delete m_pMeshGroup;
    m_pMeshGroup = nullptr;
    for (auto& entry : m_AttachedMeshGroups)
        entry.second.DeleteAll();
    m_AttachedMeshGroups.Clear();
    delete m_pPhysicsObject;
    m_pPhysicsObject = nullptr;
}

// Overwrites out without deleting it, so out must not own a group on entry. On failure it is null
// again, which keeps DiscardLoaded from deleting the same group twice.
bool C2ModelFile::LoadMeshGroup(C2MeshGroup*& out)
{
    out = new C2MeshGroup(nullptr);
    out->Serialize(*m_pArchive);
    if (!m_pArchive->HasOverrun())
        return true;
    delete out;
    out = nullptr;
    return false;
}

// The reads must follow the order of Store exactly, as no record carries a tag or length to
// resynchronise on. On false, members may be half filled; Serialize cleans them up.
bool C2ModelFile::Load()
{
    using namespace ModelFileVersion;
    C2Archive& archive = *m_pArchive;
    const uint32_t v = archive.GetVersion();
    ClearMeshRecordError();

    C2String form;
    archive.SerializeString(form);
    const bool engine = m_eForm == EForm::Engine;
    // The project text is accepted in the engine form only; a product load refuses it like any
    // other foreign text.
    const bool project = engine && form.Equals(kEngineProjectText);
    if (archive.HasOverrun() ||
        !(engine ? (project || form.Equals(kEngineFormText)) : form.Equals(kProductFormText)))
    {
        FailMeshRecord(archive, "model file", "form text");
        return false;
    }
    // A project file carries its effects' editable data; the switch is off again after the read.
    struct ProjectSwitch
    {
        // A scope object, because the function has many early returns and the global switch must
        // drop on each of them.
        bool on;
        explicit ProjectSwitch(bool project) : on(project)
        {
            if (on)
                g_bEditorData = true;
        }
        ~ProjectSwitch()
        {
            if (on)
                g_bEditorData = false;
        }
    } projectSwitch(project);

    if (!LoadMeshGroup(m_pMeshGroup))
        return false;
    // May be null; it is handed to the attached groups below, which are stored without a set of
    // their own.
    C2AnimationSet* mainSet = m_pMeshGroup->GetAnimationSet();

    int32_t entryCount = 0;
    archive.ReadInt32(entryCount);
    if (archive.HasOverrun() || !archive.CanRead(entryCount, kLeastAttachedEntryBytes))
        return FailMeshRecord(archive, "model file", "attached entry count");
    for (int32_t e = 0; e < entryCount; ++e)
    {
        int32_t boneIndex = 0, groupCount = 0;
        archive.ReadInt32(boneIndex);
        archive.ReadInt32(groupCount);
        if (archive.HasOverrun() || !archive.CanRead(groupCount, kLeastMeshGroupBytes))
            return FailMeshRecord(archive, "model file", "attached group count");
        for (int32_t g = 0; g < groupCount; ++g)
        {
            C2MeshGroup* group = nullptr;
            if (!LoadMeshGroup(group))
                return false;
            group->SetAnimationSet(mainSet);
            // The group enters the map only once it is whole, and from then on DiscardLoaded frees
            // it. A bone index that occurs twice in the file gathers its groups under one entry.
            m_AttachedMeshGroups.GetOrAdd(boneIndex).Add(group);
        }
    }

    if (engine && v >= kEnginePhysics && !LoadPhysics())
        return false;

    archive.ReadVector3(m_vBoxCenter);
    archive.ReadVector3(m_vBoxSize);
    archive.ReadFloat(m_fBoxParam);
    archive.ReadInt8(m_bDistanceCullFlag);
    archive.ReadInt8(m_bAlwaysVisible);
    // Older versions lack these fields, and the members then keep the values they had before the
    // load.
    if (v >= kModelKind)
        archive.ReadInt32(m_nModelKind);
    if (v >= kFileValueAndFlag)
    {
        archive.ReadFloat(m_fFileValue);
        archive.ReadInt8(m_bFileFlag);
    }
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "model file", "box and settings");
    if (v >= kEffects && !LoadEffects())
        return false;
    // If this fails, the effects are already registered; Serialize finds them through
    // m_EffectHandles and removes them.
    if (!engine && v >= kPhysics && !LoadPhysics())
        return false;
    return true;
}

bool C2ModelFile::LoadPhysics()
{
    C2Archive& archive = *m_pArchive;
    bool hasPhysics = false;
    archive.ReadBool(hasPhysics);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "model file", "physics flag");
    if (!hasPhysics)
        return true;
    auto* object = new C2PhysicsObjectBase();
    const bool accepted = object->Serialize(archive);
    // The overrun is tested before the answer: after an overrun the read position means nothing,
    // while an object refused after a complete read leaves the archive at the next record, so the
    // load can go on.
    if (archive.HasOverrun())
    {
        delete object;
        return FailMeshRecord(archive, "model file", "physics object");
    }
    // An object read whole but refused, or one without actors, means no physics.
    if (!accepted || object->GetActorCount() == 0)
    {
        delete object;
        object = nullptr;
    }
    delete m_pPhysicsObject;
    m_pPhysicsObject = object;
    return true;
}

bool C2ModelFile::LoadEffects()
{
    C2Archive& archive = *m_pArchive;
    int32_t entryCount = 0;
    archive.ReadInt32(entryCount);
    if (archive.HasOverrun() || !archive.CanRead(entryCount, kLeastEffectEntryBytes))
        return FailMeshRecord(archive, "model file", "effect entry count");
    CEffectManager* manager = CEffectManager::GetInstance();
    bool ok = true;
    // Handles gather in a local map and reach the member only on success. A failure therefore
    // removes its effects here, and Serialize does not meet them again.
    A2Map<int, A2Array<uint32_t>> handles;
    for (int32_t e = 0; ok && e < entryCount; ++e)
    {
        int32_t key = 0, effectCount = 0;
        archive.ReadInt32(key);
        archive.ReadInt32(effectCount);
        if (archive.HasOverrun() || !archive.CanRead(effectCount, kLeastEffectBytes))
        {
            ok = FailMeshRecord(archive, "model file", "effect count");
            break;
        }
        A2Array<uint32_t>& entry = handles.GetOrAdd(key);
        for (int32_t i = 0; i < effectCount; ++i)
        {
            auto* effect = new CEffect();
            if (!effect->Serialize(archive) || archive.HasOverrun())
            {
                delete effect;
                ok = FailMeshRecord(archive, "model file", "effect");
                break;
            }
            const uint16_t id = manager->AddEffect(effect, CEffect::kOwnerModel);
            // Id 0 means the manager gave no id, so it can't form a handle.
            if (id == 0)
            {
                ok = FailMeshRecord(archive, "model file", "effect id");
                break;
            }
            manager->RemoveAllInstances(id);
            // The handle's particle system is stored with the effect when the model is
            // written: one read back is the handle's again, so that a model stored and
            // read any number of times keeps one system and the same bytes.
            const uint16_t system = effect->GetParticleSystemCount() > 0
                                        ? effect->GetFirstParticleSystemId()
                                        : effect->AddParticleSystem(IdentityMatrix(), nullptr, true);
            effect->CreateRuntimeObjects();
            // The effect id sits in the high 16 bits and the particle system in the low 16: effect
            // 5 with system 2 gives 0x00050002, and shifting right by 16 gives 5 back.
            entry.Add((static_cast<uint32_t>(id) << 16) | system);
        }
    }
    if (!ok)
    {
        // The model does not load; the effects of its earlier records must not stay behind unowned.
        for (const auto& entry : handles)
            for (uint32_t handle : entry.second)
                manager->RemoveEffect(static_cast<uint16_t>(handle >> 16));
        return false;
    }
    m_EffectHandles = handles;
    return true;
}

// Needs a main mesh group, which Write checks beforehand. The fields that Load reads by version
// are written unconditionally, so a change of order or type here needs the same change in Load.
void C2ModelFile::Store()
{
    using namespace ModelFileVersion;
    C2Archive& archive = *m_pArchive;
    const bool engine = m_eForm == EForm::Engine;
    C2String form(engine ? (g_bEditorData ? kEngineProjectText : kEngineFormText) : kProductFormText);
    archive.WriteString(form);
    m_pMeshGroup->Serialize(archive);
    archive.WriteInt32(m_AttachedMeshGroups.GetCount());
    for (auto& entry : m_AttachedMeshGroups)
    {
        archive.WriteInt32(entry.first);
        archive.WriteInt32(entry.second.GetCount());
        for (C2MeshGroup* group : entry.second)
        {
            // Attached groups share the main group's set; they are stored without it.
            C2AnimationSet* set = group->GetAnimationSet();
            // The extra reference keeps the set alive while the group lets go of it; otherwise the
            // group's reference could be the last one and the pointer put back below would dangle.
            if (set)
                set->AddRef();
            group->SetAnimationSet(nullptr);
            group->Serialize(archive);
            group->SetAnimationSet(set);
            if (set)
                set->Release();
        }
    }
    if (engine)
        StorePhysics();
    archive.WriteVector3(m_vBoxCenter);
    archive.WriteVector3(m_vBoxSize);
    archive.WriteFloat(m_fBoxParam);
    archive.WriteInt8(m_bDistanceCullFlag);
    archive.WriteInt8(m_bAlwaysVisible);
    archive.WriteInt32(m_nModelKind);
    archive.WriteFloat(m_fFileValue);
    archive.WriteInt8(m_bFileFlag);
    StoreEffects();
    if (!engine)
        StorePhysics();
}

void C2ModelFile::StorePhysics()
{
    m_pArchive->WriteBool(m_pPhysicsObject != nullptr);
    if (m_pPhysicsObject)
        m_pPhysicsObject->Serialize(*m_pArchive);
}

void C2ModelFile::StoreEffects()
{
    C2Archive& archive = *m_pArchive;
    CEffectManager* manager = CEffectManager::GetInstance();
    archive.WriteInt32(m_EffectHandles.GetCount());
    for (const auto& entry : m_EffectHandles)
    {
        // Handles whose effect is gone are skipped; the count is of the effects stored.
        A2Array<CEffect*> effects;
        // The count precedes the effects in the file, so the living ones are collected first:
        // three handles with one effect gone store a count of 2.
        for (uint32_t handle : entry.second)
            if (CEffect* effect = manager->FindEffect(static_cast<uint16_t>(handle >> 16)))
                effects.Add(effect);
        archive.WriteInt32(entry.first);
        archive.WriteInt32(effects.GetCount());
        for (CEffect* effect : effects)
            effect->Serialize(archive);
    }
}

bool C2ModelFile::Write()
{
    if (m_bWritten || !m_pArchive->IsStoring())
        return false;
    // Set before the attempt, so a failed write counts too: the destructor does not try again
    // after an explicit call.
    m_bWritten = true;
    if (!m_pMeshGroup)
    {
        FailMeshRecord(*m_pArchive, "model file", "nothing written: no main mesh group");
        return false;
    }
    m_pArchive->RewindForStore();
    // The name tells the animation set which configuration text goes beside the file.
    m_pArchive->SetFileName(m_sFileName);
    Serialize();
    // Through a temporary file and a rename: a failed write leaves the old file whole.
    if (!m_pArchive->SaveToFile(m_sFileName, false, true))
    {
        FailMeshRecord(*m_pArchive, "model file", "write failed");
        return false;
    }
    return true;
}

void C2ModelFile::TakeMeshGroup(C2MeshGroup*& out)
{
    out = m_pMeshGroup;
    m_pMeshGroup = nullptr;
}

// Hands out one group per call and drops a bone's entry with its last group: bone 2 holding A and
// B gives A, then B. A null out marks the end; the caller owns each group received.
void C2ModelFile::TakeAttachedMeshGroup(int& boneIndex, C2MeshGroup*& out)
{
    boneIndex = -1;
    out = nullptr;
    for (auto it = m_AttachedMeshGroups.begin(); it != m_AttachedMeshGroups.end();)
    {
        if (it->second.IsEmpty())
        {
            it = m_AttachedMeshGroups.Erase(it);
            continue;
        }
        boneIndex = it->first;
        out = it->second[0];
        it->second.RemoveAt(0);
        if (it->second.IsEmpty())
            m_AttachedMeshGroups.Erase(it);
        return;
    }
}

void C2ModelFile::TakePhysicsObject(C2PhysicsObjectBase*& out)
{
    out = m_pPhysicsObject;
    m_pPhysicsObject = nullptr;
}

// The group must not be null, because Store calls into each one without a check.
void C2ModelFile::AddAttachedMeshGroup(int boneIndex, C2MeshGroup* group)
{
    m_AttachedMeshGroups.GetOrAdd(boneIndex).Add(group);
}

void C2ModelFile::SetPhysicsObject(C2PhysicsObjectBase* object)
{
    // Setting the object already held must not delete it, or the member would point at freed
    // memory.
    if (m_pPhysicsObject != object)
        delete m_pPhysicsObject;
    m_pPhysicsObject = object;
}

void C2ModelFile::SetBoxCenter(const float* center)
{
    for (int i = 0; i < 3; ++i)
        m_vBoxCenter[i] = center[i];
}

void C2ModelFile::SetBoxSize(const float* size)
{
    for (int i = 0; i < 3; ++i)
        m_vBoxSize[i] = size[i];
}

// The form travels as an argument because the base constructor may already load, before this
// class's own members exist.
C2EngineModelFile::C2EngineModelFile(const C2String& fileName, bool load)
    : C2ModelFile(fileName, load, EForm::Engine)
{
}

// Runs before the base destructor, which may still write the file; the renderer takes no part in
// that write.
C2EngineModelFile::~C2EngineModelFile()
{
    delete m_pBillboardRenderer;
}

void C2EngineModelFile::SetBillboardRenderer(C2BillboardRenderer* renderer)
{
    if (m_pBillboardRenderer != renderer)
        delete m_pBillboardRenderer;
    m_pBillboardRenderer = renderer;
}

// Ownership passes to the caller, and the null left behind keeps the destructor from deleting the
// renderer.
C2BillboardRenderer* C2EngineModelFile::TakeBillboardRenderer()
{
    C2BillboardRenderer* renderer = m_pBillboardRenderer;
    m_pBillboardRenderer = nullptr;
    return renderer;
}
