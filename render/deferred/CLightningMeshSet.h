#pragma once
// Lightning bolts of shot skills, each made into a mesh under its own id.
#include "foundation/A2Map.h"

#include <cstdint>

// Fourteen 32-bit values and two bytes, copied as they come.
struct S2LightningBolt
{
    uint32_t anValues[14] = {};
    uint8_t anFlags[2] = {};
};

class CLightningMeshSet
{
public:
    // Returns the new mesh's id.
    int32_t Add(const S2LightningBolt& bolt);
    int32_t GetCount() const { return m_meshes.GetCount(); }
    const S2LightningBolt* Find(int32_t id) const;
    // The bolts' meshes and their drawing come with the deferred renderer.
    void Update(float) {}
    void Render() {}
    void Clear() { m_meshes.Clear(); }

private:
    A2Map<int32_t, S2LightningBolt> m_meshes;
    int32_t m_nNextId = 1;
};
