#pragma once
// Small services the soldier AI's files share: the battle stream, the battle
// core's game time and the orders the AI hands on.
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/registry/CEntityManager.h"
#include "platform/D3DXMath.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <cstdint>

namespace soldier_ai
{
// A float in [a, b) from the battle stream; equal bounds return the bound without a draw.
inline float RandFloat(float a, float b)
{
    if (a == b)
        return a;
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandFloatRange(RG_BATTLE_SYSTEM, a, b) : a;
}

// An integer in [a, b) from the battle stream; an empty range returns a.
inline int32_t RandInt(int32_t a, int32_t b)
{
    if (b <= a)
        return a;
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, a, b) : a;
}

// The battle core's elapsed game time in milliseconds (0 without a battle).
inline uint32_t GameTimeMs()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetGameTimeMs()) : 0u;
}

inline D3DXVECTOR2 Ground(const D3DXVECTOR3& v) { return D3DXVECTOR2(v.x, v.y); }

inline float DistanceSq2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

inline bool IsFinite2D(const D3DXVECTOR2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// An order of the kind for the unit, other fields at their defaults.
inline SBattleCommand MakeOrder(CSoldier* unit, int32_t kind)
{
    SBattleCommand order(kind, 0);
    order.UnitId = static_cast<int32_t>(unit->id);
    return order;
}

// Through the battle core, which records the order for replication.
inline bool IssueOrder(const SBattleCommand& order)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr && battle->IssueCommand(order);
}

inline CSoldier* FindSoldier(uint32_t id)
{
    if (id == 0 || !CMainCore::HasInstance())
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}
} // namespace soldier_ai
