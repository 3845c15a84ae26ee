/*
 * Picks the key under which a unit's model is looked up and decides when two unit records count as
 * equal. Both work on stored hashes as well as texts, so the hashes must be up to date before
 * either is called. The special members are defaulted here, out of line.
 */
#include "gamedata/units/CUnitProperties.h"

// Zero means "not set" for the first two keys. With no override, a forced type hash of 7 and a
// name hash of 9, the result is 7.
uint32_t CUnitProperties::GetModelKey() const
{
    if (modeloverridekey != 0)
        return modeloverridekey;
    if (forcemodeltypehash != 0)
        return forcemodeltypehash;
    return namehash;
}

bool CUnitProperties::operator==(const CUnitProperties& other) const
{
    // Floats are compared exactly, with no tolerance. The run-time model key counts too, so a
    // unit's copy with an override differs from the record it was copied from.
    return namehash == other.namehash && nameid == other.nameid && descid == other.descid && canmove == other.canmove &&
           ishero == other.ishero && issoldier == other.issoldier && iscritter == other.iscritter &&
           iscompanion == other.iscompanion && isfake == other.isfake && scale == other.scale && size == other.size &&
           bboxscale == other.bboxscale && hasbillboard == other.hasbillboard && mass == other.mass &&
           maxrotatepipersec == other.maxrotatepipersec && aligntoterrain == other.aligntoterrain &&
           SkeletonType == other.SkeletonType && forcemodeltype == other.forcemodeltype &&
           forcemodeltypehash == other.forcemodeltypehash && forcesoundtype == other.forcesoundtype &&
           forcesoundtypehash == other.forcesoundtypehash && animations.Equals(other.animations) &&
           animationhashes.Equals(other.animationhashes) && bloodtype == other.bloodtype &&
           effectscaling == other.effectscaling && GlobalMaterial == other.GlobalMaterial &&
           AnimBlend == other.AnimBlend && obstacletype == other.obstacletype &&
           InFrameAnimBlend == other.InFrameAnimBlend && modeloverridekey == other.modeloverridekey &&
           soundatten == other.soundatten && soundrange == other.soundrange;
}

CUnitProperties::CUnitProperties() = default;
CUnitProperties::CUnitProperties(const CUnitProperties& other) = default;
CUnitProperties& CUnitProperties::operator=(const CUnitProperties& other) = default;
CUnitProperties::~CUnitProperties() = default;
