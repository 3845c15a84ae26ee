/*
 * Plays a scene as states 0 to 4: 0 waits for the trigger and 4 is the end. SetState does the work
 * of entering a state, and Update only decides when a state is over, by the window being idle in 1
 * and 3 and by the banters having ended in 2. Both run on every machine, and the realm master also
 * announces each state, which reaches the same SetState through OnScriptMessage.
 */
#include "scripts/chapters/CScript_Misc_Village_InkWell_Cutscene.h"

#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace
{
using namespace ch2_scenes;

// The facing is an offset to look along and may have any length, since it is normalised: (30, 15)
// becomes about (0.89, 0.45). A null unit is accepted because the hero's companion is passed in
// unchecked.
void InkWellWalk(CSoldier* unit, const D3DXVECTOR2& point, const D3DXVECTOR2& facing)
{
    if (unit == nullptr)
        return;
    SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
    move.Point = point;
    D3DXVec2Normalize(&move.Direction, &facing);
    unit->GiveCommand(move);
}
} // namespace

CScript_Misc_Village_InkWell_Cutscene::CScript_Misc_Village_InkWell_Cutscene()
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

void CScript_Misc_Village_InkWell_Cutscene::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // The trigger's name is hashed exactly as the map writes it, leading space kept.
    static const uint32_t sighted = HashName(u" inkwell_sighted");
    if (event != E2EVENT_TRIGGER_ENTERED || m_nState != 0 || parameter != sighted)
        return;
    m_nHeroId = TriggerUnit(pointer);
    // The hero goes out ahead of the state, because the banter of state 2 is spoken by that unit
    // on each machine.
    if (IsRealmMaster())
        AnnounceValue(kHeroIdKey, static_cast<int32_t>(m_nHeroId));
    SetState(1);
}

void CScript_Misc_Village_InkWell_Cutscene::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    // A state outside the table is refused.
    switch (ReadSceneMessage(block, length, kLastState, value))
    {
    case ESceneMessage::State:
        SetState(value);
        break;
    case ESceneMessage::HeroId:
        m_nHeroId = static_cast<uint32_t>(value);
        break;
    default:
        break;
    }
}

bool CScript_Misc_Village_InkWell_Cutscene::SkipCutscene()
{
    // Skipping does not jump to the end. Once the banters are finished, the next Update finds none
    // running and enters state 3, so the fade and the return of the camera still take place.
    if (m_nState != 2)
        return false;
    // Only this machine's banters: each machine plays its own.
    FinishAllBanters();
    return true;
}

void CScript_Misc_Village_InkWell_Cutscene::SetState(int32_t state)
{
    m_nState = state;
    // Announced before the state's own work, because state 2 may call SetState(3) from inside the
    // switch. The messages then leave as 2, 3; announcing afterwards would send 3, 2 and put the
    // others back into state 2.
    if (IsRealmMaster())
        AnnounceState(state);
    switch (state)
    {
    case 1:
        ShowCutscene(this);
        Fade(kFadeToBlack, kFadeMs);
        if (IsRealmMaster())
        {
            CEntityManager* entities = Entities();
            if (CHero* hero = entities != nullptr ? entities->GetHero(m_nHeroId) : nullptr)
            {
                // Both end facing the well at (-330, 325).
                InkWellWalk(hero, D3DXVECTOR2(-360.0f, 310.0f), D3DXVECTOR2(30.0f, 15.0f));
                InkWellWalk(hero->GetCompanion(), D3DXVECTOR2(-330.0f, 300.0f), D3DXVECTOR2(0.0f, 25.0f));
            }
        }
        break;
    case 2:
        PlayBanter(m_nHeroId, u"BNT_VillageWell", false, true, true, 0.0f);
        Fade(kFadeFromBlack, kFadeMs);
        // If the camera path cannot be played, the scene goes straight to its closing fade instead
        // of waiting for the banter.
        if (!PlayScriptCameraPath(C2String(u"falu_ink_kut"), false))
            SetState(3);
        break;
    case 3:
        // The battle camera comes back in state 4, which Update enters when this fade is through,
        // so the change of view is hidden behind the black.
        Fade(kFadeToBlack, kFadeMs);
        break;
    case 4:
        BattleCamera();
        HideCutscene();
        break;
    default:
        break;
    }
}

bool CScript_Misc_Village_InkWell_Cutscene::Update()
{
    if (m_nState == 1 || m_nState == 3)
    {
        // A missing, closed or finished window lets the state pass.
        if (!CutsceneShown() || CutsceneIdle())
            SetState(m_nState + 1);
    }
    else if (m_nState == 2)
    {
        if (!BantersRunning())
            SetState(3);
    }
    return true;
}
