/*
 * Each death event is narrowed down to the red wisp by its unit name; then a fixed number of new
 * wisps is spawned from the dead one's place, facing and player. Nothing is kept between events.
 */
#include "scripts/chapters/CScript_Ch3_Inkchoice_Wisp.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

CScript_Ch3_Inkchoice_Wisp::CScript_Ch3_Inkchoice_Wisp()
    : m_nWispType(HashName(u"willow_inkchoice")), m_nRedWisp(HashName(u"willow_inkchoice_red"))
{
    Register(this, E2EVENT_DEATH);
}

void CScript_Ch3_Inkchoice_Wisp::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& /*effectNames*/)
{
    unitTypes.Add(static_cast<int32_t>(m_nWispType));
}

void CScript_Ch3_Inkchoice_Wisp::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_DEATH)
        return;
    // Killed: the soldier in the high half, the killer in the low one.
    const auto deadId = static_cast<uint32_t>(parameter >> 32);
    // A missing manager and a zero id both end as a null soldier, so one test below covers them.
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* dead = entities != nullptr && deadId != 0 ? entities->GetSoldier(deadId) : nullptr;
    // The name is lower-cased first because the hash it is compared with was made from a
    // lower-case name.
    if (dead == nullptr || HashName(UnitsOf(dead->GetName().ToLower())) != m_nRedWisp)
        return;
    const D3DXVECTOR2 at = GroundPoint(dead->GetPosition());
    D3DXVECTOR2 facing;
    dead->GetDirection2D(facing);
    CPlayer* owner = dead->GetPlayer();
    for (int32_t i = 0; i < kSplitCount; ++i)
    {
        CSoldier* wisp = SpawnScriptSoldier(m_nWispType, C2String(), at, facing, owner, true, 0, true);
        // A spawn that fails is skipped and the rest still appear.
        if (wisp != nullptr)
            wisp->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, kHiddenSeconds, false);
    }
}
