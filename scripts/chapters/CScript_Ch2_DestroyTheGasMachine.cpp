/*
 * Makes badly hurt soldiers withdraw to a nearby barrel, and switches off the gas area once no
 * barrel is left alive. A damage event leads to OnSoldierHit, which picks a barrel and stores the
 * pair in m_Refuges; every Update then steers the stored pairs until the enemy has recovered or
 * one of the two is dead. Barrels are known by the id list that RebuildBarrels fills from Update,
 * and while that list is empty no hit creates a pair.
 */
#include "scripts/chapters/CScript_Ch2_DestroyTheGasMachine.h"

#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "skills/BattleGathering.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CAreaEffectObject.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace ch2_scenes;

// A barrel is a refuge within 300; an enemy waits within 120 of it, and is
// sent back to 90 (120 x 0.75) when it strays farther.
constexpr float kGasRefugeReachSq = 300.0f * 300.0f;
constexpr float kGasWaitRadius = 120.0f;
constexpr float kGasWaitRadiusSq = kGasWaitRadius * kGasWaitRadius;
// Aiming inside the limit leaves 30 units of slack, so an enemy that stops slightly short of its
// spot or is pushed a little is not sent back at once.
constexpr float kGasWaitPoint = kGasWaitRadius * 0.75f;
// Withdrawal starts below half health and ends above this share. With a maximum of 200 an enemy
// goes under 100 and is released over 150; the gap keeps it from switching back and forth around
// one value.
constexpr float kGasReleaseShare = 0.75f;

// The distance stays squared to save the root, so it may only be compared with the squared limits.
float GasDistanceSq(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

void GasSetUncontrollable(CSoldier& unit, bool on)
{
    unit.SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, on, -1.0f, false);
}
} // namespace

CScript_Ch2_DestroyTheGasMachine::CScript_Ch2_DestroyTheGasMachine() : m_nBarrelType(HashName(u"gas_machine_barrel"))
{
    Register(this, E2EVENT_DAMAGE_TAKEN);
}

CScript_Ch2_DestroyTheGasMachine::~CScript_Ch2_DestroyTheGasMachine() = default;

void CScript_Ch2_DestroyTheGasMachine::LoadState(const C2ScriptData& data)
{
    // A save without the entry reads as 0, which means not finished. Refuge pairs are not saved,
    // so they are dropped here and arise anew from later hits, while the barrel ids are collected
    // again by the next Update.
    m_bBarrelsFinished = data.GetInt(u"BarrelsFinished", 0) == 1;
    m_Refuges.Clear();
    m_bRebuildBarrels = true;
}

bool CScript_Ch2_DestroyTheGasMachine::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"BarrelsFinished"), m_bBarrelsFinished ? 1 : 0);
    return true;
}

void CScript_Ch2_DestroyTheGasMachine::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // A soldier's hit carries (attacker << 32) | victim without a record; the
    // event with a record (the hit object first) is an obstacle's, which
    // never flees.
    if (event != E2EVENT_DAMAGE_TAKEN || pointer != nullptr)
        return;
    OnSoldierHit(static_cast<uint32_t>(parameter & 0xFFFFFFFFu));
}

void CScript_Ch2_DestroyTheGasMachine::OnSoldierHit(uint32_t targetId)
{
    if (m_Barrels.IsEmpty() || targetId == 0)
        return;
    CEntityManager* entities = Entities();
    CSoldier* target = entities != nullptr ? entities->GetSoldier(targetId) : nullptr;
    if (target == nullptr || !target->IsAlive() || target->IsHero())
        return;
    const CUnitProperties* type = target->GetUnitProperties();
    if (type != nullptr && type->iscompanion)
        return;
    // Exactly half health does not count as badly hurt. A unit that cannot move is passed over,
    // since it could not reach a barrel.
    if (!(target->GetHealth() < static_cast<float>(target->GetMaxHealth(false)) * 0.5f) || !target->CanMove())
        return;
    const D3DXVECTOR2 at(target->GetPosition().x, target->GetPosition().y);
    uint32_t refuge = 0;
    // Starting from the reach instead of a huge number makes one comparison do both jobs: it finds
    // the nearest barrel and rejects those at 300 or farther.
    float nearestSq = kGasRefugeReachSq;
    for (uint32_t barrelId : m_Barrels)
    {
        CSoldier* barrel = entities->GetSoldier(barrelId);
        if (barrel == nullptr || !barrel->IsAlive())
            continue;
        const float distanceSq = GasDistanceSq(D3DXVECTOR2(barrel->GetPosition().x, barrel->GetPosition().y), at);
        // Strictly nearer: on equal distances the first in the list stays.
        if (distanceSq < nearestSq)
        {
            nearestSq = distanceSq;
            refuge = barrelId;
        }
    }
    if (refuge == 0)
        return;
    // The flag set here lasts until UpdateRefuges handles the pair; that method clears it and
    // decides afresh whether the enemy still has to walk.
    GasSetUncontrollable(*target, true);
    m_Refuges.Set(targetId, refuge);
}

void CScript_Ch2_DestroyTheGasMachine::RebuildBarrels()
{
    m_Barrels.Clear();
    CEntityManager* entities = Entities();
    if (entities == nullptr)
        return;
    // Dead barrels are listed too, because only the type is compared; code that goes through the
    // list has to test IsAlive itself.
    for (const auto& [id, soldier] : entities->GetSoldiers())
        if (soldier != nullptr && soldier->GetUnitProperties() != nullptr &&
            soldier->GetUnitProperties()->namehash == m_nBarrelType)
            m_Barrels.Add(id);
}

void CScript_Ch2_DestroyTheGasMachine::UpdateRefuges()
{
    if (m_Refuges.IsEmpty())
        return;
    CEntityManager* entities = Entities();
    // The orders below may reach other code; the step works on a copy of the
    // pairs and removes a pair only while it is still the one it saw.
    m_Step.Clear();
    for (const auto& [enemy, barrel] : m_Refuges)
        m_Step.Add(SRefugePair{enemy, barrel});
    for (const SRefugePair& pair : m_Step)
    {
        CSoldier* enemy = entities != nullptr ? entities->GetSoldier(pair.enemy) : nullptr;
        CSoldier* barrel = entities != nullptr ? entities->GetSoldier(pair.barrel) : nullptr;
        const uint32_t* current = m_Refuges.Find(pair.enemy);
        // An order given earlier in this loop may have removed this pair or tied the enemy to
        // another barrel. Such a pair is skipped, so that the newer entry is not erased by
        // mistake.
        if (current == nullptr || *current != pair.barrel)
            continue;
        if (enemy == nullptr || barrel == nullptr || !enemy->IsAlive() || !barrel->IsAlive())
        {
            m_Refuges.Erase(pair.enemy);
            continue;
        }
        // Control is given back first for every living pair, and only the branch that sends the
        // enemy walking takes it away again. An enemy that is released or already close to its
        // barrel thus stays controllable.
        GasSetUncontrollable(*enemy, false);
        if (enemy->GetHealth() > static_cast<float>(enemy->GetMaxHealth(false)) * kGasReleaseShare)
        {
            m_Refuges.Erase(pair.enemy);
            continue;
        }
        const D3DXVECTOR2 refuge(barrel->GetPosition().x, barrel->GetPosition().y);
        const D3DXVECTOR2 at(enemy->GetPosition().x, enemy->GetPosition().y);
        if (GasDistanceSq(at, refuge) > kGasWaitRadiusSq)
        {
            // The direction points from the barrel to the enemy, so the enemy stops on the side it
            // comes from. With the barrel at (0, 0) and the enemy at (200, 0) it becomes (1, 0)
            // and the spot (90, 0). The length is above 120 in this branch, so the division cannot
            // be by zero.
            D3DXVECTOR2 direction(at.x - refuge.x, at.y - refuge.y);
            const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
            direction.x /= length;
            direction.y /= length;
            D3DXVECTOR2 spot(refuge.x + direction.x * kGasWaitPoint, refuge.y + direction.y * kGasWaitPoint);
            const CUnitProperties* type = enemy->GetUnitProperties();
            // The longer side of the unit serves as its radius, so an oblong unit is given enough
            // room; without properties it counts as a point.
            const float radius = type != nullptr ? std::max(type->size.x, type->size.y) : 0.0f;
            FindFreePositionNear(spot, direction, radius, spot);
            MoveTo(enemy, spot);
            GasSetUncontrollable(*enemy, true);
            continue;
        }
        D3DXVECTOR2 destination;
        // A close enemy may still be under way, so its destination is checked as well as its
        // position.
        enemy->GetDestination2D(destination);
        // Heading away from the barrel: stopped, and left to its own AI by the barrel.
        if (GasDistanceSq(destination, refuge) > kGasWaitRadiusSq)
        {
            SBattleCommand stop(SBattleCommand::KIND_STOP, 0);
            enemy->GiveCommand(stop);
        }
    }
}

bool CScript_Ch2_DestroyTheGasMachine::Update()
{
    if (m_bRebuildBarrels)
    {
        // The flag is lowered before the work, so the list is built once per request and not on
        // every update.
        m_bRebuildBarrels = false;
        RebuildBarrels();
    }
    if (!m_bBarrelsFinished)
    {
        CEntityManager* entities = Entities();
        // An empty list gives the same answer as a list of dead barrels, and one living barrel is
        // enough to end the search.
        bool anyAlive = false;
        for (uint32_t barrelId : m_Barrels)
        {
            const CSoldier* barrel = entities != nullptr ? entities->GetSoldier(barrelId) : nullptr;
            if (barrel != nullptr && barrel->IsAlive())
            {
                anyAlive = true;
                break;
            }
        }
        if (!anyAlive)
        {
            CGameObjectManager* objects = SceneObjects();
            if (CAreaEffectObject* gas = objects != nullptr ? objects->FindAreaEffectByName(C2String(u"Gas_damage_sewer"))
                                                            : nullptr)
                gas->SetActive(false);
            // This is set whether or not the gas area was found, so the search for living barrels
            // ends for good; the value is also what SaveState writes.
            m_bBarrelsFinished = true;
        }
    }
    // Refuges are handled even after the barrels are finished: pairs whose barrel has died are
    // still in the map and are removed here.
    UpdateRefuges();
    return true;
}
