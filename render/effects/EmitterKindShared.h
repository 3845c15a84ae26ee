#pragma once
// Small pieces the emitter kinds without billboards share: the limits on
// counts from effect files, the keep-alive wrap, the instance transform and
// the debug crosses.
#include "platform/D3DXMath.h"

#include <cmath>
#include <cstddef>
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

// The z of (0, 0, length) turned by T: the half size of a debug cross.
inline float TurnedHeight(float length, const D3DXMATRIX& t)
{
    return TransformNormal(D3DXVECTOR3(0.0f, 0.0f, length), t).z;
}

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
