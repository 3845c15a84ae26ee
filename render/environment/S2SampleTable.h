#pragma once
// Sample tables of float, vector, byte and colour entries that curves are
// baked into. A table always holds at least 2 samples, all 0 when made.
#include "platform/D3DXMath.h"

#include <cstdint>
#include <memory>

template <class T, bool HasRange> struct S2SampleTableOf
{
    std::unique_ptr<T[]> pSamples;
    uint32_t nCount = 0;
    float fRangeLength = 1.0f;
    float fRangeStart = 0.0f;

    explicit S2SampleTableOf(uint32_t count = 2) { Resize(count); }

    void Resize(uint32_t count)
    {
        nCount = count < 2 ? 2 : count;
        pSamples = std::make_unique<T[]>(nCount);
    }
};

using S2FloatTable = S2SampleTableOf<float, true>;
using S2Vector2Table = S2SampleTableOf<D3DXVECTOR2, true>;
using S2Vector3Table = S2SampleTableOf<D3DXVECTOR3, true>;
using S2Vector4Table = S2SampleTableOf<D3DXVECTOR4, true>;
using S2ByteTable = S2SampleTableOf<uint8_t, false>;
using S2ColorTable = S2SampleTableOf<uint32_t, false>;

// The cinematic camera's path: eye and target positions, field of view and roll over time.
struct S2CinematicCameraData
{
    S2Vector3Table eye;
    S2Vector3Table target;
    S2FloatTable fieldOfView;
    S2FloatTable roll;
};
