#pragma once
// One sun shadow map: a square R32F render target that is also a texture.
// "Rendered" says it holds a finished picture; a device reset clears it, so
// that a whole-level map is drawn again.
#include "render/device/resources/CGFXDeviceObject.h"

#include <cstdint>

class CGFXTexture2D;
class CGFXDepthStencil;

class C2ShadowMap : public CGFXDeviceObject
{
public:
    C2ShadowMap();
    ~C2ShadowMap() override;

    void OnLostDevice() override {}
    void OnResetDevice() override { m_bRendered = false; }

    // Height 0 means square. Creates the texture and clears it to (1, 1, 1, 1), no caster; E_FAIL without it.
    int32_t Create(int32_t width, int32_t height);
    // Binds the map with the depth surface and clears it (1, 1, 1, 1), depth 1, stencil 0; not rendered.
    void BeginPass(CGFXDepthStencil* depthSurface);
    void ReleaseTexture();

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    CGFXTexture2D* GetTexture() const { return m_pTexture; }
    bool IsRendered() const { return m_bRendered; }
    void SetRendered(bool rendered) { m_bRendered = rendered; }

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    CGFXTexture2D* m_pTexture = nullptr;
    bool m_bRendered = false;
};
