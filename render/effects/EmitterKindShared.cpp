#include "render/effects/EmitterKindShared.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "render/effects/CEmitterBase.h"

#include <cstring>

namespace EmitterKind
{

namespace
{
// The world-space line list of the debug primitive queue.
constexpr int32_t kLineList = 5;
} // namespace

void GetInstanceTransform(const CEmitterBase& emitter, const SPSInstance& instance, D3DXMATRIX& out)
{
    if (emitter.m_nSimulationSpace == 1)
        out = instance.mWorld;
    else
        D3DXMatrixMultiply(&out, &emitter.m_mWorld, &instance.mWorld);
}

C2PrimitiveRenderData* MakeCrosses(const D3DXVECTOR3* centres, const float* halfSizes, uint32_t count,
                                   uint32_t colour)
{
    if (count == 0)
        return nullptr;
    const size_t points = size_t{count} * 6;
    auto* block = new uint8_t[points * sizeof(D3DXVECTOR3)];
    auto* out = reinterpret_cast<D3DXVECTOR3*>(block);
    for (uint32_t i = 0; i < count; ++i)
    {
        const float h = halfSizes[i];
        const D3DXVECTOR3 axes[3] = {{h, 0.0f, 0.0f}, {0.0f, h, 0.0f}, {0.0f, 0.0f, h}};
        for (int32_t a = 0; a < 3; ++a)
        {
            out[6 * i + 2 * a] = centres[i] - axes[a];
            out[6 * i + 2 * a + 1] = centres[i] + axes[a];
        }
    }
    return new C2PrimitiveRenderData(kLineList, block, static_cast<int32_t>(3 * count), colour, 0, nullptr);
}

} // namespace EmitterKind
