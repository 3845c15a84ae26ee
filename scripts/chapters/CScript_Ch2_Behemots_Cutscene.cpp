#include "scripts/chapters/CScript_Ch2_Behemots_Cutscene.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kBehemothLastState = 5;
constexpr float kBehemothFadeMs = 500.0f;
} // namespace

CScript_Ch2_Behemots_Cutscene::CScript_Ch2_Behemots_Cutscene() { Register(this, E2EVENT_STORY_DATA_ADDED); }

// The window must not call into a script that is gone: a realm state from
// the new realm master may delete a script while its cutscene shows.
CScript_Ch2_Behemots_Cutscene::~CScript_Ch2_Behemots_Cutscene() { ReleaseScriptCutsceneWindow(this); }

void CScript_Ch2_Behemots_Cutscene::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event == E2EVENT_STORY_DATA_ADDED && static_cast<uint32_t>(parameter) == HashName(u"most_gyertek_behemotok"))
        SetState(2);
}

void CScript_Ch2_Behemots_Cutscene::LoadState(const C2ScriptData& data)
{
    m_nState = ReadSavedState(data, kScriptStateKey, kBehemothLastState);
}

bool CScript_Ch2_Behemots_Cutscene::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

bool CScript_Ch2_Behemots_Cutscene::SkipCutscene()
{
    if (m_nState != 3)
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
    const ESceneMessage message = ReadSceneMessage(block, length, kBehemothLastState, value);
    if (message == ESceneMessage::Skip && IsRealmMaster() && m_nState == 3)
        SetState(4);
    else if (message == ESceneMessage::State)
        SetState(value);
}

void CScript_Ch2_Behemots_Cutscene::MarchSquad()
{
    const C2DummyData* dummy = Dummy(u"idegyertek_behemotok");
    CAISquad* squad = FindSquadByName(C2String(u"Behemotok"));
    CEntityManager* entities = Entities();
    if (dummy == nullptr || squad == nullptr || entities == nullptr)
        return;
    A2Array<CSoldier*> members;
    D3DXVECTOR2 centre(0.0f, 0.0f);
    for (uint32_t memberId : squad->GetMembers())
    {
        CSoldier* member = entities->GetSoldier(memberId);
        if (member == nullptr || !member->IsAlive())
            continue;
        members.Add(member);
        centre.x += member->GetPosition().x;
        centre.y += member->GetPosition().y;
    }
    if (members.IsEmpty())
        return;
    centre.x /= static_cast<float>(members.GetCount());
    centre.y /= static_cast<float>(members.GetCount());
    // The formation keeps its shape around the dummy.
    for (CSoldier* member : members)
    {
        const D3DXVECTOR2 target(member->GetPosition().x - centre.x + dummy->position.x,
                                 member->GetPosition().y - centre.y + dummy->position.y);
        MoveTo(member, target);
        if (CSoldierAIBase* ai = member->GetAIController())
            ai->SetForcedMoveTarget(true, target, D3DXVECTOR2(0.0f, 0.0f));
    }
}

void CScript_Ch2_Behemots_Cutscene::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    switch (state)
    {
    case 2:
        ShowCutscene(this);
        Fade(kFadeToBlack, kBehemothFadeMs);
        break;
    case 3:
    {
        Fade(kFadeFromBlack, kBehemothFadeMs);
        const bool played = PlayScriptCameraPath(C2String(u"behemotok"), false);
        if (!IsRealmMaster())
            break;
        if (!played)
            SetState(4);
        MarchSquad();
        break;
    }
    case 4:
        Fade(kFadeToBlack, kBehemothFadeMs);
        break;
    case 5:
        HideCutscene();
        BattleCamera();
        break;
    default:
        break;
    }
}

bool CScript_Ch2_Behemots_Cutscene::Update()
{
    switch (m_nState)
    {
    case 0:
        m_nState = 1;
        AnnounceState(1);
        return true;
    case 2:
    case 4:
        if (IsRealmMaster() && CutsceneIdle())
            SetState(m_nState + 1);
        return true;
    case 3:
        if (IsRealmMaster() && ScriptedPathDone())
            SetState(4);
        return true;
    case 5:
        return false;
    default:
        return true;
    }
}
