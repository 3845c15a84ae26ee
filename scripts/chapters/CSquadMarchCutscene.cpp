/*
 * Steps a cutscene through numbered states, with SetState doing the work of entering a state and
 * Update waiting for it to end. Fades and the camera path run on their own, and the realm master
 * polls them to choose the next state.
 */
#include "scripts/chapters/CSquadMarchCutscene.h"

#include "gamedata/state/C2ScriptData.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"

namespace
{
using namespace ch2_scenes;

constexpr float kSquadMarchFadeMs = 500.0f;
} // namespace

CSquadMarchCutscene::CSquadMarchCutscene(const SScene& scene) : m_scene(scene) {}

void CSquadMarchCutscene::LoadState(const C2ScriptData& data)
{
    // Only the number is restored, without the entry effects of SetState; a number outside 0 to 5
    // becomes 0.
    m_nState = ReadSavedState(data, kScriptStateKey, kLastState);
}

bool CSquadMarchCutscene::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

void CSquadMarchCutscene::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    switch (state)
    {
    case 2:
        ShowCutscene(this);
        Fade(kFadeToBlack, kSquadMarchFadeMs);
        break;
    case kPathState:
    {
        Fade(kFadeFromBlack, kSquadMarchFadeMs);
        const bool played = PlayScriptCameraPath(C2String(m_scene.cameraPath), false);
        // Other machines stop here: they fade and play the path, but do not order the squad.
        if (!IsRealmMaster())
            break;
        // Without the path the closing fade starts at once; the squad still goes.
        if (!played)
            SetState(4);
        MarchSquadInFormation(m_scene.squad, m_scene.dummy);
        break;
    }
    case 4:
        Fade(kFadeToBlack, kSquadMarchFadeMs);
        break;
    case kLastState:
        HideCutscene();
        BattleCamera();
        break;
    default:
        break;
    }
}

bool CSquadMarchCutscene::Update()
{
    switch (m_nState)
    {
    case 0:
        // Update does not leave state 1 by itself; the scene has to call SetState(2).
        m_nState = 1;
        AnnounceState(1);
        return true;
    case 2:
    case 4:
        // The finished fade moves 2 on to 3 and 4 on to 5.
        if (IsRealmMaster() && CutsceneIdle())
            SetState(m_nState + 1);
        return true;
    case kPathState:
        if (IsRealmMaster() && ScriptedPathDone())
            SetState(4);
        return true;
    case kLastState:
        return false;
    default:
        return true;
    }
}
