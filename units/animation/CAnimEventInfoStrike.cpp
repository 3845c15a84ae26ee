#include "units/animation/CAnimEventInfoStrike.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>

namespace
{
// How far beyond its reach and both sizes a strike still lands, and the widest
// angle off the attacker's facing, in degrees.
constexpr float kStrikeMaxDistance = 20.0f;
constexpr float kStrikeMaxAngleDegrees = 180.0f;

CSoldier* FindSoldier(uint32_t soldierId)
{
    CEntityManager* entities = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetEntityManager() : nullptr;
    return entities != nullptr ? entities->GetSoldier(soldierId) : nullptr;
}

bool InStrikeRange(CSoldier* attacker, CSoldier* target)
{
    const D3DXVECTOR3& a = attacker->GetPosition();
    const D3DXVECTOR3& b = target->GetPosition();
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float reach = kStrikeMaxDistance + attacker->GetSize().x + target->GetSize().x;
    if (dx * dx + dy * dy > attacker->GetMeleeRangeSq() + reach * reach)
        return false;
    const D3DXVECTOR3& facing = attacker->GetDirection();
    const float lf = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    const float lt = std::sqrt(dx * dx + dy * dy);
    if (lf <= 0.0f || lt <= 0.0f)
        return true;
    float cosine = (facing.x * dx + facing.y * dy) / (lf * lt);
    cosine = cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine;
    return std::acos(cosine) * 180.0f / 3.14159265f <= kStrikeMaxAngleDegrees;
}
} // namespace

void CAnimEventInfoStrike::Perform(CAnimActor* /*actor*/)
{
    if (attacker.kind != EID_SOLDIER)
        return;
    CSoldier* striker = FindSoldier(attacker.id);
    if (striker == nullptr || !striker->IsAlive())
        return;
    // Only soldier targets are struck here; chests, obstacles and critters
    // join with their own kinds.
    CSoldier* victim = target.kind == EID_SOLDIER ? FindSoldier(target.id) : nullptr;
    if (victim != nullptr && !InStrikeRange(striker, victim))
        victim = nullptr;
    striker->RollDefense(victim);
}

void CAnimEventInfoStrike::Serialize(C2Archive& archive)
{
    archive.SerializeID(attacker);
    archive.SerializeID(target);
}
