#include "render/deferred/CLightningMeshSet.h"

int32_t CLightningMeshSet::Add(const S2LightningBolt& bolt)
{
    const int32_t id = m_nNextId++;
    m_meshes.Set(id, bolt);
    return id;
}

const S2LightningBolt* CLightningMeshSet::Find(int32_t id) const
{
    auto it = m_meshes.begin();
    for (; it != m_meshes.end(); ++it)
        if (it->first == id)
            return &it->second;
    return nullptr;
}
