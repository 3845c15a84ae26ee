/*
 * Plays a short cutscene as a chain of states from 0 to 4. Update decides when a state is over,
 * but only on the realm master, and calls SetState, which stores the number, passes it to
 * AnnounceState and does that state's work once, on entry. The other machines get the number in
 * OnScriptMessage and run the same SetState, so window, camera and banter run on each of them,
 * while the orders to walk are given by the master alone.
 */
#include "scripts/chapters/CScript_Ch2_VisitorInLair.h"

#include "ai/CSoldierAIBase.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kVisitorLastState = 4;
constexpr int32_t kVisitorBanterState = 2;
} // namespace

CScript_Ch2_VisitorInLair::CScript_Ch2_VisitorInLair() = default;

bool CScript_Ch2_VisitorInLair::SaveState(C2ScriptData& /*data*/) { return true; }

bool CScript_Ch2_VisitorInLair::SkipCutscene() { return SkipSceneBanters(m_nState, kVisitorBanterState); }

void CScript_Ch2_VisitorInLair::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    // The value is used only when the message is read as a state; other kinds are dropped here.
    int32_t value = 0;
    if (ReadSceneMessage(block, length, kVisitorLastState, value) == ESceneMessage::State)
        SetState(value);
}

void CScript_Ch2_VisitorInLair::SetState(int32_t state)
{
    // State 3 has no case below: entering it only stores and announces the number, and Update then
    // waits for the cutscene to be idle before going on to 4.
    m_nState = state;
    AnnounceState(state);
    const bool master = IsRealmMaster();
    switch (state)
    {
    case 1:
    {
        ShowCutscene(this);
        if (!master)
            break;
        CGLBattleCore* battle = Battle();
        // All or nobody: the banter plays either way.
        PlaceHeroCompanionAndGuest(battle != nullptr ? battle->GetLocalHero() : nullptr,
                                   FindPlayerSoldierByName(C2String(u"vlados")), u"cutscene_kelmoth_pos",
                                   u"cutscene_viraveze_pos", u"cutscene_vlados_pos");
        break;
    }
    case kVisitorBanterState:
        // Every machine plays it from this state: it is not sent as a banter.
        PlayBanter(0, u"Visitor_in_Lair", false, true, true, 0.0f);
        break;
    case kVisitorLastState:
    {
        PlayScriptCameraPath(C2String(), false);
        HideCutscene();
        if (!master)
            break;
        const C2DummyData* place = Dummy(u"Vlados_Lair_position");
        CSoldier* vlados = FindPlayerSoldierByName(C2String(u"vlados"));
        // If either the mark or Vlados is missing, the walk is left out and the script still ends,
        // because the state is already the last one.
        if (place != nullptr && vlados != nullptr)
        {
            MoveToDummy(vlados, place);
            if (CSoldierAIBase* ai = vlados->GetAIController())
                ai->SetForcedMoveTarget(true, place->position, place->orient);
        }
        break;
    }
    default:
        break;
    }
}

bool CScript_Ch2_VisitorInLair::Update()
{
    // The last state did its work on entry, so the next Update ends the script, on the other
    // machines too once the message has put them in this state.
    if (m_nState == kVisitorLastState)
        return false;
    if (!IsRealmMaster())
        return true;
    switch (m_nState)
    {
    case 0:
    {
        // The battle core marks the level started at its first frame of play.
        CGLBattleCore* battle = Battle();
        CCharacterProfile* profile = Profile();
        // The checks come before the story data is deleted: otherwise the start could be used up
        // in a frame where there is no hero to place yet.
        if (battle == nullptr || battle->IsLevelStarted() == 0 || battle->GetLocalHero() == nullptr ||
            profile == nullptr)
            break;
        // Consumed as the scene starts: it plays once per setting.
        if (profile->DeleteStoryData(C2String(u"Start_Visitor_in_Lair"), false))
            SetState(1);
        break;
    }
    case 1:
    case 3:
        // Serves two waits: 1 goes to the banter in 2, and 3 goes to the closing state 4.
        if (CutsceneIdle())
            SetState(m_nState + 1);
        break;
    case kVisitorBanterState:
        if (!BantersRunning())
            SetState(3);
        break;
    default:
        break;
    }
    return true;
}
