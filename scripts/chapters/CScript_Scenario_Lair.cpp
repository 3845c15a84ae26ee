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
    m_GateSound = GetBaseDirectory() + u"Sounds\\Misc\\vaskapu_nyit__01.ogg";
    for (const char16_t* name : {u"Gate_trofeaterem", u"Gate_dolgozoszoba"})
    {
        SAutoDoor door;
        door.nameHash = HashName(name);
        door.name = C2String(name);
        m_AutoDoors.Add(door);
    }
    for (int32_t level = 1; level <= 3; ++level)
        LairUpkeepGeneratorEffects(level, m_GeneratorEffects[level - 1]);
    m_TankEffect = C2String(u"terepek\\Lair_gepezet\\tartaly.QZE");
    for (const char16_t* key : {u"Scenario\\scenario_cave;banya_waypoint", u"Scenario\\scenario_nagyerdo;nagyerdo_waypoint_1",
                                u"Scenario\\scenario_fenyves;waypoint_fenyves",
                                u"Scenario\\scenario_viztisztito_1;Waypoint_Viztisztito1"})
        m_ScenarioWaypoints.Add(C2String(key));
}

CScript_Scenario_Lair::~CScript_Scenario_Lair() = default;

void CScript_Scenario_Lair::GetGeneratorObjectNames(int32_t slot, A2Array<C2String>& names)
{
    LairUpkeepGeneratorObjectNames(slot, names);
}

void CScript_Scenario_Lair::OnEvent(E2Event event, uint64_t /*parameter*/, void* /*pointer*/)
{
    if (event == E2EVENT_GENERATOR_CHANGED)
        m_bGeneratorRefreshPending = true;
}

void CScript_Scenario_Lair::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    for (const A2Array<C2String>& list : m_GeneratorEffects)
        for (const C2String& file : list)
            effectNames.Add(file);
    effectNames.Add(m_TankEffect);
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->LoadSound(m_GateSound);
}

void CScript_Scenario_Lair::LoadState(const C2ScriptData& /*data*/)
{
    m_bStorageOpen = false;
    m_bSetupPending = true;
}

bool CScript_Scenario_Lair::SaveState(C2ScriptData& /*data*/)
{
    return true;
}

void CScript_Scenario_Lair::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    uint32_t hash = 0;
    bool open = false;
    if (LairUpkeepReadDoor(block, length, hash, open))
        SetDoorState(hash, open, false);
}

void CScript_Scenario_Lair::SetDoorState(uint32_t gateHash, bool open, bool instant)
{
    LairUpkeepSetDoorState(SCRIPTTYPE_BATTLE_SCENARIO_LAIR, gateHash, open, instant, m_bStorageOpen, m_GateSound);
}

bool CScript_Scenario_Lair::Update()
{
    if (ScriptIsRealmMaster())
    {
        if (m_bGeneratorRefreshPending)
        {
            LairUpkeepRefreshGenerators(m_GeneratorEffects, m_TankEffect);
            m_bGeneratorRefreshPending = false;
        }
        for (SAutoDoor& door : m_AutoDoors)
        {
            const bool occupied = LairUpkeepDoorOccupied(door.name);
            if ((occupied ? 1 : 0) == door.state)
                continue;
            SetDoorState(door.nameHash, occupied, door.state == -1);
            door.state = occupied ? 1 : 0;
        }
    }
    if (m_bSetupPending)
    {
        m_bSetupPending = false;
        if (CCharacterProfile* profile = CMainCore::FindProfile())
        {
            profile->SetLair(C2String(u"Scenario\\scenario_Lair"));
            for (const C2String& key : m_ScenarioWaypoints)
                profile->AddWaypoint(key);
        }
    }
    return true;
}
