#include "render/deferred/PointLightVolume.h"

#include "platform/D3D9Device.h"
#include "render/device/d3d/CDevice.h"

using namespace platform;

void SetPointLightVolumeStates()
{
    CDevice* device = GetDevice();
    if (!device || !device->GetD3D())
        return;
    D3D9Device* d3d = device->GetD3D();
    // A scene point inside the volume lies in front of the volume's far side; the test is on the back
    // faces (clockwise ones culled), so it holds whether the near side is on screen or behind the eye.
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATEREQUAL);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->OnStateChanged();
}
