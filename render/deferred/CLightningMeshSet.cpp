/*
 * Owns the lightning bolts from Add until they finish or the set is cleared. Update advances each
 * bolt and deletes it in the same pass once it reports that it is finished; Render draws the rest
 * with the one shared texture, which is null until loaded.
 */
#include "render/deferred/CLightningMeshSet.h"

#include "foundation/BaseDirectory.h"
#include "render/device/resources/C2TextureLoader.h"

uint32_t CLightningMeshSet::Add(const SLightningBoltDesc& desc)
{
    auto* mesh = new C2LightningMesh();
    mesh->CreateBuffers();
    if (!mesh->Build(desc, true))
    {
        delete mesh;
        return 0;
    }
    // Taken only after a successful build, so a failed one uses up no id.
    const uint32_t id = ++m_nNextId;
    m_meshes.Set(id, mesh);
    return id;
}

void CLightningMeshSet::Update(float timeFactor)
{
    // A paused game freezes the bolts.
    if (!(timeFactor >= kSmallestNormal))
        return;
    for (auto it = m_meshes.begin(); it != m_meshes.end();)
    {
        C2LightningMesh* mesh = it->second;
        mesh->Update();
        if (mesh->IsFinished())
        {
            delete mesh;
            it = m_meshes.Erase(it);
        }
        else
            ++it;
    }
}

void CLightningMeshSet::Render()
{
    for (auto& [id, mesh] : m_meshes)
        mesh->Render(m_pTexture);
}

void CLightningMeshSet::Clear()
{
    m_nNextId = 0;
    m_meshes.DeleteAll();
    m_meshes.Clear();
}

C2LightningMesh* CLightningMeshSet::Find(uint32_t id) const
{
    return m_meshes.FindValue(id);
}

void CLightningMeshSet::LoadLightningTexture()
{
    m_pTexture = nullptr;
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        if (loader->LoadTexture2D(GetBaseDirectory() + u"Textures\\lightning.tga", &m_pTexture, true) < 0)
            m_pTexture = nullptr;
}
