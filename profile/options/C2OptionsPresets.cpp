// The graphics quality presets and the first start's configuration from the
// measured hardware.
#include "profile/options/C2Options.h"

#include "app/main/CBaseCore.h"
#include "app/main/MainWindow.h"
#include "platform/VideoSystem.h"
#include "render/device/DisplayModes.h"

#include <algorithm>

namespace
{

// The values a preset sets, in the order they are applied; one entry per
// level 1 (very low) to 5 (very high).
struct SPreset
{
    uint8_t grassBorder;
    uint8_t billboardDistance;
    uint8_t characterDetail;
    int32_t shadowDetail;
    uint8_t textureDetail;
    uint8_t physicsDetail;
    bool hdr;
    bool highShaders;
    bool antiAliasing;
    bool smoothShadows;
    bool parallaxMapping;
    bool smoothAnimations;
    bool reflections;
    bool organicPhysics;
    bool organicAnimation;
    bool vsync;
    bool highEffects;
    bool noSoftCoronas;
};

constexpr SPreset kPresets[5] = {
    {10, 0, 0, 0, 0, 0, true, false, false, false, false, false, false, false, false, false, false, true},
    {60, 3, 1, 1, 0, 0, true, false, false, false, false, true, false, false, false, false, false, true},
    {130, 6, 2, 3, 1, 80, true, true, false, false, false, true, false, false, true, false, true, false},
    {170, 8, 3, 3, 2, 180, true, true, true, true, false, true, true, true, true, false, true, false},
    {252, 12, 4, 3, 2, 255, true, true, true, true, true, true, true, true, true, false, true, false},
};

} // namespace

void C2Options::SetGraphicLevel(int32_t level)
{
    if (level == GraphicLevel)
        return;
    if (level >= 1 && level <= 5)
    {
        // Each value changes as its own setter changes it.
        const SPreset& preset = kPresets[level - 1];
        SetGrassBorder(preset.grassBorder);
        SetBillboardDistance(preset.billboardDistance);
        SetCharacterDetail(preset.characterDetail);
        SetShadowDetail(preset.shadowDetail);
        SetTextureDetail(preset.textureDetail);
        SetPhysicsDetail(preset.physicsDetail);
        SetHDR(preset.hdr);
        SetHighShaders(preset.highShaders);
        SetAntiAliasing(preset.antiAliasing);
        SetSmoothShadows(preset.smoothShadows);
        SetParallaxMapping(preset.parallaxMapping);
        SetSmoothAnimations(preset.smoothAnimations);
        SetReflections(preset.reflections);
        SetOrganicPhysics(preset.organicPhysics);
        SetOrganicAnimation(preset.organicAnimation);
        SetVSync(preset.vsync);
        SetHighEffects(preset.highEffects);
        SetNoSoftCoronas(preset.noSoftCoronas);
    }
    GraphicLevel = level;
    Save();
}

void C2Options::SetResolutionLevel(int32_t level, bool keepMeasured)
{
    if (level == ResolutionLevel)
        return;
    ResolutionLevel = level;
    if (keepMeasured)
        return;
    ClearHardwareMeasured();
    Save();
}

void C2Options::AutoConfigure(int32_t cpuCores, int32_t gpuMemory, int32_t gpuPerformance)
{
    Loaded = false;
    Brightness = 128;
    Contrast = 128;
    Gamma = 1.0f;

    const int32_t p = gpuPerformance;
    int32_t level = 1;
    uint8_t textureCap = 0;
    if (p > 70)
        level = 5, textureCap = 2;
    else if (p >= 60)
        level = 4, textureCap = 2;
    else if (p >= 40)
        level = 3, textureCap = 1;
    else if (p >= 20)
        level = 2;
    SetGraphicLevel(level);

    const int32_t c = cpuCores;
    SetPhysicsDetail(c < 0 ? 240 : c <= 2 ? 0 : c == 3 ? 100 : c == 4 ? 180 : 240);

    C2Size screen;
    if (g_pBaseCore != nullptr)
        screen = g_pBaseCore->GetDisplaySize();
    else
    {
        const platform::Rect desktop = platform::GetDesktopRect();
        screen = C2Size(desktop.right - desktop.left, desktop.bottom - desktop.top);
    }
    // A screen of a size the table lacks gets the largest resolution that fits on it: its own index would lie
    // past the table, which no size can be read from, and the device could not be made.
    int32_t row = 0;
    int32_t column = 0;
    if (FindFittingResolution(screen, row, column))
        SetResolutionLevel(column, false);

    const int32_t m = gpuMemory;
    if (m < 256)
    {
        SetShadowDetail(0);
        SetTextureDetail(0);
    }
    else if (m < 384)
    {
        SetShadowDetail(1);
        SetTextureDetail(0);
    }
    else if (m < 512)
        SetTextureDetail(std::min<uint8_t>(textureCap, 1));
    else
        SetTextureDetail(textureCap);

    HL_CPUCores = c;
    HL_GPUMEMSize = m;
    HL_GPUPerformance = p;
    StoreMeasuredHardware();
    GraphicLevel = 0;
    Save();
    Loaded = true;
}
