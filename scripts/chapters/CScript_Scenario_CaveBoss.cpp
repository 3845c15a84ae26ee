/*
 * Steps a boss fight through three states: 0 before the start, 1 while the worm lives and 2 once
 * it is dead. Update finds the worm on the host, starts the fight and calls wormcave::FightStep
 * with the shared m_Fight, and OnEvent passes used objects to the same fight data. SetState plans
 * the first wave and earthquake, so state 1 has to be entered through it. The last update kills
 * the remaining enemies and ends the script.
 */
#include "scripts/chapters/CScript_Scenario_CaveBoss.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CInteractableObject.h"

namespace
{
// OnEvent reads the object used from this event's pointer and the user's id from its parameter.
constexpr E2Event kScenarioCaveInteractionUsed = static_cast<E2Event>(43);
} // namespace

CScript_Scenario_CaveBoss::CScript_Scenario_CaveBoss()
    : m_PillarEffectAfter(u"terepek\\wormcave_oszlopok\\oszlop_after.QZE"),
      m_PillarEffectBefore(u"terepek\\wormcave_oszlopok\\oszlop_before.QZE"),
      m_CollectorEffect(u"terepek\\wormcave_oszlopok\\aramgyujto.QZE")
{
    // The types are kept as name hashes in the fight data, so they have to be in place before
    // CollectPreloads passes that data on.
    for (const char16_t* type : {u"scen1_bloated_gargantula_noxp", u"scen1_shrieking_gargantula_noxp",
                                 u"scen1_speckled_gargantula_noxp", u"scen1_webspinner_gargantula_noxp"})
        m_Fight.spiderTypes.Add(HashName(type));
    // This fight switches its generators' effects with 1, 1, 0.
    m_Fight.effectFlags[2] = 0;
    CEventHandler::Register(this, kScenarioCaveInteractionUsed);
}

ESCRIPTTYPEID CScript_Scenario_CaveBoss::GetTypeId() { return static_cast<ESCRIPTTYPEID>(kTypeId); }

// Looks for the worm by name until Update has stored its id, and by id from then on. The result
// may be null in both cases, so callers have to be ready for that.
CSoldier* CScript_Scenario_CaveBoss::GetWorm()
{
    if (m_WormId != 0)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        return entities != nullptr ? entities->GetSoldier(m_WormId) : nullptr;
    }
    return FindPlayerSoldierByName(C2String(u"scen2_worm_boss"));
}

void CScript_Scenario_CaveBoss::EarthquakeStrike(int32_t count) { wormcave::EarthquakeStrike(GetWorm(), count); }

void CScript_Scenario_CaveBoss::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    wormcave::CollectPreloads(m_Fight, m_PillarEffectBefore, m_PillarEffectAfter, m_CollectorEffect, unitTypes,
                              effectNames);
}

void CScript_Scenario_CaveBoss::LoadState(const C2ScriptData& data)
{
    m_State = data.GetInt(kScriptStateKey, 0);
    m_Fight.Load(data);
    // The id is not part of the saved data. Zero sends GetWorm back to the search by name.
    m_WormId = 0;
}

bool CScript_Scenario_CaveBoss::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_State);
    m_Fight.Save(data);
    return true;
}

void CScript_Scenario_CaveBoss::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t state = 0;
    if (ReadAnnouncedState(block, length, state))
        SetState(state);
}

void CScript_Scenario_CaveBoss::SetState(int32_t state)
{
    m_State = state;
    AnnounceState(state);
    // The times are planned on the host alone and just on entering state 1.
    if (state != 1 || !ScriptIsRealmMaster())
        return;
    const uint32_t now = ScriptGameTimeMs();
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // The first wave comes 8000 to 11000 ms from now: at 100000 that is between 108000 and 111000.
    // Without a random generator it is the minimum, 108000.
    m_Fight.nextSpawnTime =
        now + (random != nullptr ? random->RandUIntRange(RG_BATTLE_SYSTEM, m_WaveIntervalMin, m_WaveIntervalMax)
                                 : m_WaveIntervalMin);
    wormcave::MakeGeneratorsReady(m_Fight);
    // The first earthquake falls somewhere within the 29000 ms interval, or is due at once without
    // a random generator.
    m_Fight.earthquakeTime = now + (random != nullptr ? random->RandUInt(RG_BATTLE_SYSTEM, m_EarthquakeInterval) : 0);
}

bool CScript_Scenario_CaveBoss::Update()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Before the level has started the worm may not be there yet, and the missing worm would end
    // the script below.
    if (battle == nullptr || !battle->IsLevelStarted())
        return true;
    const bool host = ScriptIsRealmMaster();
    CSoldier* worm = nullptr;
    if (host)
    {
        worm = GetWorm();
        // One-time setup of the worm. It has to come before SetState(1), since this condition no
        // longer holds in state 1. A map without the worm ends the script here.
        if (m_WormId == 0 && m_State < 1)
        {
            if (worm == nullptr)
                return false;
            worm->SetDeathKind(2);
            m_WormId = worm->id;
            m_AnimFallDown = worm->FindAnimation(static_cast<E2AnimationType>(54), C2String(u"drillworm_falldown"));
            m_AnimDown = worm->FindAnimation(static_cast<E2AnimationType>(54), C2String(u"drillworm_down"));
        }
        if (worm != nullptr && worm->IsAlive())
            wormcave::UpdateKnockDown(*worm, m_WormBurrowed, m_AnimFallDown, m_AnimDown);
    }

    // There is no return after the start, so the host takes its first fight step in this same
    // update.
    if (m_State == 0)
        SetState(1);
    if (m_State == 1)
    {
        // Only the host looks for the worm: elsewhere the script ends at its second update.
        if (worm == nullptr || !worm->IsAlive())
        {
            // State 2 is handled by the next update, which kills the remaining enemies and returns
            // false.
            SetState(2);
            return true;
        }
        wormcave::FightStep(m_Fight, *worm, ScriptGameTimeMs());
    }
    else if (m_State == 2)
    {
        if (host)
            wormcave::KillRemainingEnemies();
        return false;
    }
    if (host)
        wormcave::RefreshGeneratorEffects(m_Fight);
    return true;
}

void CScript_Scenario_CaveBoss::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != kScenarioCaveInteractionUsed || !ScriptIsRealmMaster())
        return;
    CInteractableObject* object = wormcave::InteractedObject(pointer);
    if (object == nullptr)
        return;
    // A parameter too large for an id becomes 0 instead of being cut down to another user's id.
    const uint32_t userId = parameter <= UINT32_MAX ? static_cast<uint32_t>(parameter) : 0;
    // One name marks the collector. Any other used object is offered to UseGenerator by its name
    // hash.
    if (object->GetInstanceNameHash() == HashName(u"aramgyujto"))
        wormcave::UseCollector(m_Fight, GetWorm(), m_CollectorEffect, userId, ScriptGameTimeMs());
    else
        wormcave::UseGenerator(m_Fight, object->GetInstanceNameHash(), userId);
}
