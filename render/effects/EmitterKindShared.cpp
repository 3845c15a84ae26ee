/*
 * Holds the parts of the shared emitter helpers that need the device, render core or debug
 * primitive types. Drawing sets its fixed states here, and the cross helpers get their point
 * buffer from NewCrossList and fill it through the pointer it hands back.
 */
#include "render/effects/EmitterKindShared.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/effects/CEmitterBase.h"
#include "render/effects/CPSBillboard.h"

#include <cstring>

namespace EmitterKind
{

namespace
{
// The world-space line list of the debug primitive queue.
constexpr int32_t kLineList = 5;
} // namespace

void SetParticleDrawStates(CDevice& device, const CPSBillboard& billboard)
{
    platform::D3D9Device* d3d = device.GetD3D();
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    d3d->SetRenderState(platform::D3DRS_DESTBLEND,
                        billboard.m_nBlendKind == 0 ? platform::D3DBLEND_INVSRCALPHA : platform::D3DBLEND_ONE);
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
    d3d->SetRenderState(platform::D3DRS_ZENABLE, billboard.m_bDepthTest ? 1u : 0u);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
    // The states above go straight to the D3D device, so the wrapper is told once they are all
    // set.
    device.OnStateChanged();
}

D3DXVECTOR3 CameraViewDirection()
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    return core ? core->GetCurrentCamera().vViewDirection : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
}

C2PrimitiveRenderData* NewCrossList(uint32_t count, uint32_t colour, D3DXVECTOR3*& points)
{
    points = nullptr;
    if (count == 0)
        return nullptr;
    // Six points per cross, two for each of three lines: 2 crosses take 12 points and are passed
    // on as 6 lines. The points are uninitialised until the caller writes them.
    auto* block = new uint8_t[size_t{count} * 6 * sizeof(D3DXVECTOR3)];
    points = reinterpret_cast<D3DXVECTOR3*>(block);
    return new C2PrimitiveRenderData(kLineList, block, static_cast<int32_t>(3 * count), colour, 0, nullptr);
}

} // namespace EmitterKind
