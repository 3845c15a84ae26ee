/*
 * Picks battle movement constants by the name of a skeleton kind. The four skeleton getters hand
 * three constant ids and a fixed value to one shared helper, which reads the constant on every
 * call and keeps nothing.
 */
#include "gamedata/keywords/SkeletonConstants.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"

namespace
{
// The three ids are plain integers, so swapping them compiles silently; other is a result, not an
// id.
float BySkeleton(const C2String& skeletonType, int32_t male, int32_t female, int32_t horse, float other)
{
    // "MaleKA" shares the male constants and "HorseKA" the horse ones, but "FemaleKA" matches
    // nothing and gets other.
    if (skeletonType.Equals(u"Male") || skeletonType.Equals(u"MaleKA"))
        return C2ConstArray::GetFloat(male);
    if (skeletonType.Equals(u"Female"))
        return C2ConstArray::GetFloat(female);
    if (skeletonType.Equals(u"Horse") || skeletonType.Equals(u"HorseKA"))
        return C2ConstArray::GetFloat(horse);
    return other;
}
} // namespace

float GetSkeletonMaxRotateAngle(C2String skeletonType)
{
    return BySkeleton(skeletonType, ConstId::BATTLE_MAXROTATEANGLE_SKELETON_MALE,
                      ConstId::BATTLE_MAXROTATEANGLE_SKELETON_FEMALE, ConstId::BATTLE_MAXROTATEANGLE_SKELETON_HORSE,
                      1.0f);
}

float GetSkeletonMeleeMaxRotateAngle(C2String skeletonType)
{
    // An unlisted skeleton gives -1.0 here, not a positive number as in the other getters.
    return BySkeleton(skeletonType, ConstId::BATTLE_MAXROTATEANGLE_MELEE_SKELETON_MALE,
                      ConstId::BATTLE_MAXROTATEANGLE_MELEE_SKELETON_FEMALE,
                      ConstId::BATTLE_MAXROTATEANGLE_MELEE_SKELETON_HORSE, -1.0f);
}

float GetSkeletonSideSpeed(C2String skeletonType)
{
    return BySkeleton(skeletonType, ConstId::BATTLE_SIDESPEED_SKELETON_MALE, ConstId::BATTLE_SIDESPEED_SKELETON_FEMALE,
                      ConstId::BATTLE_SIDESPEED_SKELETON_HORSE, 10.0f);
}

float GetSkeletonBackingSpeed(C2String skeletonType)
{
    return BySkeleton(skeletonType, ConstId::BATTLE_BACKINGSPEED_SKELETON_MALE,
                      ConstId::BATTLE_BACKINGSPEED_SKELETON_FEMALE, ConstId::BATTLE_BACKINGSPEED_SKELETON_HORSE, 10.0f);
}

float GetDefaultUnitSpeed()
{
    return C2ConstArray::GetFloat(ConstId::BATTLE_SPEED_GYALOGOS_KONNYU);
}
