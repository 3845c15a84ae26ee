#pragma once
// The keys and records of the sounds the game plays by a small key instead of
// a file: feedback voice lines, terrain loops, animation-event sounds and the
// recorded variants of unit sounds.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"

#include <cstdint>

enum EFeedbackSoundType : int32_t
{
    FEEDBACK_NONE = 0,
    FEEDBACK_COMPANION_CANT_USE = 1,
    FEEDBACK_COMPANION_INVENTORY_FULL = 2,
    FEEDBACK_COMPANION_HEALING_POTIONS = 3,
    FEEDBACK_HERO_NOT_ENOUGH_RAGE = 4,
    FEEDBACK_HERO_NOT_ENOUGH_MANA = 5,
    FEEDBACK_HERO_NEED_HEALING = 6,
    FEEDBACK_HERO_CANT_DO = 7,
    FEEDBACK_HERO_CANT_USE = 8,
    FEEDBACK_HERO_INVENTORY_FULL = 9,
};

enum ETerrainSoundType : int32_t
{
    TERRAIN_FIELD_NORMAL = 1,
    TERRAIN_NIGHT = 2,
    TERRAIN_NIGHT_DEMON = 3,
    TERRAIN_FIELD_DEMON = 4,
    TERRAIN_FOREST_NORMAL = 5,
    TERRAIN_FOREST_NORMAL_RAIN = 6,
    TERRAIN_FOREST_DEMON = 7,
    TERRAIN_FOREST_DEMON_RAIN = 8,
    TERRAIN_RIVER = 9,
    TERRAIN_RAIN = 10,
    TERRAIN_STORM = 11,
};

enum eAnimEventSoundType : int32_t
{
    AES_GIANT_STEP = 0,
    AES_COLOSSUS_STEP = 1,
    AES_SMALL_FLYING_WING = 2,
    AES_MEDIUM_FLYING_WING = 3,
    AES_LARGE_FLYING_WING = 4,
    AES_GIANT_STEP_WATER = 5,
    AES_COLOSSUS_STEP_WATER = 6,
};

// The voice lines of one feedback type and when one last played.
struct SFeedbackSound
{
    EFeedbackSoundType eType = FEEDBACK_NONE;
    A2Array<uint32_t> aSoundIds;
    uint32_t nLastHandle = 0;
    uint32_t nLastStartTime = 0;
    uint32_t nCooldown = 2000;

    SFeedbackSound() = default;
    explicit SFeedbackSound(EFeedbackSoundType type);
};

// One recorded variant of a unit's animation sound.
struct SSoldierAnimSoundDesc
{
    uint32_t nAnimHash = 0;
    uint16_t nSoundId = 0;
    // Owner id -> the instance this variant last started for that owner.
    A2Map<uint32_t, uint16_t> owners;
    // The instances believed to play, ascending.
    A2Array<uint16_t> instances;
    uint32_t nSetKey = 0;
};
