#pragma once
// What every unit type has: names, model, size, sound, skeleton, blood,
// effects and animations, and the flags that say which other parts exist.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/units/SEffectDesc.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CUnitProperties
{
public:
    // Defined in the source file: inline, every file that made or copied a
    // record compiled all of its strings and lists again.
    CUnitProperties();
    CUnitProperties(const CUnitProperties& other);
    CUnitProperties& operator=(const CUnitProperties& other);
    virtual ~CUnitProperties();

    // The key of the model the unit shows: the run-time override, else the
    // forced model type, else the unit type itself.
    uint32_t GetModelKey() const;

    // Compares everything but the name text and the five effect fields.
    bool operator==(const CUnitProperties& other) const;

    C2String name;
    uint32_t namehash = 0;
    C2String nameid;
    C2String descid;
    D3DXVECTOR3 scale{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 size{0.0f, 0.0f, 0.0f};
    float bboxscale = 1.0f;
    bool hasbillboard = true;
    bool canmove = true;
    uint8_t obstacletype = 1;
    bool ishero = false;
    bool issoldier = false;
    bool iscritter = false;
    bool iscompanion = false;
    bool isfake = false;
    float mass = 1.0f;
    float maxrotatepipersec = -1.0f; // radians per second; negative = not set
    bool aligntoterrain = false;
    C2String forcemodeltype; // lower-cased
    uint32_t forcemodeltypehash = 0;
    uint32_t modeloverridekey = 0; // set only in the copies that units keep
    C2String forcesoundtype;
    uint32_t forcesoundtypehash = 0;
    float soundrange = -1.0f;
    float soundatten = -1.0f;
    C2String SkeletonType;
    EBloodType bloodtype = BLOOD_RED;
    D3DXVECTOR3 effectscaling{0.0f, 0.0f, 0.0f};
    A2Array<SEffectDesc> effects;
    A2Array<SEffectDesc> eventeffects;
    SEffectDesc customposszanaseffect;
    SEffectDesc spawneffect;
    SEffectDesc deatheffect;
    A2Array<C2String> animations;
    A2Array<uint32_t> animationhashes;
    int32_t GlobalMaterial = 0;
    bool AnimBlend = true;
    bool InFrameAnimBlend = true;
};
