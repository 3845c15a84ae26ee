/*
 * Plays a short scene as a one-way run of states: the trigger moves it from 0 to 1 and Update
 * steps it on to 4. The realm master alone decides when a step is due. SetState announces the
 * step, and a machine that gets the message runs the same SetState, so fades and camera play there
 * too, while walks, banter and story data stay with the master.
 */
#include "scripts/chapters/CScript_Ch2_TheOrichalcumShipment.h"

#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kShipmentLastState = 4;
constexpr int32_t kShipmentBanterState = 2;
constexpr float kShipmentFadeMs = 1000.0f;
} // namespace

CScript_Ch2_TheOrichalcumShipment::CScript_Ch2_TheOrichalcumShipment() : m_nTrigger(HashName(u"Orichalcum_cutscene"))
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

bool CScript_Ch2_TheOrichalcumShipment::SaveState(C2ScriptData& /*data*/) { return true; }

void CScript_Ch2_TheOrichalcumShipment::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // State 0 is the only one that takes the trigger, so entering it again during or after the
    // scene restarts nothing.
    if (event != E2EVENT_TRIGGER_ENTERED || !IsRealmMaster() || m_nState != 0 ||
        static_cast<uint32_t>(parameter) != m_nTrigger)
        return;
    // Stored before SetState(1), which looks the hero up at once. The id is not sent on, because
    // both its uses in SetState are behind a master check.
    m_nHeroId = TriggerUnit(pointer);
    SetState(1);
}

bool CScript_Ch2_TheOrichalcumShipment::SkipCutscene() { return SkipSceneBanters(m_nState, kShipmentBanterState); }

void CScript_Ch2_TheOrichalcumShipment::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    if (ReadSceneMessage(block, length, kShipmentLastState, value) == ESceneMessage::State)
        SetState(value);
}

void CScript_Ch2_TheOrichalcumShipment::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    const bool master = IsRealmMaster();
    switch (state)
    {
    case 1:
    {
        ShowCutscene(this);
        Fade(kFadeToBlack, kShipmentFadeMs);
        if (!master)
            break;
        CEntityManager* entities = Entities();
        // All or nobody: the scene runs on without the walk.
        PlaceHeroCompanionAndGuest(entities != nullptr && m_nHeroId != 0 ? entities->GetHero(m_nHeroId) : nullptr,
                                   FindPlayerSoldierByName(C2String(u"Rebel_1")), u"Kelmoth_Orichalcum_position",
                                   u"Viraveze_Orichalcum_position", u"Rebel_Orichalcum_position");
        break;
    }
    case kShipmentBanterState:
        Fade(kFadeFromBlack, kShipmentFadeMs);
        // The camera call stands before the master test so that it runs on every machine. If the
        // path does not start, no banter is played, and Update goes on to 3 as soon as no banter
        // is running.
        if (PlayScriptCameraPath(C2String(u"viztisztito3_rebel"), false) && master)
            PlayBanter(m_nHeroId, u"Orichalcum_shipment", false, true, false, 0.0f);
        break;
    case 3:
        Fade(kFadeToBlack, kShipmentFadeMs);
        break;
    case kShipmentLastState:
        PlayScriptCameraPath(C2String(), false);
        HideCutscene();
        if (master)
            AddStory(u"Orichalcum_shipment_begin");
        break;
    default:
        break;
    }
}

bool CScript_Ch2_TheOrichalcumShipment::Update()
{
    // Tested before the master check, so the other machines finish as well once they have received
    // state 4.
    if (m_nState == kShipmentLastState)
        return false;
    if (!IsRealmMaster())
        return true;
    switch (m_nState)
    {
    case 1:
    case 3:
        if (CutsceneIdle())
            SetState(m_nState + 1);
        break;
    case kShipmentBanterState:
        if (!BantersRunning())
            SetState(3);
        break;
    default:
        break;
    }
    return true;
}
