#include "units/registry/CBodyPartBase.h"

#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
// The body-part kind whose hits are the owner's.
constexpr int32_t kDamageForwardingPart = 3;
} // namespace

CSoldier* CBodyPartBase::GetOwnerSoldier()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(m_OwnerId) : nullptr;
}

bool CBodyPartBase::IsOwnerTargetable()
{
    CSoldier* owner = GetOwnerSoldier();
    return owner != nullptr && owner->IsTargetable();
}

void CBodyPartBase::ForwardDamage(CSoldier* attacker, A2Array<SDamage>& damage)
{
    if (m_BodyPartKind != kDamageForwardingPart || attacker == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr)
        battle->ApplyDamage(GetOwnerSoldier(), attacker, &damage, nullptr, 0);
}

// The roll runs on the striking soldier with the struck one, as every strike
// landing does: the attacker's strike resolved against the owner.
bool CBodyPartBase::RollOwnerDefense(CSoldier* attacker)
{
    CSoldier* owner = GetOwnerSoldier();
    return owner != nullptr && attacker != nullptr && attacker->RollDefense(owner);
}
