#pragma once
// The fighting part of a unit type: hit points, damage, resistances, speeds,
// origin, behaviour and quality, experience, AI tuning, spells, loot, banters
// and kinds of death.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>

class CUnitProperties;

class CSoldierProperties
{
public:
    // Defined in the source file: inline, every file that made or copied a
    // record compiled all of its strings and lists again.
    CSoldierProperties();
    CSoldierProperties(const CSoldierProperties& other);
    CSoldierProperties& operator=(const CSoldierProperties& other);
    virtual ~CSoldierProperties();

    // Compares every field but unit and quality.
    bool operator==(const CSoldierProperties& other) const;

    // Not owned; whoever creates the record sets it. A copy keeps the source's.
    CUnitProperties* unit = nullptr;
    ESZARMAZAS szarmazas = SZARMAZAS_NINCS;
    ESoldierBehaviour behaviourtype = SOLDIER_BEHAVIOUR_BASE;
    ESoldierQuality quality = SOLDIER_QUALITY_COMMON;
    float ccresist = 0.0f;
    int32_t level = 1;
    int32_t xpvalue = 0;
    int32_t scenarioxp = 0;
    A2Array<C2String> spells; // lower-cased
    A2Array<uint32_t> spellhashes;
    A2Array<C2String> loot;
    int32_t HP = 100;
    int32_t HPMax = 0;
    int32_t meleedmg = 0;
    int32_t meleedmgmax = 0;
    int32_t rangeddmg = 0;
    int32_t rangeddmgmax = 0;
    EDamageType damagetype = DAMAGE_TYPE_PHYSICAL;
    int32_t spellpower = 50;
    float attackrate = 0.0f;
    float castrate = 1.0f;
    float movementspeed = 0.0f; // 0 = not set
    float runspeed = 0.0f;
    int32_t physicalresist = 0;
    int32_t poisonresist = 0;
    int32_t fireresist = 0;
    int32_t lightningresist = 0;
    int32_t iceresist = 0;
    int32_t attack = 50;
    int32_t defense = 50;
    float shootingrange = 0.0f;
    float meleerange = 0.0f; // 0 or less = not set
    float meleerangesq = 0.0f;
    C2String HitSoundType;
    bool randomidleanim = true;
    int32_t agressionrangemin = 10;
    int32_t agressionrangemax = 10;
    int32_t leaverangemin = 0;
    int32_t leaverangemax = 0;
    float appearrange = 0.0f;
    EHalalType forcehalaltype = static_cast<EHalalType>(9); // no keyword: not forced
    A2Array<EHalalType> disabledhalaltypes;
    int32_t AIInAttackMaxStrikeCount = 0;
    int32_t AIInAttackMaxStrikeCountRandom = 0;
    float AITimeToForgetEnemy = 7.0f;
    float AIFleeRange = -1.0f;
    float AITimeMaxBetweenActionsSec = -1.0f;
    float AIAttackTime = 3.0f;
    bool alwaysvisibleforAI = false;
    bool canbedeleted = true;
    bool deleteafterdeathanim = false;
    bool AITargetChestShooter = false;
    float AIFleeHPRateMax = 0.0f;
    float AIAttackIdleTime = 3.0f;
    float AIIdleTimeToFindNewTarget = 0.0f;
    float AIIdleRandomMoveRange = 0.0f;
    A2Array<int32_t> spelllevels;
    float AITimeToWaitAfterPriorityCasted = 5.0f;
    A2Array<C2String> resurrect;
    A2Array<C2String> banters;
    float TimeBetweenBanters = 10.0f;
    bool canfall = true;
    bool slidefall = false;
};
