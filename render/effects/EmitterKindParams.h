#pragma once
// The parameter walk of the emitter kinds that keep their particles in an
// SEmitterParticleList: each particle is copied into a parameter scratch
// record (the fields its record has; the rest stay at their defaults), the
// parameters of the current set whose kinds the emitter applies run over the
// scratch, and the fields the record has are copied back.
#include "render/effects/CEmitterBase.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/EmitterKindShared.h"
#include "render/effects/SEmitterParticleList.h"

#include <cstdint>
#include <vector>

namespace EmitterKind
{

template <class P> void LoadParamParticle(const P& p, SParamParticle& s)
{
    s = SParamParticle();
    s.vPosition = p.vPosition;
    s.vVelocity = p.vVelocity;
    if constexpr (requires { p.vSize; })
        s.vSize = p.vSize;
    if constexpr (requires { p.vColor; })
        s.vColor = p.vColor;
    if constexpr (requires { p.vRotation; })
        s.vRotation = p.vRotation;
    if constexpr (requires { p.fTextureFrame; })
        s.fTextureFrame = p.fTextureFrame;
    if constexpr (requires { p.fSoftness; })
        s.fSoftness = p.fSoftness;
    if constexpr (requires { p.vTextureOffset; })
        s.vTextureOffset = p.vTextureOffset;
    if constexpr (requires { p.vBirthPosition; })
        s.vSpawnPosition = p.vBirthPosition;
    s.vInheritedVelocity = p.vInheritedVelocity;
    s.pBirth = &p.mBirth;
    s.fRelativeAge = p.fRelativeAge;
    s.fPrevRelativeAge = p.fPrevRelativeAge;
    s.nWorkingCursor = p.nWorkingCursor;
}

template <class P> void StoreParamParticle(const SParamParticle& s, P& p)
{
    p.vPosition = s.vPosition;
    p.vVelocity = s.vVelocity;
    if constexpr (requires { p.vSize; })
        p.vSize = s.vSize;
    if constexpr (requires { p.vColor; })
        p.vColor = s.vColor;
    if constexpr (requires { p.vRotation; })
        p.vRotation = s.vRotation;
    if constexpr (requires { p.fTextureFrame; })
        p.fTextureFrame = s.fTextureFrame;
    if constexpr (requires { p.fSoftness; })
        p.fSoftness = s.fSoftness;
    if constexpr (requires { p.vTextureOffset; })
        p.vTextureOffset = s.vTextureOffset;
    p.nWorkingCursor = s.nWorkingCursor;
}

// Size read as a pair (the light's range and fall-off, the sound's far and
// near distance): x and y with their jitter, in that order from the working
// cursor; in simulation space 1 x turns with the birth frame.
inline void SampleSizePair(const CParamSize& size, SParamParticle& s, bool worldSpace, const D3DXMATRIX& birth,
                           float& x, float& y)
{
    const D3DXVECTOR3 value = SampleParamTable(size.m_Size, s.fRelativeAge);
    const D3DXVECTOR3 spread = SampleParamTable(size.m_Jitter, s.fRelativeAge);
    x = value.x + spread.x * (TakeParamFraction(s.nWorkingCursor) - 0.5f);
    y = value.y + spread.y * (TakeParamFraction(s.nWorkingCursor) - 0.5f);
    if (worldSpace)
        x = TurnedHeight(x, birth);
}

// Runs applyParam(param, kind) once for every parameter of the emitter's
// current set whose kind is a bit of `kinds`, between the copy into `scratch`
// and the copy back. Nothing happens without a set or without particles.
template <class P, class ApplyParam>
void WalkParams(const CEmitterBase& emitter, SEmitterParticleList<P>& particles, std::vector<SParamParticle>& scratch,
                uint32_t kinds, ApplyParam&& applyParam)
{
    const CParams* params = emitter.FindCurrentParams();
    const uint32_t count = particles.GetCount();
    if (!params || count == 0)
        return;
    scratch.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        LoadParamParticle(*particles[i], scratch[i]);
    for (const CParamBase* param : params->GetParams())
    {
        const int32_t kind = param ? param->GetKind() : 0;
        if (kind <= 0 || kind >= PARAM_KIND_COUNT || (kinds >> kind & 1u) == 0)
            continue;
        applyParam(*param, kind);
    }
    for (uint32_t i = 0; i < count; ++i)
        StoreParamParticle(scratch[i], *particles[i]);
}

// The same with applyOne(param, kind, particle, scratch record) for every particle.
template <class P, class ApplyOne>
void WalkParamsPerParticle(const CEmitterBase& emitter, SEmitterParticleList<P>& particles,
                           std::vector<SParamParticle>& scratch, uint32_t kinds, ApplyOne&& applyOne)
{
    WalkParams(emitter, particles, scratch, kinds, [&](const CParamBase& param, int32_t kind) {
        const uint32_t count = particles.GetCount();
        for (uint32_t i = 0; i < count; ++i)
            applyOne(param, kind, *particles[i], scratch[i]);
    });
}

} // namespace EmitterKind
