/*
 * Holds a fixed table of skeleton entries, each keeping its own counted reference on an animation
 * set. InitAuxMeshTable has to come first, since loading, releasing and finding do nothing without
 * a table. A pointer from FindAuxMesh is used outside the lock and is valid only until
 * DestroyAuxMeshTable frees the array.
 */
#include "render/models/AuxMeshTable.h"

#include "foundation/CCoreSemaphore.h"
#include "foundation/HashName.h"
#include "render/models/C2ModelFile.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2MeshGroup.h"

namespace
{
// Names and files are paired by index, so both arrays must keep the same order.
constexpr int32_t kEntryCount = 5;
const char16_t* const kAuxMeshNames[kEntryCount] = {u"Male", u"Female", u"Horse", u"MaleKA", u"HorseKA"};
const char16_t* const kAuxMeshFiles[kEntryCount] = {
    u"Models\\MainSkeleton\\Male.QZM", u"Models\\MainSkeleton\\Female.QZM", u"Models\\MainSkeleton\\Horse.QZM",
    u"Models\\MainSkeleton\\MaleKA.QZM", u"Models\\MainSkeleton\\HorseKA.QZM"};

S2AuxMeshEntry* g_pTable = nullptr;
CCoreSemaphore g_lock;
} // namespace

void S2AuxMeshEntry::Load(const C2String& path)
{
    // Loading over a held set would lose its reference without releasing it.
    if (pAnimationSet)
        return;
    C2MeshGroup* group = nullptr;
    C2ModelFile file(path, true);
    file.TakeMeshGroup(group);
    if (!group)
        return;
    pAnimationSet = group->GetAnimationSet();
    // The reference must be taken before the group is deleted, or the set could go with the group.
    if (pAnimationSet)
        pAnimationSet->AddRef();
    for (int i = 0; i < 3; ++i)
    {
        vBoxCenter[i] = file.m_vBoxCenter[i];
        vBoxSize[i] = file.m_vBoxSize[i];
    }
    delete group; // drops the group's reference; the entry's keeps the set
}

void S2AuxMeshEntry::Release()
{
    if (pAnimationSet)
        pAnimationSet->Release();
    // Clearing the pointer makes a second Release do nothing and lets Load fill the entry again.
    // The box keeps its old values.
    pAnimationSet = nullptr;
}

void InitAuxMeshTable()
{
    g_lock.Lock();
    if (!g_pTable)
    {
        g_pTable = new S2AuxMeshEntry[kEntryCount];
        for (int32_t i = 0; i < kEntryCount; ++i)
        {
            g_pTable[i].sName = kAuxMeshNames[i];
            g_pTable[i].nNameHash = HashName(kAuxMeshNames[i]);
        }
    }
    g_lock.Unlock();
}

void LoadAuxMeshes()
{
    g_lock.Lock();
    for (int32_t i = 0; g_pTable && i < kEntryCount; ++i)
        g_pTable[i].Load(C2String(kAuxMeshFiles[i]));
    g_lock.Unlock();
}

void DestroyAuxMeshes()
{
    g_lock.Lock();
    for (int32_t i = 0; g_pTable && i < kEntryCount; ++i)
        g_pTable[i].Release();
    g_lock.Unlock();
}

void DestroyAuxMeshTable()
{
    // This takes g_lock itself, so it runs before the lock below. It must precede delete[],
    // because an entry has no destructor that would release its set.
    DestroyAuxMeshes();
    g_lock.Lock();
    delete[] g_pTable;
    g_pTable = nullptr;
    g_lock.Unlock();
}

S2AuxMeshEntry* FindAuxMesh(const C2String& name)
{
    // A name without a buffer is hashed as an empty string.
    const uint32_t hash = HashName(name.GetBuffer() ? name.GetBuffer() : u"");
    S2AuxMeshEntry* found = nullptr;
    g_lock.Lock();
    for (int32_t i = 0; g_pTable && i < kEntryCount && !found; ++i)
        if (g_pTable[i].nNameHash == hash)
            found = &g_pTable[i];
    g_lock.Unlock();
    return found;
}
