/*
 * Compares two sets of property records by the contents of their parts rather than by their
 * addresses.
 */
#include "gamedata/units/CUnitSoldierHeroProperties.h"

#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"

namespace
{
template <class T> bool SamePart(const T* a, const T* b)
{
    // Two missing parts are equal and one missing part is not; returning here keeps the
    // dereference below off null.
    if (a == nullptr || b == nullptr)
        return a == b;
    return *a == *b;
}
} // namespace

bool CUnitSoldierHeroProperties::operator==(const CUnitSoldierHeroProperties& other) const
{
    return SamePart(unit, other.unit) && SamePart(soldier, other.soldier) && SamePart(hero, other.hero) &&
           SamePart(critter, other.critter);
}
