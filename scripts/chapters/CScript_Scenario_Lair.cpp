/*
 * Keeps the lair running and registers it with the character's profile. The realm master does an
 * upkeep step in each update, while the setup of lair and waypoints is done on every machine when
 * its flag is set. Events merely raise a flag for later work.
 */
#include "scripts/chapters/CScript_Scenario_Lair.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/chapters/LairUpkeepCommon.h"
#include "scripts/framework/SharedScriptFunctions.h"

CScript_Scenario_Lair::CScript_Scenario_Lair()
{
    CEventHandler::Register(this, E2EVENT_GENERATOR_CHANGED);
    // Each key joins a map path and a waypoint name with a semicolon. Update passes the whole key
    // to AddWaypoint.
    for (const char16_t* key : {u"Scenario\\scenario_cave;banya_waypoint", u"Scenario\\scenario_nagyerdo;nagyerdo_waypoint_1",
                                u"Scenario\\scenario_fenyves;waypoint_fenyves",
                                u"Scenario\\scenario_viztisztito_1;Waypoint_Viztisztito1"})
        m_ScenarioWaypoints.Add(C2String(key));
}

CScript_Scenario_Lair::~CScript_Scenario_Lair() = default;

void CScript_Scenario_Lair::OnEvent(E2Event event, uint64_t /*parameter*/, void* /*pointer*/)
{
    if (event == E2EVENT_GENERATOR_CHANGED)
        m_bGeneratorRefreshPending = true;
}

void CScript_Scenario_Lair::LoadState(const C2ScriptData& /*data*/)
{
    // Nothing is read from the saved data. A load resets the storage flag and asks for the setup
    // again.
    m_bStorageOpen = false;
    m_bSetupPending = true;
}

bool CScript_Scenario_Lair::SaveState(C2ScriptData& /*data*/)
{
    // The script writes no values of its own, which fits LoadState.
    return true;
}

bool CScript_Scenario_Lair::Update()
{
    if (ScriptIsRealmMaster())
        UpkeepStep();
    if (m_bSetupPending)
    {
        // Cleared first, so the setup runs once for each load and not in every update.
        m_bSetupPending = false;
        if (CCharacterProfile* profile = CMainCore::FindProfile())
        {
            profile->SetLair(C2String(u"Scenario\\scenario_Lair"));
            for (const C2String& key : m_ScenarioWaypoints)
                profile->AddWaypoint(key);
        }
    }
    // The script never ends by itself.
    return true;
}
