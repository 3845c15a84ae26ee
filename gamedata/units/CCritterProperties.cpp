/*
 * Compares two critter records by value, following the unit pointer to the unit record's contents.
 */
#include "gamedata/units/CCritterProperties.h"

#include "gamedata/units/CUnitProperties.h"

bool CCritterProperties::operator==(const CCritterProperties& other) const
{
    // Equal pointers, two nulls included, match without a look at the contents; one null against
    // one record differs. The floats below use plain ==, so a NaN field makes a record unequal
    // even to itself.
    const bool sameUnit = unit == other.unit || (unit != nullptr && other.unit != nullptr && *unit == *other.unit);
    return sameUnit && crittertype == other.crittertype && canbekilled == other.canbekilled &&
           canbetrampled == other.canbetrampled && walkingspeed == other.walkingspeed &&
           movementspeed == other.movementspeed && activerange == other.activerange &&
           deactiverange == other.deactiverange && fleerange == other.fleerange &&
           timebetweenspecanimsec == other.timebetweenspecanimsec && avoidobstacles == other.avoidobstacles &&
           timebetweenmovesec == other.timebetweenmovesec && randommoverange == other.randommoverange &&
           critterdeatheffecttype == other.critterdeatheffecttype && deathanimchance == other.deathanimchance;
}
