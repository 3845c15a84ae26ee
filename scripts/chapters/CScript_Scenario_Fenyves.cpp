/*
 * Runs a challenge that is won or lost inside events on the realm master. Update merely starts it,
 * makes the first count and ends the script once the state is won or lost. Damage to a hero can
 * lose it, and a death that leaves no strong hostile monster wins it. SetState carries the result
 * and opens the entrance, also when the state comes from a message.
 */
#include "scripts/chapters/CScript_Scenario_Fenyves.h"

#include "gamedata/state/C2ScriptData.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/StrongMonsterCount.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"

namespace
{
using namespace ch2_scenes;

// Below half of its maximum hit points with modifiers; a hero at exactly
// half stays in.
bool FenyvesBelowHalf(CSoldier& hero)
{
    // The division is done in doubles, as whole numbers would give 0 for every wounded hero. 100
    // of 201 is about 0.498 and loses, 100 of 200 is 0.5 and stays. A maximum of zero or less
    // never counts as below half.
    const int32_t maximum = hero.GetMaxHealth(false);
    return maximum > 0 && static_cast<double>(hero.GetHealth()) / static_cast<double>(maximum) < 0.5;
}
} // namespace

CScript_Scenario_Fenyves::CScript_Scenario_Fenyves()
{
    Register(this, E2EVENT_DEATH);
    Register(this, E2EVENT_DAMAGE_TAKEN);
}

void CScript_Scenario_Fenyves::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // Until Update has set the running state, and after a win or loss, events change nothing. A
    // result is therefore not overturned by a later hit or death.
    if (!IsRealmMaster() || m_nState != kStateRunning)
        return;
    CEntityManager* entities = Entities();
    if (event == E2EVENT_DAMAGE_TAKEN)
    {
        uint32_t victim = 0;
        // The victim's id is read from the event. If it cannot be read or its soldier is gone, the
        // hit is ignored.
        CSoldier* hit = entities != nullptr && ScriptHitSoldierId(parameter, pointer, victim) ? entities->GetSoldier(victim)
                                                                                             : nullptr;
        // One player hero below half is enough to lose for all. Hits on monsters do not matter.
        if (hit != nullptr && IsPlayerHeroUnit(*hit) && FenyvesBelowHalf(*hit))
            SetState(kStateLost);
        return;
    }
    if (event != E2EVENT_DEATH)
        return;
    // Counted afresh on every death: the living strong soldiers of the
    // hostile players.
    m_nMonstersLeft = CountHostileStrongMonsters().strong;
    // The count is fresh, so Update need not make it again.
    m_bRecountPending = false;
    if (m_nMonstersLeft < 1)
    {
        ShowChallengeCompleted();
        SetState(kStateWon);
    }
}

void CScript_Scenario_Fenyves::LoadState(const C2ScriptData& data)
{
    // A state no table row has (a damaged record) starts the challenge over.
    if (data.ints.Contains(C2String(kScriptStateKey)))
        m_nState = ReadSavedState(data, kScriptStateKey, kStateWon);
    // The number of monsters is not saved, so it is counted again on the map after a load.
    m_bRecountPending = true;
}

bool CScript_Scenario_Fenyves::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

void CScript_Scenario_Fenyves::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    if (ReadSceneMessage(block, length, kStateWon, value) == ESceneMessage::State)
        SetState(value);
}

void CScript_Scenario_Fenyves::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    if (state != kStateWon)
        return;
    CGameObjectManager* objects = SceneObjects();
    // The entrance is opened on whichever machine enters the won state. A map without it is passed
    // over.
    if (CEntranceObject* entrance = objects != nullptr ? objects->FindEntranceByName(C2String(u"scarecrow")) : nullptr)
        entrance->SetInteractionEnabled(true);
}

bool CScript_Scenario_Fenyves::Update()
{
    if (m_bRecountPending)
    {
        // This keeps the number right for GetMonstersLeft before the first death. A win is decided
        // in OnEvent, not here.
        m_nMonstersLeft = CountHostileStrongMonsters().strong;
        m_bRecountPending = false;
    }
    if (m_nState == kStateNotStarted)
    {
        SetState(kStateRunning);
        return true;
    }
    // False ends the script, in the first update after the result.
    return m_nState != kStateLost && m_nState != kStateWon;
}
