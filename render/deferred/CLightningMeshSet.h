#pragma once
// The bolts the game shoots (command 60), each under its own id until it has
// finished, drawn with the lightning texture. Graphics thread only.
#include "foundation/A2Map.h"
#include "render/deferred/C2LightningMesh.h"

#include <cstdint>

class CGFXTexture2D;

class CLightningMeshSet
{
public:
    // Below this a time factor counts as a paused game: the bolts stay as they are.
    static constexpr float kSmallestNormal = 1.1754944e-38f;

    CLightningMeshSet() = default;
    CLightningMeshSet(const CLightningMeshSet&) = delete;
    CLightningMeshSet& operator=(const CLightningMeshSet&) = delete;
    ~CLightningMeshSet() { Clear(); }

    // A new bolt that never flashes twice; its id (the first after a clear is 1), 0 for a description
    // that builds no bolt.
    uint32_t Add(const SLightningBoltDesc& desc);
    void Update(float timeFactor);
    void Render();
    // Every bolt deleted; the ids start again.
    void Clear();
    // The texture "Textures\lightning.tga" below the base directory (none when it does not load).
    void LoadLightningTexture();

    int32_t GetCount() const { return m_meshes.GetCount(); }
    C2LightningMesh* Find(uint32_t id) const;
    CGFXTexture2D* GetTexture() const { return m_pTexture; }

private:
    uint32_t m_nNextId = 0;
    A2Map<uint32_t, C2LightningMesh*> m_meshes;
    CGFXTexture2D* m_pTexture = nullptr;
};
