/*
 * Gives the shared squad march cutscene its three scene names and drives its state from a story
 * event, a skip or a script message.
 */
#include "scripts/chapters/CScript_Ch2_Soldiers_Cutscene.h"

#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"

namespace
{
using namespace ch2_scenes;
} // namespace

CScript_Ch2_Soldiers_Cutscene::CScript_Ch2_Soldiers_Cutscene()
    : CSquadMarchCutscene(SScene{u"viztisztito2_behe", u"katonak", u"Ide_gyertek_katonak"})
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

void CScript_Ch2_Soldiers_Cutscene::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    static const uint32_t story = HashName(u"Most_gyertek_katonak");
    // In any state: the story data arriving again plays the scene again.
    if (event == E2EVENT_STORY_DATA_ADDED && static_cast<uint32_t>(parameter) == story)
        SetState(2);
}

bool CScript_Ch2_Soldiers_Cutscene::SkipCutscene()
{
    // Outside the camera path the skip is refused. During it the call returns true on every
    // machine, but only the realm master changes the state.
    if (m_nState != kPathState)
        return false;
    if (IsRealmMaster())
        SetState(4);
    return true;
}

void CScript_Ch2_Soldiers_Cutscene::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    // Any other kind of scene message is ignored.
    if (ReadSceneMessage(block, length, kLastState, value) == ESceneMessage::State)
        SetState(value);
}
