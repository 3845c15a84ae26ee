#pragma once
// One placement of a whole particle system in the world, with its own fade.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

enum EPSFadeMode : int32_t
{
    PS_FADE_NONE = 0,
    PS_FADE_IN = 1,
    PS_FADE_OUT = 2,
    PS_FADE_OUT_REMOVE = 3,
};

struct SPSInstance
{
    // Archives before this version hold the world matrix alone.
    static constexpr uint32_t kVersionInstanceRecord = 93;
    static constexpr uint32_t kVersionInstanceFade = 354;

    SPSInstance();

    // World matrix and fade factor, then (from the fade version) mode, duration
    // and elapsed time. Ids and the active and in-view flags are not stored.
    void Serialize(C2Archive& archive);
    // The bytes the record takes at an archive version, to check a count of
    // records against what is left before reading them.
    static uint32_t GetRecordSize(uint32_t version);

    D3DXMATRIX mWorld;
    bool bActive = true;
    float fFadeFactor = 1.0f;
    int32_t nFadeMode = PS_FADE_NONE;
    float fFadeDuration = 0.0f;
    float fFadeElapsed = 0.0f;
    bool bInView = false;
    uint16_t nId = 0;
};
