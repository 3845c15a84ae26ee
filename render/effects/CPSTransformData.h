#pragma once
// The transform record at the start of a particle system and of every
// emitter: the local and world matrices of this frame and the frame before,
// the frame time handed down, and the phase that picks one of three
// parameter sets.
#include "platform/D3DXMath.h"

#include <cstdint>

class CPSTransformData
{
public:
    static constexpr int32_t kPhaseCount = 3;

    CPSTransformData();
    virtual ~CPSTransformData() = default;
    CPSTransformData(const CPSTransformData&) = default;
    CPSTransformData& operator=(const CPSTransformData&) = default;

    // Copies local into previous local and world into previous world.
    virtual void SavePreviousTransforms();

    // Only phases 0 to 2 select anything; any other index is kept as 0.
    void SetPhase(int32_t index) { m_nPhase = index >= 0 && index < kPhaseCount ? index : 0; }
    int32_t GetPhase() const { return m_nPhase; }

    D3DXMATRIX m_mLocal;
    D3DXMATRIX m_mPrevLocal;
    D3DXMATRIX m_mWorld;
    D3DXMATRIX m_mPrevWorld;
    float m_fFrameTime = 0.0f;
    int32_t m_nSimulationSpace = 0;
    bool m_bKeepAlive = false;

protected:
    int32_t m_nPhase = 0;
};
