/*
 * Starts the march scene of the base class on one story event and handles requests to skip it. A
 * skip counts only in kPathState, where the realm master goes to state 4 and other machines
 * forward the request.
 */
#include "scripts/chapters/CScript_Ch2_Behemots_Cutscene.h"

#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"

namespace
{
using namespace ch2_scenes;
} // namespace

CScript_Ch2_Behemots_Cutscene::CScript_Ch2_Behemots_Cutscene()
    : CSquadMarchCutscene(SScene{u"behemotok", u"Behemotok", u"idegyertek_behemotok"})
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

void CScript_Ch2_Behemots_Cutscene::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event == E2EVENT_STORY_DATA_ADDED && static_cast<uint32_t>(parameter) == HashName(u"most_gyertek_behemotok"))
        SetState(2);
}

bool CScript_Ch2_Behemots_Cutscene::SkipCutscene()
{
    // False tells the caller that there was nothing to skip in this state.
    if (m_nState != kPathState)
        return false;
    if (IsRealmMaster())
        SetState(4);
    else
        ForwardSkip(GetTypeId());
    return true;
}

void CScript_Ch2_Behemots_Cutscene::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    const ESceneMessage message = ReadSceneMessage(block, length, kLastState, value);
    // The state is tested again because the scene may have moved on while the request travelled; a
    // late skip matches neither branch and does nothing.
    if (message == ESceneMessage::Skip && IsRealmMaster() && m_nState == kPathState)
        SetState(4);
    else if (message == ESceneMessage::State)
        SetState(value);
}
