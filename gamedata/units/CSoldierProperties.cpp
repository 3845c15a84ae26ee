/*
 * Holds the field-by-field comparison of soldier records and the one place where their
 * construction, copying and destruction are compiled. Both treat the unit pointer as a mere link:
 * the comparison passes over it, and a copy takes the address without cloning the unit.
 */
#include "gamedata/units/CSoldierProperties.h"

// Two records attached to different units are equal when their own values match, so a copy stays
// equal to its source after it is given another unit. A field added to the class has no effect on
// equality until it is added here.
bool CSoldierProperties::operator==(const CSoldierProperties& other) const
{
    // Strings and lists compare through Equals, numbers and enums through ==, with no tolerance
    // for floats. Related fields are compared separately, since nothing here derives one from the
    // other: equal meleerange with different meleerangesq makes the records differ, as do equal
    // spells with different spellhashes.
    return szarmazas == other.szarmazas && behaviourtype == other.behaviourtype && ccresist == other.ccresist &&
           level == other.level && xpvalue == other.xpvalue && scenarioxp == other.scenarioxp &&
           spells.Equals(other.spells) && spellhashes.Equals(other.spellhashes) && loot.Equals(other.loot) &&
           HP == other.HP && HPMax == other.HPMax && meleedmg == other.meleedmg && meleedmgmax == other.meleedmgmax &&
           rangeddmg == other.rangeddmg && rangeddmgmax == other.rangeddmgmax && damagetype == other.damagetype &&
           spellpower == other.spellpower && attackrate == other.attackrate && castrate == other.castrate &&
           movementspeed == other.movementspeed && runspeed == other.runspeed &&
           physicalresist == other.physicalresist && poisonresist == other.poisonresist &&
           fireresist == other.fireresist && lightningresist == other.lightningresist && iceresist == other.iceresist &&
           attack == other.attack && defense == other.defense && shootingrange == other.shootingrange &&
           meleerange == other.meleerange && meleerangesq == other.meleerangesq && HitSoundType == other.HitSoundType &&
           randomidleanim == other.randomidleanim && agressionrangemin == other.agressionrangemin &&
           agressionrangemax == other.agressionrangemax && leaverangemin == other.leaverangemin &&
           leaverangemax == other.leaverangemax && appearrange == other.appearrange &&
           forcehalaltype == other.forcehalaltype && disabledhalaltypes.Equals(other.disabledhalaltypes) &&
           AIInAttackMaxStrikeCount == other.AIInAttackMaxStrikeCount &&
           AIInAttackMaxStrikeCountRandom == other.AIInAttackMaxStrikeCountRandom &&
           AITimeToForgetEnemy == other.AITimeToForgetEnemy && AIFleeRange == other.AIFleeRange &&
           AITimeMaxBetweenActionsSec == other.AITimeMaxBetweenActionsSec && AIAttackTime == other.AIAttackTime &&
           alwaysvisibleforAI == other.alwaysvisibleforAI && canbedeleted == other.canbedeleted &&
           deleteafterdeathanim == other.deleteafterdeathanim && AITargetChestShooter == other.AITargetChestShooter &&
           AIFleeHPRateMax == other.AIFleeHPRateMax && AIAttackIdleTime == other.AIAttackIdleTime &&
           AIIdleTimeToFindNewTarget == other.AIIdleTimeToFindNewTarget &&
           AIIdleRandomMoveRange == other.AIIdleRandomMoveRange && spelllevels.Equals(other.spelllevels) &&
           AITimeToWaitAfterPriorityCasted == other.AITimeToWaitAfterPriorityCasted &&
           resurrect.Equals(other.resurrect) && banters.Equals(other.banters) &&
           TimeBetweenBanters == other.TimeBetweenBanters && canfall == other.canfall && slidefall == other.slidefall;
}

CSoldierProperties::CSoldierProperties() = default;
// After a copy both records point at the source's unit. Code that gives the copy a unit of its own
// must set the pointer afterwards, as CSoldierPropertiesMap::CreateByName does.
CSoldierProperties::CSoldierProperties(const CSoldierProperties& other) = default;
CSoldierProperties& CSoldierProperties::operator=(const CSoldierProperties& other) = default;
// The unit is left alone here; the set that holds both records has to free it.
CSoldierProperties::~CSoldierProperties() = default;
