#include "foundation/GameUnbuilt.h"
#include "render/deferred/C2LightningMesh.h"

void HandOverLightningFlash(const SLightningFlash&)
{
    // The flash's timed light and shaker go to the dynamic light and camera shake sets once those take them.
    GameLeastForm("HandOverLightningFlash");
}
