#pragma once
// The process-wide values the render core's frame shares with the model,
// deferred-renderer and terrain code: the render stage being drawn, the
// shadow cascade being drawn, the detail copies of two options, and the
// flags of the frame. They are written on the graphics thread; the game
// cores only read the render-paused flag (g_bLoadingScreenShown), which is atomic.
#include <atomic>
#include <cstdint>

enum E2RenderStage : int32_t
{
    RENDER_STAGE_NONE = 0,
    RENDER_STAGE_SHADOW = 1,
    RENDER_STAGE_REFLECTION = 2,
    RENDER_STAGE_DEFERRED = 3,
    RENDER_STAGE_STENCIL_SHADOW = 4,
    RENDER_STAGE_TRANSPARENT = 5,
    RENDER_STAGE_STAGE = 6,
    RENDER_STAGE_LIT_SCENE = 7,
    RENDER_STAGE_AFTER_TONE_CURVE = 8,
    RENDER_STAGE_CHECKER = 9,
    RENDER_STAGE_DEBUG = 10,
};

struct S2RenderCoreShared
{
    int32_t nRenderStage = RENDER_STAGE_NONE;
    bool bExtraScenePass = false;
    int32_t nShadowCascade = 3;
    int32_t nShadowCascadeMode = 2;
    uint8_t nBillboardDetail = 0;
    uint8_t nCharacterDetail = 0;
    // The shadow-quality row of the options (0: shadows off).
    int32_t nShadowQuality = 0;
    bool bTerrainDrawn = false;
    int32_t nWeatherFrameCounter = 0;
    // The sequence number of the frame record applied last (0: none). Not its
    // address: the graphics core frees a record when a newer one arrives or a
    // core switch drops it, and a later record may be made at the same address.
    uint64_t nLastFrameRecord = 0;
    bool bLowShaderMode = false;
    bool bGUIRenderingEnabled = true;
    bool bShowFPS = false;
    bool bScreenshotPending = false;
    // Derived from the options (the graphics options step writes them).
    float fBillboardDistance = 3500.0f;
    float fCharacterDistance = 1500.0f;
    float fGrassDistance = 2000.0f;
    bool bSmoothAnimationsModels = true;
    bool bSmoothAnimationsAnimation = true;
    bool bGameSideTerrainPreparation = false;
};

S2RenderCoreShared& RenderShared();
