#pragma once
// Short-lived streaks between two world points, each drawn as one full-screen
// pass of the "ShotEffect" technique with its progress. The effect manager
// owns one container, advances it in its update and draws it in pass 0.
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CGFXTexture2D;

struct CShotEffectParams
{
    D3DXVECTOR3 vStart{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vEnd{0.0f, 0.0f, 0.0f};
    float fDuration = 0.0f; // ms: twice the distance
    float fElapsed = 0.0f;  // ms
};

class CShotEffects
{
public:
    CShotEffects();
    ~CShotEffects();
    CShotEffects(const CShotEffects&) = delete;
    CShotEffects& operator=(const CShotEffects&) = delete;

    // The new id (the first is 1).
    uint32_t Add(const CShotEffectParams& shot);
    void Remove(uint32_t id);
    void Clear();
    void Update(float dt);
    void Render(int32_t pass);

    const A2Map<uint32_t, CShotEffectParams>& GetShots() const { return m_shots; }
    CGFXTexture2D* GetTexture() const { return m_pTexture; }
    // The value the shader gets as the shot's progress.
    static float ShotTimer(const CShotEffectParams& shot);

private:
    uint32_t m_nCounter = 0;
    A2Map<uint32_t, CShotEffectParams> m_shots;
    CGFXTexture2D* m_pTexture = nullptr;
};
