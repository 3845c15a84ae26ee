#pragma once
// The plain record of the setting values that the renderer needs. The
// settings store derives from it and posts a copy to the render core in a
// render command whenever it saves, so that the graphics thread never reads
// the settings store itself. Fields in the order the settings keep them.
#include "foundation/C2String.h"

#include <cstdint>

class COptionParams
{
public:
    COptionParams() = default;
    COptionParams(const COptionParams&) = default;
    COptionParams& operator=(const COptionParams&) = default;
    virtual ~COptionParams() = default;

    void Assign(const COptionParams& other) { *this = other; }

    int32_t MachineLevel = 1;
    int32_t GraphicLevel = 3; // 0 custom, 1 to 5 very low to very high
    int32_t ResolutionLevel = 5;
    int32_t FPSLimit = 0;

    bool AffectGuiResolution = true;
    // The plain record starts with these four off (LootVisibility,
    // ShowAlliedHPCsik, AntiAliasing) or on (LootVisibilityToggle); the
    // settings store sets them to its own defaults when it is made.
    bool LootVisibility = false;
    bool LootVisibilityToggle = true;
    bool AutoLootPotions = true;
    bool ShowHitChances = false;
    bool ShowEnemyHitPoints = false;
    bool ShowTutorial = true;
    bool ShowAdvancedTutorial = true;
    bool HideHelmet = false;
    bool AutoEquip = false;
    bool ShowEnemyHPCsik = false;
    bool ShowAlliedHPCsik = false;
    bool AutoPowerup = false;
    bool NoBlood = false;
    bool AllMessages = false;
    bool FloatingBattleText = true;

    uint8_t FloatingTextSize = 80;
    uint32_t HoverTime = 800; // ms without mouse activity before the element under the mouse hears of it
    uint8_t MapOpacity = 75;  // per cent, 15 to 100
    C2String Language = u"eng";

    // Volume levels 0 to 10.
    uint8_t MasterVolume = 8;
    uint8_t SoundVolume = 8;
    uint8_t MusicVolume = 6;
    uint8_t SpeechVolume = 8;
    uint8_t BattleSoundVolume = 8;
    uint8_t TerrainSoundVolume = 8;

    float FogOfWarIntensity = 0.75f;
    bool RemoveTrees = false;
    uint8_t Brightness = 128;
    uint8_t Contrast = 128;
    float Gamma = 1.0f;
    float Saturation = 1.0f;

    uint8_t GrassBorder = 170;
    uint8_t BillboardDistance = 8;
    uint8_t CharacterDetail = 3; // 0-4
    int32_t ShadowDetail = 1;    // 0-3
    uint8_t TextureDetail = 2;   // 0-2
    uint8_t PhysicsDetail = 3;

    bool HDR = true;
    bool HighShaders = true;
    bool HighEffects = true;
    bool AntiAliasing = false;
    bool SmoothShadows = true;
    bool ParallaxMapping = true;
    bool SmoothAnimations = true;
    bool Reflections = true;
    bool OrganicPhysics = true;
    bool OrganicAnimation = true;
    bool VSync = false;
    bool NoSoftCoronas = false;
    bool ForceWaitGPU = true;

    int32_t StartingDirect3DVersion = 9;
    bool DX10_Supported = false;
    bool DX11_Supported = false;
    bool AudioHighLevel = true;
    bool MGO = false;
    bool EULAAccepted = false;
    int32_t GameVersion = 0;
};
