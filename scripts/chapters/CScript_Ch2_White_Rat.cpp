/*
 * Measures how long a rat stays alarmed and turns a long enough chase into its death and a piece
 * of loot. Each Update finds the rat, asks whether it is chased and adds up game time, all through
 * the function table g_ratAccess, which SetRatAccess can replace. The table is shared by all
 * instances of the script, not held by each one.
 */
#include "scripts/chapters/CScript_Ch2_White_Rat.h"

#include "ai/CCritterAI.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/critter/CCritter.h"
#include "units/registry/CEntityManager.h"
#include "world/SLootItem.h"

namespace
{
CMovingUnitActor* FindMapRat(uint32_t& id, uint32_t typeHash)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Once an id is stored, only that rat is looked up; when it is gone the result is null and no
    // other rat of the type takes its place.
    if (id != 0)
        return entities != nullptr ? entities->GetCritter(id) : nullptr;
    auto* rat = dynamic_cast<CCritter*>(FindCritterByTypeHash(typeHash));
    if (rat != nullptr)
        id = rat->id;
    return rat;
}

// Alarmed, unless it walks in its event mode (walking and event flags both
// set): then it is led, not chased.
bool MapRatChased(CMovingUnitActor& rat)
{
    auto* critter = dynamic_cast<CCritter*>(&rat);
    if (critter == nullptr || critter->GetAI() == nullptr || critter->GetAI()->GetState() != CCritterAI::kStateAlert)
        return false;
    return !(critter->IsMoving() && critter->GetEventFlag());
}

void MapRatDies(CMovingUnitActor& rat)
{
    if (auto* critter = dynamic_cast<CCritter*>(&rat))
        critter->Die(0);
}

constexpr CScript_Ch2_White_Rat::SRatAccess kMapRat = {&FindMapRat, &MapRatChased, &MapRatDies};
const CScript_Ch2_White_Rat::SRatAccess* g_ratAccess = &kMapRat;
} // namespace

void CScript_Ch2_White_Rat::SetRatAccess(const SRatAccess* access)
{
    g_ratAccess = access != nullptr ? access : &kMapRat;
}

bool CScript_Ch2_White_Rat::Update()
{
    // Hashed once: the script looks for its rat every frame.
    static const uint32_t ratType = HashName(u"mutant_rat_white");
    CMovingUnitActor* rat = g_ratAccess->find(m_nRatId, ratType);
    // Killed or removed otherwise: no drop.
    if (rat == nullptr)
        return false;
    if (!g_ratAccess->isChased(*rat))
    {
        // Both values go back to 0, so 4900 ms of chase followed by one calm frame count for
        // nothing.
        m_nStepStart = 0;
        m_nChasedTime = 0;
        return true;
    }
    const uint32_t now = ScriptGameTimeMs();
    // 0 means that no step is running, so the first chased frame only sets the start.
    if (m_nStepStart == 0)
        m_nStepStart = now;
    // Unsigned difference: the game clock is compared as it wraps.
    const uint32_t step = now - m_nStepStart;
    if (step < kStepMs)
        return true;
    // The whole step is added, not just 100 ms. With frames of 16 ms a step closes after 112 ms,
    // and the 45th step brings the total to 5040 and ends the chase.
    m_nChasedTime += step;
    m_nStepStart = now;
    if (m_nChasedTime < kChaseMs)
        return true;

    // Place and direction are read before the rat dies, because the loot needs both afterwards.
    const D3DXVECTOR2 at = GroundPoint(rat->GetPosition());
    D3DXVECTOR2 facing;
    rat->GetDirection2D(facing);
    g_ratAccess->die(*rat);
    SLootItem egg;
    egg.kind = LOOT_ARTIFACT_NEW;
    egg.value = static_cast<int32_t>(HashName(u"Superegg_Rat"));
    egg.rarity = 0;
    ScriptSendAddLootToMap(egg, at, facing);
    return false;
}
