#pragma once
// The wind field: a small simulation on the GPU in three square float
// textures that follow the camera over the ground. Units and wind emitters
// stamp impulses (splats) into it; each step damps and advects it and leaves
// the texture the world's shaders read as "g_tWind". A is the field the world
// reads, B the splat target, C scratch; a step rotates them instead of copying.
// Everything runs on the graphics thread.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CGFXTexture2D;

class CWindField
{
public:
    struct SWindSplat
    {
        D3DXVECTOR2 Position{0.0f, 0.0f}; // world x and y
        float Size = 0.0f;
        float Power = 0.0f;
        D3DXVECTOR2 Impulse{0.0f, 0.0f};
        float Burn = 0.0f;
    };

    static constexpr uint32_t kDefaultResolution = 256;
    static constexpr float kDefaultSize = 300.0f;

    CWindField();
    ~CWindField();
    CWindField(const CWindField&) = delete;
    CWindField& operator=(const CWindField&) = delete;

    // Deletes the textures and every splat; resolution, centres and size back to their defaults.
    void Release();
    // Release, then three half-float targets (full floats when those cannot be made), each cleared.
    void Create();
    // Take ownership and clear the caller's pointer.
    void AddSplat(SWindSplat*& splat);
    void AddPersistentSplat(SWindSplat*& splat);
    void ClearSplats();
    // One step; returns the texture that became B.
    CGFXTexture2D* Update();
    void OnRenderFrame() {}

    CGFXTexture2D* GetTexture() const { return m_pTextures[0]; }
    CGFXTexture2D* GetTextureB() const { return m_pTextures[1]; }
    CGFXTexture2D* GetTextureC() const { return m_pTextures[2]; }
    const D3DXVECTOR2& GetCenter() const { return Center; }
    const D3DXVECTOR2& GetSize() const { return Size; }
    uint32_t GetResolution() const { return Resolution; }
    int32_t GetSplatCount() const { return m_oneShot.GetCount(); }
    int32_t GetPersistentSplatCount() const { return m_persistent.GetCount(); }

private:
    CGFXTexture2D* m_pTextures[3] = {nullptr, nullptr, nullptr};
    uint32_t Resolution = kDefaultResolution;
    D3DXVECTOR2 Center{0.0f, 0.0f};
    D3DXVECTOR2 PreviousCenter{0.0f, 0.0f};
    D3DXVECTOR2 Size{kDefaultSize, kDefaultSize};
    A2Array<SWindSplat*> m_persistent;
    A2Array<SWindSplat*> m_oneShot;
};
