#pragma once
// The property records of one unit type. The set does not own its parts: the
// unit property registry deletes them.
class CUnitProperties;
class CSoldierProperties;
class CHeroProperties;
class CCritterProperties;

class CUnitSoldierHeroProperties
{
public:
    CUnitSoldierHeroProperties() = default;
    CUnitSoldierHeroProperties(CUnitProperties* unit_, CSoldierProperties* soldier_, CHeroProperties* hero_,
                               CCritterProperties* critter_)
        : unit(unit_), soldier(soldier_), hero(hero_), critter(critter_)
    {
    }
    virtual ~CUnitSoldierHeroProperties() = default;

    // Equal unit records, and each other part missing from both sets or
    // present in both and equal.
    bool operator==(const CUnitSoldierHeroProperties& other) const;

    CUnitProperties* unit = nullptr;
    CSoldierProperties* soldier = nullptr; // present when the unit record's issoldier is set
    CHeroProperties* hero = nullptr;       // present when ishero is set
    CCritterProperties* critter = nullptr; // present when iscritter is set
};
