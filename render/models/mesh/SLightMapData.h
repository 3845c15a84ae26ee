#pragma once
// The lightmaps of a static mesh placed many times in a level: the names of
// its two lightmap textures and, per placed instance, the lightmap transform
// (x, y scale and z, w offset of the lightmap coordinates) and two colours.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

struct SLightMapData
{
    static constexpr uint32_t kVersionASXName = 533;

    struct SInstanceData
    {
        D3DXVECTOR4 m_vTransform{1.0f, 1.0f, 0.0f, 0.0f};
        D3DXVECTOR4 m_vAdd{0.0f, 0.0f, 0.0f, 0.0f};
        D3DXVECTOR4 m_vMul{0.0f, 0.0f, 0.0f, 0.0f};
    };
    static_assert(sizeof(SInstanceData) == 48);

    // False for a cut record or an impossible instance count (the data is then empty).
    bool Serialize(C2Archive& archive);
    void Clear();

    C2String m_sRGBName;
    C2String m_sASXName;
    A2Array<SInstanceData> m_aInstances;
};
