#pragma once
// A hero's class, base attributes and initial skills.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>

class C2Archive;

class CHeroProperties
{
public:
    CHeroProperties() = default;
    CHeroProperties(const CHeroProperties&) = default;
    CHeroProperties& operator=(const CHeroProperties&) = default;
    virtual ~CHeroProperties() = default;

    bool operator==(const CHeroProperties& other) const;

    // Class, initial skills and the four attributes; mana and rage are not
    // stored. The hero unit stores its properties through this.
    virtual void Serialize(C2Archive& archive);

    EHeroClass herocaste = HERO_CLASS_NINCS;
    A2Map<C2String, int32_t> heroinitialskills; // skill name to level
    int32_t mana = 100;
    int32_t rage = 30;
    int32_t body = 10;
    int32_t dexterity = 10;
    int32_t willpower = 10;
    int32_t luck = 10;
};
