#pragma once
// The transform record at the start of a particle system and of every emitter:
// local and world matrices with the previous frame's copies (the emitters blend
// between them to place particles born during the frame), the frame time handed
// down, and the phase that selects one of three parameter sets.
#include "platform/D3DXMath.h"

#include <cstdint>

class CPSTransformData
{
public:
    // Phases 0, 1 and 2 select an emitter's parameter set and loop range.
    static constexpr int32_t kPhaseCount = 3;

    CPSTransformData();
    virtual void SavePreviousTransforms();
    virtual ~CPSTransformData() = default;

    // A phase outside 0-2 selects nothing that exists: it is stored as 0.
    void SetPhase(int32_t index) { m_nPhase = index >= 0 && index < kPhaseCount ? index : 0; }
    int32_t GetPhase() const { return m_nPhase; }

    D3DXMATRIX m_mLocal;
    D3DXMATRIX m_mPrevLocal;
    D3DXMATRIX m_mWorld;
    D3DXMATRIX m_mPrevWorld;
    float m_fFrameTime = 0.0f;
    int32_t m_nSimulationSpace = 0;
    bool m_bKeepAlive = false;

private:
    int32_t m_nPhase = 0;
};
