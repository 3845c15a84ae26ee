#pragma once
// Movement tuning constants chosen by the skeleton kind of a unit's model.
#include "foundation/C2String.h"

// The skeleton kind is compared exactly, letter case included; a kind other
// than the male, female and horse skeletons gets a fixed value.
float GetSkeletonMaxRotateAngle(C2String skeletonType);
float GetSkeletonMeleeMaxRotateAngle(C2String skeletonType);
float GetSkeletonSideSpeed(C2String skeletonType);
float GetSkeletonBackingSpeed(C2String skeletonType);

// The walking speed of a unit type whose file gives none.
float GetDefaultUnitSpeed();
