#include "scripts/chapters/CScript_Ch2_Soldiers_Cutscene.h"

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

constexpr int32_t kSoldiersLastState = 5;
constexpr int32_t kSoldiersPathState = 3;
constexpr float kSoldiersFadeMs = 500.0f;
} // namespace

CScript_Ch2_Soldiers_Cutscene::CScript_Ch2_Soldiers_Cutscene() { Register(this, E2EVENT_STORY_DATA_ADDED); }

CScript_Ch2_Soldiers_Cutscene::~CScript_Ch2_Soldiers_Cutscene() { ReleaseScriptCutsceneWindow(this); }

void CScript_Ch2_Soldiers_Cutscene::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    static const uint32_t story = HashName(u"Most_gyertek_katonak");
    // In any state: the story data arriving again plays the scene again.
    if (event == E2EVENT_STORY_DATA_ADDED && static_cast<uint32_t>(parameter) == story)
        SetState(2);
}

void CScript_Ch2_Soldiers_Cutscene::LoadState(const C2ScriptData& data)
{
    const int32_t state = data.GetInt(kScriptStateKey, 0);
    m_nState = state >= 0 && state <= kSoldiersLastState ? state : 0;
}

bool CScript_Ch2_Soldiers_Cutscene::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

bool CScript_Ch2_Soldiers_Cutscene::SkipCutscene()
{
    if (m_nState != kSoldiersPathState)
        return false;
    if (IsRealmMaster())
        SetState(4);
    return true;
}

void CScript_Ch2_Soldiers_Cutscene::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2String key;
    int32_t value = 0;
    bool hasValue = false;
    if (ReadMessage(block, length, key, value, hasValue) && hasValue && key.EqualsNoCase(kScriptStateKey) &&
        value >= 0 && value <= kSoldiersLastState)
        SetState(value);
}

void CScript_Ch2_Soldiers_Cutscene::MarchSoldiers()
{
    const C2DummyData* dummy = Dummy(u"Ide_gyertek_katonak");
    CAISquad* squad = FindSquadByName(C2String(u"katonak"));
    CEntityManager* entities = Entities();
    if (dummy == nullptr || squad == nullptr || entities == nullptr)
        return;
    A2Array<CSoldier*> marching;
    D3DXVECTOR2 centre(0.0f, 0.0f);
    for (uint32_t memberId : squad->GetMembers())
    {
        CSoldier* member = entities->GetSoldier(memberId);
        if (member == nullptr || !member->IsAlive())
            continue;
        marching.Add(member);
        centre.x += member->GetPosition().x;
        centre.y += member->GetPosition().y;
    }
    if (marching.IsEmpty())
        return;
    centre.x /= static_cast<float>(marching.GetCount());
    centre.y /= static_cast<float>(marching.GetCount());
    // Each keeps its place around the centre, so the squad arrives in shape.
    for (CSoldier* member : marching)
    {
        const D3DXVECTOR2 point(member->GetPosition().x - centre.x + dummy->position.x,
                                member->GetPosition().y - centre.y + dummy->position.y);
        MoveTo(member, point);
        if (CSoldierAIBase* ai = member->GetAIController())
            ai->SetForcedMoveTarget(true, point, D3DXVECTOR2(0.0f, 0.0f));
    }
}

void CScript_Ch2_Soldiers_Cutscene::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    switch (state)
    {
    case 2:
        ShowCutscene(this);
        Fade(kFadeToBlack, kSoldiersFadeMs);
        break;
    case kSoldiersPathState:
    {
        Fade(kFadeFromBlack, kSoldiersFadeMs);
        const bool played = PlayScriptCameraPath(C2String(u"viztisztito2_behe"), false);
        if (!IsRealmMaster())
            break;
        // Without the path the closing fade starts at once; the soldiers still go.
        if (!played)
            SetState(4);
        MarchSoldiers();
        break;
    }
    case 4:
        Fade(kFadeToBlack, kSoldiersFadeMs);
        break;
    case 5:
        HideCutscene();
        BattleCamera();
        break;
    default:
        break;
    }
}

bool CScript_Ch2_Soldiers_Cutscene::Update()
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
    case kSoldiersPathState:
        if (IsRealmMaster() && ScriptedPathDone())
            SetState(4);
        return true;
    case 5:
        return false;
    default:
        return true;
    }
}
