#pragma once
// Small pieces the emitter kinds without billboards share: the limits on
// counts from effect files, the keep-alive wrap, the instance transform and
// the debug crosses.
#include "platform/D3DXMath.h"

#include <cmath>
#include <cstdint>

class C2PrimitiveRenderData;
class CEmitterBase;
struct SPSInstance;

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

// T of one instance: its world matrix in simulation space 1, the emitter's
// world transform times it in space 0.
void GetInstanceTransform(const CEmitterBase& emitter, const SPSInstance& instance, D3DXMATRIX& out);

// The z of (0, 0, length) turned by T: the half size of a debug cross.
inline float TurnedHeight(float length, const D3DXMATRIX& t)
{
    return TransformNormal(D3DXVECTOR3(0.0f, 0.0f, length), t).z;
}

// Three axis lines through each centre, reaching its half size to both sides,
// as one line-list primitive; null for no centres. The caller queues it.
C2PrimitiveRenderData* MakeCrosses(const D3DXVECTOR3* centres, const float* halfSizes, uint32_t count,
                                   uint32_t colour);

} // namespace EmitterKind
