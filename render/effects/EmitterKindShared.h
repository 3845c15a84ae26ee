#pragma once
// Small pieces the emitter kinds share: the limits on counts from effect
// files, the ageing steps, the tint and size multipliers, the transforms and
// the debug crosses.
#include "platform/D3DXMath.h"
#include "render/effects/SEmitterParticleList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

class C2PrimitiveRenderData;
class CDevice;
class CEmitterBase;
class CPSBillboard;
struct SPSInstance;

// The relative-age step the kinds with loop ranges share, after the age
// grew: the relative age moves towards the loop end by the age step over the
// lifetime (away from it once past it) and jumps to the loop start when the
// step crosses the end.
template <class Particle> void AgeLoopingParticle(Particle& p, float loopStart, float loopEnd)
{
    p.fPrevRelativeAge = p.fRelativeAge;
    const float d = (p.fAge - p.fPrevAge) / p.fLifetime;
    const bool below = p.fRelativeAge <= loopEnd;
    p.fRelativeAge = below ? p.fRelativeAge + d : p.fRelativeAge - d;
    if (below != (p.fRelativeAge <= loopEnd))
        p.fRelativeAge = loopStart;
}

namespace EmitterKind
{

// Effect files are untrusted: no kind keeps more live particles than this,
// whatever its maximum or rate says.
inline constexpr int32_t kMaxLiveParticles = 65536;

// The keep-alive wrap of an age past its lifetime; a lifetime not above 0
// gives 0 (fmod by 0 is NaN).
inline float WrapAge(float age, float lifetime)
{
    if (!(lifetime > 0.0f))
        return 0.0f;
    const float wrapped = std::fmod(age, lifetime);
    return std::isfinite(wrapped) ? wrapped : 0.0f;
}

// Ageing of a kind with loop ranges: a particle past its lifetime dies
// (onDeath sees it first) unless kept alive; the others take the loop step.
// A removal moves the last particle into the slot, which is visited next.
template <class P, class OnDeath>
void AgeLooping(SEmitterParticleList<P>& particles, float dt, bool keepAlive, float loopStart, float loopEnd,
                OnDeath&& onDeath)
{
    for (uint32_t i = 0; i < particles.GetCount();)
    {
        P& p = *particles[i];
        p.fPrevAge = p.fAge;
        p.fAge += dt;
        if (p.fAge > p.fLifetime && !keepAlive)
        {
            onDeath(p);
            particles.RemoveAt(i);
            continue;
        }
        AgeLoopingParticle(p, loopStart, loopEnd);
        ++i;
    }
}

// Ageing of a kind without loop ranges: the relative age is age over
// lifetime; past its lifetime a particle dies unless kept alive, when its age
// wraps (the relative age keeps the unwrapped value of this frame).
template <class P> void AgeWrapping(SEmitterParticleList<P>& particles, float dt, bool keepAlive)
{
    for (uint32_t i = 0; i < particles.GetCount();)
    {
        P& p = *particles[i];
        p.fPrevAge = p.fAge;
        p.fAge += dt;
        p.fPrevRelativeAge = p.fRelativeAge;
        p.fRelativeAge = p.fAge / p.fLifetime;
        if (p.fAge > p.fLifetime)
        {
            if (!keepAlive)
            {
                particles.RemoveAt(i);
                continue;
            }
            p.fAge = WrapAge(p.fAge, p.fLifetime);
        }
        ++i;
    }
}

// Before the parameters run: the previous place is this frame's start, and
// each particle's random draws restart from its birth cursor (the ribbon's
// cross section is saved with its place).
template <class P> void RestartParamFrame(SEmitterParticleList<P>& particles)
{
    for (P* p : particles)
    {
        p->vPrevPosition = p->vPosition;
        if constexpr (requires { p->vPrevCrossSection; })
            p->vPrevCrossSection = p->vCrossSection;
        p->nWorkingCursor = p->nBirthCursor;
    }
}

// The emitter's tint and size multiplier applied to a particle's colour or
// size, component by component.
inline D3DXVECTOR4 Modulate(const D3DXVECTOR4& a, const D3DXVECTOR4& b)
{
    return D3DXVECTOR4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}

inline D3DXVECTOR3 Modulate(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return D3DXVECTOR3(a.x * b.x, a.y * b.y, a.z * b.z);
}

inline bool IsFinite(const D3DXVECTOR3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const D3DXVECTOR4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

inline D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

inline D3DXVECTOR3 TransformNormal(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

// The z of (0, 0, length) turned by T: the half size of a debug cross.
inline float TurnedHeight(float length, const D3DXMATRIX& t)
{
    return TransformNormal(D3DXVECTOR3(0.0f, 0.0f, length), t).z;
}

// The blend and depth of a ribbon or bolt draw from its billboard: source
// alpha over for blend kind 0, added for every other kind (the multiply kind
// as well); culling off, solid fill, the billboard's depth test, no depth
// writes.
void SetParticleDrawStates(CDevice& device, const CPSBillboard& billboard);

// The current camera's view direction; y without a render core.
D3DXVECTOR3 CameraViewDirection();

// The line list of `count` debug crosses: three axis lines through each
// centre, reaching its half size to both sides. Null for no centres; the
// caller queues it.
C2PrimitiveRenderData* NewCrossList(uint32_t count, uint32_t colour, D3DXVECTOR3*& points);
inline void WriteCross(D3DXVECTOR3* out, const D3DXVECTOR3& centre, float half)
{
    const D3DXVECTOR3 axes[3] = {{half, 0.0f, 0.0f}, {0.0f, half, 0.0f}, {0.0f, 0.0f, half}};
    for (int32_t a = 0; a < 3; ++a)
    {
        out[2 * a] = centre - axes[a];
        out[2 * a + 1] = centre + axes[a];
    }
}

// One cross per particle i, written straight into the list: pointAndSize(i,
// point, size) gives its local point and size, T places the point and turns
// the size (TurnedHeight).
template <class PointAndSize>
C2PrimitiveRenderData* MakeCrosses(uint32_t count, const D3DXMATRIX& t, uint32_t colour, PointAndSize&& pointAndSize)
{
    D3DXVECTOR3* out = nullptr;
    C2PrimitiveRenderData* list = NewCrossList(count, colour, out);
    for (uint32_t i = 0; i < count && list; ++i)
    {
        D3DXVECTOR3 point;
        float size = 0.0f;
        pointAndSize(i, point, size);
        WriteCross(out + 6 * size_t{i}, TransformPoint(point, t), TurnedHeight(size, t));
    }
    return list;
}

} // namespace EmitterKind
