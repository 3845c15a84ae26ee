/*
 * Turns one flash description into a timed point light and a camera shake and adds both to sets
 * reached through the render core; without a core the flash is dropped.
 */
#include "render/deferred/C2LightningMesh.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/CDynamicLightSet.h"
#include "render/device/core/CRenderCore.h"

void HandOverLightningFlash(const SLightningFlash& flash)
{
    CRenderCore* core = CRenderCore::PeekInstance();
    if (!core)
        return;
    // Copies of the flash's lights keep their phases: the light draws no more random numbers.
    core->GetDynamicLights().AddTimedPointLight(
        new CDynamicPointLight{flash.RestLight, flash.PeakLight, flash.Lifetime, flash.PeakTime, 0.0f});
    // Every field set here is filled in before Add, so the set receives the shaker complete.
    auto* shaker = new SDynamicCameraShaker();
    shaker->Speed = flash.ShakeSpeed;
    shaker->Strength = flash.ShakeStrength;
    shaker->Position = flash.ShakePosition;
    shaker->Radius = flash.ShakeRadius;
    shaker->VerticalScale = flash.ShakeVerticalScale;
    shaker->Duration = flash.ShakeDuration;
    core->GetCameraShakes().Add(shaker);
}
