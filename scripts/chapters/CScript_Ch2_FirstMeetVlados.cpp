/*
 * Runs the meeting as a state machine from 0 to 4. Update, on the realm master only, decides when
 * a state is over, while SetState does the work of entering the new one and announces it. Other
 * machines enter states through OnScriptMessage, where showing and hiding the cutscene still
 * happens but moving units and adding the story does not. State 3 has no entry work: it only waits
 * for the cutscene to be idle before state 4 closes it.
 */
#include "scripts/chapters/CScript_Ch2_FirstMeetVlados.h"

#include "ai/CSoldierAIBase.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kVladosLastState = 4;
} // namespace

CScript_Ch2_FirstMeetVlados::CScript_Ch2_FirstMeetVlados() = default;

void CScript_Ch2_FirstMeetVlados::LoadState(const C2ScriptData& /*data*/) {}

bool CScript_Ch2_FirstMeetVlados::SaveState(C2ScriptData& /*data*/) { return true; }

bool CScript_Ch2_FirstMeetVlados::SkipCutscene()
{
    // State 2 is the one with a banter to cut short; in the others the skip is refused.
    if (m_nState != 2)
        return false;
    if (IsRealmMaster())
    {
        FinishAllBanters();
        return true;
    }
    // A user's machine hands the skip to the realm master, which plays the banter for all.
    return ForwardSkip(GetTypeId());
}

void CScript_Ch2_FirstMeetVlados::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    const ESceneMessage message = ReadSceneMessage(block, length, kVladosLastState, value);
    // The state is tested again here because the master may have moved on by the time a forwarded
    // skip arrives. The state itself is not changed: the next Update finds no banter running and
    // goes to 3.
    if (message == ESceneMessage::Skip && IsRealmMaster() && m_nState == 2)
        FinishAllBanters();
    else if (message == ESceneMessage::State)
        SetState(value);
}

void CScript_Ch2_FirstMeetVlados::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    switch (state)
    {
    case 1:
    {
        // Without an open cutscene nothing is shown and nobody is moved, but the state stays 1 and
        // Update carries on from there.
        if (!CutsceneOpen())
            break;
        ShowCutscene(this);
        if (!IsRealmMaster())
            break;
        const C2DummyData* heroSpot = Dummy(u"cutscene_kelmoth_pos");
        const C2DummyData* companionSpot = Dummy(u"cutscene_viraveze_pos");
        const C2DummyData* vladosSpot = Dummy(u"cutscene_vlados_pos");
        CGLBattleCore* battle = Battle();
        CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
        CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
        CSoldier* vlados = FindPlayerSoldierByName(C2String(u"vlados"));
        // All are moved or none. The hero needs no test of its own, since a companion is only
        // found through a hero.
        if (heroSpot != nullptr && companionSpot != nullptr && vladosSpot != nullptr && companion != nullptr &&
            vlados != nullptr)
        {
            MoveToDummy(hero, heroSpot);
            MoveToDummy(companion, companionSpot);
            MoveToDummy(vlados, vladosSpot);
        }
        break;
    }
    case 2:
        PlayBanter(0, u"First_Meet_Vlados", false, true, true, 0.0f);
        break;
    case 4:
    {
        HideCutscene();
        if (!IsRealmMaster())
            break;
        AddStory(u"First_Meet_Vlados_Done");
        const C2DummyData* lair = Dummy(u"Vlados_Lair_position");
        CSoldier* vlados = FindPlayerSoldierByName(C2String(u"vlados"));
        if (lair != nullptr && vlados != nullptr)
        {
            MoveToDummy(vlados, lair);
            // A Vlados without an AI controller still gets the move above, only not the forced
            // target.
            if (CSoldierAIBase* ai = vlados->GetAIController())
                ai->SetForcedMoveTarget(true, lair->position, lair->orient);
        }
        break;
    }
    default:
        break;
    }
}

bool CScript_Ch2_FirstMeetVlados::Update()
{
    if (!IsRealmMaster())
        return true;
    switch (m_nState)
    {
    case 0:
    {
        static const uint32_t questBegun = HashName(u"Lair_Generator_quest_begin");
        // Tested before the start conditions, so the script ends here without showing the meeting
        // or adding its story entry.
        if (HasStoryHash(questBegun))
            return false;
        // The battle core marks the level started once its sounds and music begin.
        CGLBattleCore* battle = Battle();
        if (battle != nullptr && battle->IsLevelStarted() != 0 && battle->GetLocalHero() != nullptr)
            SetState(1);
        return true;
    }
    case 1:
    case 3:
        if (CutsceneIdle())
            SetState(m_nState + 1);
        return true;
    case 2:
        if (!BantersRunning())
            SetState(3);
        return true;
    // The closing work was done when SetState entered 4, so the following Update only has to end
    // the script.
    case 4:
        return false;
    default:
        return true;
    }
}
