/*
 * Lands a melee hit in three steps: find the target, check the range, then act by the kind of
 * thing struck. Perform looks the target up by kind and id and falls back on FindSubstitute when
 * it is gone. Whatever was found must then pass InStrikeRange. Soldiers and misses both end in the
 * striker's RollDefense, where null stands for hitting nothing; other kinds have their own
 * reactions.
 */
#include "units/animation/CAnimEventInfoStrike.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CBodyPartBase.h"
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

// Compares squared distances in x and y, then the angle off the attacker's facing.
bool InStrikeRange(CSoldier* attacker, CActor* target)
{
    const D3DXVECTOR3& a = attacker->GetPosition();
    const D3DXVECTOR3& b = target->GetPosition();
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float reach = kStrikeMaxDistance + attacker->GetSize().x + target->GetSize().x;
    // The melee range joins as a square beside the squared reach. With sizes of 10 each, reach is
    // 20 + 10 + 10 = 40; a squared range of 900 gives 900 + 1600 = 2500, so the strike lands up to
    // a distance of 50.
    if (dx * dx + dy * dy > attacker->GetMeleeRangeSq() + reach * reach)
        return false;
    const D3DXVECTOR3& facing = attacker->GetDirection();
    const float lf = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    const float lt = std::sqrt(dx * dx + dy * dy);
    // Without a facing or a distance there is no angle to measure, and dividing by the lengths
    // would fail; being close enough is then sufficient.
    if (lf <= 0.0f || lt <= 0.0f)
        return true;
    float cosine = (facing.x * dx + facing.y * dy) / (lf * lt);
    // Rounding can push the quotient just past 1 or -1, where acos gives NaN and the comparison
    // below would turn a hit into a miss.
    cosine = cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine;
    return std::acos(cosine) * 180.0f / 3.14159265f <= kStrikeMaxAngleDegrees;
}

// The widest angle off the attacker's facing at which a substitute target is taken, in radians.
constexpr float kSubstituteCone = 1.5f;

// When the struck target has gone: the first unit registered near the attacker
// that may be struck (targetable, hostile unless it is no soldier, in reach,
// in front); null when none.
CActor* FindSubstitute(CSoldier* striker)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlacementChecker* grid = battle != nullptr ? battle->GetPlacementChecker() : nullptr;
    if (grid == nullptr)
        return nullptr;
    A2Array<SIDHolder> near;
    grid->GetUnitsNear(striker, near, 0);
    const D3DXVECTOR3& facing = striker->GetDirection();
    const float facingAngle = std::atan2(facing.y, facing.x);
    for (const SIDHolder& holder : near)
    {
        CActor* candidate = CActor::FindActor(holder);
        // The search is centred on the striker, so it must not pick itself.
        if (candidate == nullptr || candidate == striker)
            continue;
        auto* soldier = dynamic_cast<CSoldier*>(candidate);
        const bool targetable = soldier != nullptr ? soldier->IsTargetable() : candidate->IsAttackable();
        if (!targetable || (soldier != nullptr && !striker->IsEnemy(soldier)))
            continue;
        if (!candidate->IsInAttackRange(striker))
            continue;
        const D3DXVECTOR3& at = candidate->GetPosition();
        const D3DXVECTOR3& own = striker->GetPosition();
        // The difference of two atan2 angles can leave the range -pi to pi, so it is wrapped back.
        // Facing 3.0 with a candidate at -3.0 gives -6.0, which becomes about 0.28: nearly
        // straight ahead.
        float angle = std::atan2(at.y - own.y, at.x - own.x) - facingAngle;
        while (angle > 3.14159265f)
            angle -= 2.0f * 3.14159265f;
        while (angle < -3.14159265f)
            angle += 2.0f * 3.14159265f;
        // The first match wins, not the nearest, so the grid's order decides. The cone is 1.5
        // radians, about 86 degrees, to either side.
        if (std::fabs(angle) <= kSubstituteCone)
            return candidate;
    }
    return nullptr;
}
} // namespace

void CAnimEventInfoStrike::Perform(CAnimActor* /*actor*/)
{
    if (attacker.kind != EID_SOLDIER)
        return;
    CSoldier* striker = FindSoldier(attacker.id);
    if (striker == nullptr || !striker->IsAlive())
        return;
    CActor* struck = nullptr;
    switch (target.kind)
    {
    case EID_SOLDIER:
        struck = FindSoldier(target.id);
        break;
    case EID_CRITTER:
        if (CEntityManager* entities = CMainCore::FindEntityManager())
            struck = entities->GetCritter(target.id);
        break;
    case EID_TREASURE_CHEST:
    case EID_BODY_PART:
    case EID_OBSTACLE:
        struck = CActor::FindActor(target);
        break;
    default:
        break;
    }
    if (struck == nullptr)
    {
        // Also reached when the target's kind is none of those above.
        struck = FindSubstitute(striker);
        if (struck == nullptr)
        {
            striker->RollDefense(nullptr);
            return;
        }
    }
    // A target out of range is not replaced by a substitute; the strike becomes a miss.
    if (!InStrikeRange(striker, struck))
        struck = nullptr;
    if (struck != nullptr && struck->kind != EID_SOLDIER)
    {
        switch (struck->kind)
        {
        case EID_TREASURE_CHEST:
            struck->Interact(striker);
            break;
        case EID_BODY_PART:
            if (auto* part = dynamic_cast<CBodyPartBase*>(struck))
                part->RollOwnerDefense(striker);
            break;
        case EID_OBSTACLE:
            if (auto* hero = dynamic_cast<CHero*>(striker))
                hero->AttackObstacle(struck);
            break;
        case EID_CRITTER:
            if (auto* critter = dynamic_cast<CCritter*>(struck))
                critter->Die(striker->id);
            break;
        default:
            break;
        }
        return;
    }
    // Other kinds have returned above, so struck is a soldier or null here and the unchecked cast
    // holds.
    striker->RollDefense(static_cast<CSoldier*>(struck));
}

void CAnimEventInfoStrike::Serialize(C2Archive& archive)
{
    archive.SerializeID(attacker);
    archive.SerializeID(target);
}
