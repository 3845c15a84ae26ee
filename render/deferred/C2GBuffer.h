#pragma once
// The deferred renderer's targets: the scene targets at the render size
// (16-bit float channels with high dynamic range, else 8-bit), the depth
// target and the three sun shadow maps sized by the shadow-quality table.
// The passes that fill and combine them come with the deferred renderer;
// until then they draw nothing. A creation that fails keeps the previous
// targets, so that the caller can fall back to a lower setting.
#include "platform/D3DXMath.h"

#include <cstdint>

class CGFXTexture2D;
struct SShadowCascadeSet;

// The shadow-quality table: mode (0 follows the camera, 1 whole level, 2 off) and map size (0 none) of a cascade.
int32_t GetShadowQualityValue(int32_t level, int32_t cascade);
int32_t GetShadowQualityValue2(int32_t level, int32_t cascade);

class C2GBuffer
{
public:
    static constexpr int32_t kShadowMapCount = 3;

    C2GBuffer() = default;
    ~C2GBuffer();
    C2GBuffer(const C2GBuffer&) = delete;
    C2GBuffer& operator=(const C2GBuffer&) = delete;

    // The targets at the size (null: the back buffer's); negative on failure, the old targets then stay.
    int32_t CreateTargets(int32_t shadowDetail, const int32_t* size, bool& hdr, bool& created);
    // The shadow maps of the level; negative on failure, the old maps then stay.
    int32_t CreateShadowMaps(int32_t shadowDetail);
    void InvalidateShadowMaps();
    void SwapSceneTargets();
    void SwapPingPongTargets() {}
    void SetupSunShadowView(int32_t, const SShadowCascadeSet&) {}
    // Whether the current cascade has anything to draw: a map that is not yet rendered.
    bool BeginShadowCascade(const SShadowCascadeSet& set);
    void BindShadowMap();
    void BeginFrame() {}
    void BindReflection() {}
    void SetLightingConstants() {}
    void BindDepth() {}
    void RenderLights() {}
    void PrintSceneToneCurve() {}
    void RenderStencilGlow() {}
    void ApplyMLAA() {}
    void PresentFinal() {}

    int32_t GetWidth() const { return m_anSize[0]; }
    int32_t GetHeight() const { return m_anSize[1]; }
    bool IsHDR() const { return m_bHDR; }
    CGFXTexture2D* GetShadowMap(int32_t cascade) const;
    bool IsShadowMapRendered(int32_t cascade) const;
    CGFXTexture2D* GetSceneTarget(int32_t index) const { return m_pScene[index & 1]; }

private:
    CGFXTexture2D* m_pScene[2] = {nullptr, nullptr};
    CGFXTexture2D* m_pDepth = nullptr;
    CGFXTexture2D* m_pShadowMaps[kShadowMapCount] = {nullptr, nullptr, nullptr};
    bool m_abShadowRendered[kShadowMapCount] = {false, false, false};
    int32_t m_anSize[2] = {0, 0};
    bool m_bHDR = false;
};
