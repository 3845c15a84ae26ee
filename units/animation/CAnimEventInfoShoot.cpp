/*
 * Resolves the moment of firing for a shooter found by id. A pending shot skill gets the first
 * chance; if it takes the shot, Perform stops there. Otherwise the shot sound plays and the battle
 * core resolves an ordinary shot. Nothing happens without a shooter or a battle core.
 */
#include "units/animation/CAnimEventInfoShoot.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cfloat>

namespace
{
// The equipment slot checked for a rifle when the sound is chosen.
constexpr int32_t kShootRifleSlot = 2;

// The shooter's pending shot skill, cast at itself, the target's position or
// the target by where the skill aims; false when the skill does not take the shot.
bool CastPendingShotSkill(CSoldier* shooter, CActor* target)
{
    C2Spell* spell = shooter->GetPendingStrikeSkill() != 0 ? shooter->FindSpell(shooter->GetPendingStrikeSkill())
                                                           : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr)
        return false;
    const int32_t aim = static_cast<int32_t>(skill->GetFirstCastTarget().castTarget);
    const bool atCaster = aim == 1;
    // With no target these two aims fail, so the skill stays pending and the ordinary shot goes
    // ahead.
    const bool atPosition = target != nullptr && aim == 5;
    const bool atUnit = target != nullptr && aim == 2;
    if (!atCaster && !atPosition && !atUnit)
        return false;
    CMainCore* core = CMainCore::FindInstance();
    // True when there is no game control at all or a local realm control exists. OnCast is not
    // even asked when this is false.
    const bool host = core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
    if (host && spell->OnCast())
    {
        const D3DXVECTOR3 none(FLT_MAX, 0.0f, 0.0f);
        if (atCaster)
            spell->CreateMagic(SIDHolder(shooter->kind, shooter->id), none);
        else if (atPosition)
            spell->CreateMagicAt(target->GetPosition(), none);
        else
            spell->CreateMagic(SIDHolder(target->kind, target->id), none);
    }
    // Reached even if OnCast refused or this side is not the host: the skill is used up, and
    // returning true keeps Perform from firing an ordinary shot as well.
    shooter->SetPendingStrikeSkill(0);
    return true;
}
} // namespace

void CAnimEventInfoShoot::Perform(CAnimActor* /*actor*/)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSoldier* shooter = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(shooterId)) : nullptr;
    if (shooter == nullptr || battle == nullptr)
        return;
    CActor* aimed = CActor::FindActor(target);
    if (CastPendingShotSkill(shooter, aimed))
        return;
    uint32_t sound = HashName(u"shoot");
    if (auto* hero = dynamic_cast<CHero*>(shooter))
    {
        const CArtifact* item = hero->GetEquipment(kShootRifleSlot);
        if (item != nullptr && item->GetProperties() != nullptr &&
            item->GetProperties()->subType == ARTIFACT_SUBTYPE_RIFLE)
            sound = HashName(u"shoot_rifle");
    }
    shooter->PlaySound(sound, false, false, 0, true);
    // The shot takes its direction from the shooter's facing, not from the target, so it can be
    // resolved with aimed null.
    D3DXVECTOR3 facing = shooter->GetDirection();
    battle->ResolveShot(shooter->GetPosition(), D3DXVECTOR2(facing.x, facing.y), shooter, aimed, nullptr, nullptr, 0,
                        FLT_MAX, 0);
}

void CAnimEventInfoShoot::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
        archive.WriteInt32(shooterId);
    else
        archive.ReadInt32(shooterId);
    archive.SerializeID(target);
}
