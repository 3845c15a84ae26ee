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

C2PrimitiveRenderData* NewCrossList(uint32_t count, uint32_t colour, D3DXVECTOR3*& points)
{
    points = nullptr;
    if (count == 0)
        return nullptr;
    auto* block = new uint8_t[size_t{count} * 6 * sizeof(D3DXVECTOR3)];
    points = reinterpret_cast<D3DXVECTOR3*>(block);
    return new C2PrimitiveRenderData(kLineList, block, static_cast<int32_t>(3 * count), colour, 0, nullptr);
}

} // namespace EmitterKind
