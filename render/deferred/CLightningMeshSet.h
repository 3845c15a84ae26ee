#pragma once
// Lightning bolts of shot skills, each made into a mesh under its own id.
#include "foundation/A2Map.h"

#include <cstddef>
#include <cstdint>

// A bolt as the game asks for it: fourteen 32-bit values and two flags.
struct S2LightningBolt
{
    float start[3] = {};
    float end[3] = {};
    float colour[4] = {}; // r, g, b, a
    float valueA = 0.0f;
    int32_t segments = 0;
    float valueB = 0.0f;
    float valueC = 0.0f;
    bool flag1 = false;
    bool flag2 = false;
};
static_assert(offsetof(S2LightningBolt, valueA) == 40 && offsetof(S2LightningBolt, flag1) == 56,
              "fourteen values, then the flags");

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
