/*
 * Runs a short scene as a chain of states, from 0 (waiting) to 4 (over). The trigger event enters
 * state 1, Update moves the chain on for the realm master, and a received state message goes
 * through the same SetState. SetState therefore starts the camera, fades, banter and walking,
 * while Update decides when the next step is due.
 */
#include "scripts/chapters/CScript_Ch2_Beggar_King.h"

#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace
{
using namespace ch2_scenes;

// Both the save reader and the message reader are handed this number, so a state added to SetState
// must raise it too.
constexpr int32_t kBeggarKingLastState = 4;
constexpr float kBeggarKingFadeMs = 1000.0f;
} // namespace

CScript_Ch2_Beggar_King::CScript_Ch2_Beggar_King() : m_nCutsceneTrigger(HashName(u"Beggar_king_cutscene"))
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

void CScript_Ch2_Beggar_King::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // Only state 0 accepts the trigger, so entering again during or after the scene does not
    // restart it. The hero id has to be stored before SetState, because state 1 uses it for the
    // walk.
    if (event != E2EVENT_TRIGGER_ENTERED || m_nState != 0 || static_cast<uint32_t>(parameter) != m_nCutsceneTrigger)
        return;
    m_nHeroId = TriggerUnit(pointer);
    SetState(1);
}

void CScript_Ch2_Beggar_King::LoadState(const C2ScriptData& data)
{
    // The field is assigned directly, so loading neither announces the state nor replays its entry
    // actions.
    m_nState = ReadSavedState(data, u"State", kBeggarKingLastState);
}

bool CScript_Ch2_Beggar_King::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"State"), m_nState);
    return true;
}

void CScript_Ch2_Beggar_King::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    if (ReadSceneMessage(block, length, kBeggarKingLastState, value) == ESceneMessage::State)
        SetState(value);
}

void CScript_Ch2_Beggar_King::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    switch (state)
    {
    case 1:
    {
        // The state is already 1 here, so leaving early skips just the show and the walk; Update
        // still goes on to state 2 once CutsceneIdle holds.
        if (!CutsceneOpen())
            break;
        ShowCutscene(this);
        if (IsRealmMaster())
            WalkHeroAndCompanion(m_nHeroId, u"Kelmoth_Beggar_pos", u"Viraveze_Beggar_pos");
        break;
    }
    case 2:
        PlayScriptCameraPath(C2String(u"Beggar_King"), false);
        Fade(kFadeFromBlack, kBeggarKingFadeMs);
        if (IsRealmMaster())
            PlayBanter(m_nHeroId, u"BNT_Beggar_king_cutscene", false, true, false, 0.0f);
        break;
    case 3:
        Fade(kFadeToBlack, kBeggarKingFadeMs);
        break;
    case 4:
        PlayScriptCameraPath(C2String(), false);
        HideCutscene();
        break;
    default:
        break;
    }
}

bool CScript_Ch2_Beggar_King::Update()
{
    // Waiting for the trigger, or done: nothing to ask of the realm.
    if (m_nState == 0 || m_nState == 4 || !IsRealmMaster())
        return true;
    // States 1 and 3 wait for the cutscene to be idle, state 2 for the banter to end. From 3 the
    // sum gives 4, and the check above then stops all further steps.
    if ((m_nState == 1 || m_nState == 3) && CutsceneIdle())
        SetState(m_nState + 1);
    else if (m_nState == 2 && !BantersRunning())
        SetState(3);
    return true;
}
