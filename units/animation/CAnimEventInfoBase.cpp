/*
 * Builds empty animation event payloads from stored type ids, tells which ids are valid and moves
 * their integer fields to or from an archive.
 */
#include "units/animation/CAnimEventInfoBase.h"

#include "foundation/C2Archive.h"
#include "render/models/E2AnimationType.h"
#include "units/animation/CAnimEventInfoCustomStrike.h"
#include "units/animation/CAnimEventInfoFallEnd.h"
#include "units/animation/CAnimEventInfoHitTreasureChest.h"
#include "units/animation/CAnimEventInfoKetrecState.h"
#include "units/animation/CAnimEventInfoMagic.h"
#include "units/animation/CAnimEventInfoPendingAnimEnd.h"
#include "units/animation/CAnimEventInfoSetSoldierFlag.h"
#include "units/animation/CAnimEventInfoShoot.h"
#include "units/animation/CAnimEventInfoStrikeEnd.h"

// The caller owns the new object. A new payload class needs a case here, with a kType no other
// case uses, and an id that IsKnownType accepts.
CAnimEventInfoBase* CAnimEventInfoBase::Create(int32_t typeId)
{
    switch (typeId)
    {
    case CAnimEventInfoStrike::kType:
        return new CAnimEventInfoStrike();
    case CAnimEventInfoCustomStrike::kType:
        return new CAnimEventInfoCustomStrike();
    case CAnimEventInfoStrikeEnd::kType:
        return new CAnimEventInfoStrikeEnd();
    case CAnimEventInfoShoot::kType:
        return new CAnimEventInfoShoot();
    case CAnimEventInfoMagic::kType:
        return new CAnimEventInfoMagic();
    case CAnimEventInfoPendingAnimEnd::kType:
        return new CAnimEventInfoPendingAnimEnd();
    case CAnimEventInfoSetSoldierFlag::kType:
        return new CAnimEventInfoSetSoldierFlag();
    case CAnimEventInfoHitTreasureChest::kType:
        return new CAnimEventInfoHitTreasureChest();
    case CAnimEventInfoFallEnd::kType:
        return new CAnimEventInfoFallEnd();
    case CAnimEventInfoKetrecState::kType:
        return new CAnimEventInfoKetrecState();
    default:
        // Null alone does not mean a bad id: 10 is a known type that has no case here. IsKnownType
        // tells the two apart.
        return nullptr;
    }
}

bool CAnimEventInfoBase::IsKnownType(int32_t typeId)
{
    constexpr int32_t kUnusedType = 9;
    // So 8, 10 and 12 pass, while 9, 13 and negative ids fail.
    return typeId >= 0 && typeId <= 12 && typeId != kUnusedType;
}

void CAnimEventInfoBase::SerializeInt(C2Archive& archive, int32_t& value)
{
    // One call serves both directions, so saving and loading cannot differ in field order. The
    // value is changed only when loading.
    if (archive.IsStoring())
        archive.WriteInt32(value);
    else
        archive.ReadInt32(value);
}

int32_t FindAnimationNameIndex(const C2String& name)
{
    return AnimationTypeFromName(name);
}
