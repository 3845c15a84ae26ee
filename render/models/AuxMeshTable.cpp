#include "render/models/AuxMeshTable.h"

#include "foundation/CCoreSemaphore.h"
#include "foundation/HashName.h"
#include "render/models/C2Model.h"

namespace
{
constexpr int32_t kEntryCount = 5;
const char16_t* const kAuxMeshNames[kEntryCount] = {u"Male", u"Female", u"Horse", u"MaleKA", u"HorseKA"};

S2AuxMeshEntry* g_pTable = nullptr;
CCoreSemaphore g_lock;
} // namespace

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
    {
        delete g_pTable[i].pModel;
        g_pTable[i].pModel = nullptr;
        auto* model = new C2Model();
        if (model->Load(C2String(u"Models\\MainSkeleton\\") + g_pTable[i].sName + u".QZM") < 0)
            delete model;
        else
            g_pTable[i].pModel = model;
    }
    g_lock.Unlock();
}

void DestroyAuxMeshes()
{
    g_lock.Lock();
    for (int32_t i = 0; g_pTable && i < kEntryCount; ++i)
    {
        delete g_pTable[i].pModel;
        g_pTable[i].pModel = nullptr;
    }
    g_lock.Unlock();
}

void DestroyAuxMeshTable()
{
    DestroyAuxMeshes();
    g_lock.Lock();
    delete[] g_pTable;
    g_pTable = nullptr;
    g_lock.Unlock();
}

S2AuxMeshEntry* FindAuxMesh(const C2String& name)
{
    const uint32_t hash = HashName(name.GetBuffer());
    S2AuxMeshEntry* found = nullptr;
    g_lock.Lock();
    for (int32_t i = 0; g_pTable && i < kEntryCount && !found; ++i)
        if (g_pTable[i].nNameHash == hash)
            found = &g_pTable[i];
    g_lock.Unlock();
    return found;
}
