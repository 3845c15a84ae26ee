/*
 * Runs a timed challenge whose progress is counted on the realm master. Deaths and looted chests
 * reach OnEvent, which counts again and lets CheckMet move the state to met, while Update keeps
 * the clock and moves it to timed out. Update also drives the exit: a met challenge starts the
 * door, and the exit is enabled when the door reaches its last frame. Loading restores the state
 * and the elapsed time but leaves the counts to Recount.
 */
#include "scripts/chapters/CScript_Scenario_Cave.h"

#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/StrongMonsterCount.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/actors/CAnimActor.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTreasureChest.h"

#include <climits>

namespace
{
using namespace ch2_scenes;

// OnEvent takes the parameter of this event as the id of the chest that was looted.
constexpr E2Event kCaveChestLootedEvent = static_cast<E2Event>(50);
constexpr const char16_t* kCaveTimerKey = u"Timer";

// The corpses still to loot: closed chests of a corpse type. The chest just
// looted (looted) is left out: a use may come before its chest's state moves.
int32_t CountCaveCorpses(uint32_t looted = 0)
{
    CGameObjectManager* objects = SceneObjects();
    if (objects == nullptr)
        return 0;
    int32_t corpses = 0;
    for (CTreasureChest* chest : objects->GetChests())
        if (chest != nullptr && chest->id != looted && chest->IsCorpse() &&
            chest->GetState() == CTreasureChest::STATE_CLOSED)
            ++corpses;
    return corpses;
}

// Gives the animated actor linked to the door object, or null when the door is missing or its
// actor is of another kind. Update then skips the whole door step.
CAnimActor* CaveExitDoor(CGameObjectManager* objects, uint32_t doorHash)
{
    CInteractableObject* door = objects != nullptr ? objects->FindInteractable(doorHash) : nullptr;
    return door != nullptr ? dynamic_cast<CAnimActor*>(CActor::ResolveLinkedObject(door)) : nullptr;
}
} // namespace

CScript_Scenario_Cave::CScript_Scenario_Cave()
    : m_nExitHash(HashName(u"cave_exit")), m_nDoorHash(HashName(u"cave_exit_door"))
{
    Register(this, E2EVENT_DEATH);
    Register(this, kCaveChestLootedEvent);
}

// OnEvent also calls this when an event comes before the first update after a load. Otherwise a
// last death would meet the initial corpse count of zero and win the challenge with corpses still
// unlooted.
void CScript_Scenario_Cave::Recount()
{
    m_nMonstersLeft = CountHostileStrongMonsters().strong;
    m_nCorpsesLeft = CountCaveCorpses();
    // Restarting the clock here keeps the time before this moment out of the first step that
    // Update adds.
    m_nLastClock = Now();
    m_bRecountPending = false;
}

void CScript_Scenario_Cave::CheckMet()
{
    if (m_nMonstersLeft <= 0 && m_nCorpsesLeft <= 0)
    {
        ShowChallengeCompleted();
        SetState(kStateMet);
    }
}

void CScript_Scenario_Cave::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    // Once the challenge is met or timed out, later deaths and chests change nothing.
    if ((event != E2EVENT_DEATH && event != kCaveChestLootedEvent) || !IsRealmMaster() || m_nState != kStateRunning)
        return;
    // Counted afresh rather than down: a soldier removed without a death, a
    // friendly champion or a chest reported twice cannot skew the count.
    if (m_bRecountPending)
        Recount();
    if (event == E2EVENT_DEATH)
        m_nMonstersLeft = CountHostileStrongMonsters().strong;
    else
        m_nCorpsesLeft = CountCaveCorpses(static_cast<uint32_t>(parameter));
    CheckMet();
}

void CScript_Scenario_Cave::LoadState(const C2ScriptData& data)
{
    m_nState = ReadSavedState(data, kScriptStateKey, kStateMet);
    // A saved time beyond the limit (a damaged record) counts as the limit.
    const int32_t elapsed = data.GetInt(kCaveTimerKey, 0);
    // Negative values become 0, and 1000000 becomes the limit of 900000. At exactly the limit the
    // challenge still runs until the next step adds time.
    m_nElapsed = elapsed <= 0 ? 0u : static_cast<uint32_t>(elapsed) > m_nTimeLimit ? m_nTimeLimit : static_cast<uint32_t>(elapsed);
    m_bRecountPending = true;
}

bool CScript_Scenario_Cave::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    data.ints.Set(C2String(kCaveTimerKey), static_cast<int32_t>(m_nElapsed));
    return true;
}

void CScript_Scenario_Cave::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    if (ReadSceneMessage(block, length, kStateMet, value) == ESceneMessage::State)
        SetState(value);
}

void CScript_Scenario_Cave::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    // Update opens the door by this flag and not by the state number.
    if (state == kStateMet)
        m_bChallengeMet = true;
}

bool CScript_Scenario_Cave::Update()
{
    if (m_bRecountPending)
        Recount();
    CGameObjectManager* objects = SceneObjects();
    CEntranceObject* exit = objects != nullptr ? objects->FindEntrance(m_nExitHash) : nullptr;
    if (exit == nullptr)
        return false;
    // Read before the door step, so an exit enabled further down counts as usable from the next
    // update on, and the script ends then.
    m_bExitUsable = exit->IsInteractionEnabled();
    if (CAnimActor* door = CaveExitDoor(objects, m_nDoorHash))
    {
        const auto type = static_cast<E2AnimationType>(0);
        if (m_bExitUsable)
            door->PlayAnimationFrames(type, INT32_MAX, -1, 0);
        else if (m_bDoorOpening)
        {
            // The exit stays closed to use while the door is still moving.
            if (door->IsAtLastFrame())
                exit->SetInteractionEnabled(true);
        }
        else if (m_bChallengeMet)
        {
            door->PlayAnimationFrames(type, 0, -1, 0);
            // Without this flag the next update would start the opening again from frame 0.
            m_bDoorOpening = true;
        }
        else
            door->PlayAnimationFrames(type, 0, 0, 0);
    }
    switch (m_nState)
    {
    case kStateNotStarted:
        if (!IsRealmMaster())
            return true;
        // The realm master starts the challenge and goes on to the clock in this same update.
        // Other machines stay in this state until a message brings a new one.
        SetState(kStateRunning);
        break;
    case kStateTimeOut:
        return false;
    case kStateMet:
        if (m_bDoorOpening)
            return !m_bExitUsable;
        break;
    default:
        break;
    }
    if (!IsRealmMaster())
        return true;
    // Game time: a paused game stops the clock. Unsigned differences, and a
    // sum that cannot wrap past the limit.
    const uint32_t now = Now();
    // The unsigned difference holds when the clock wraps: from 4294967290 to 10 it gives 16.
    const uint32_t step = now - m_nLastClock;
    m_nElapsed = step > UINT32_MAX - m_nElapsed ? UINT32_MAX : m_nElapsed + step;
    // Exactly 900000 ms is still in time, and 900001 is too late.
    if (m_nElapsed > m_nTimeLimit)
        SetState(kStateTimeOut);
    m_nLastClock = now;
    return true;
}
