#pragma once
// One ambient sound source of a level.
#include <cstdint>

#include "platform/D3DXMath.h"

class C2Archive;

struct SAmbientSound
{
    uint32_t m_nSoundHash = 46; // hash of the sound's name under "Sounds\Ambient\", without extension
    D3DXVECTOR2 m_vPosition{0.0f, 0.0f};
    float m_fHeightOffset = 0.0f;
    float m_fMinDistance = 0.0f;
    float m_fMaxDistance = 0.0f; // also the radius of a music zone
    float m_fVolume = 1.0f;
    bool m_bMusicZone = false;
    float m_fMinInterval = -1.0f; // <= 0: loops from the start
    float m_fMaxInterval = -1.0f;
    float m_fFirstDelay = -1.0f; // negative: one interval

    // Fields an older archive lacks keep their defaults.
    void Serialize(C2Archive& archive);
};
