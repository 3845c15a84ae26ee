/*
 * Plays a meeting scene in states 2 to 5, with 0 as the waiting state and 1 unused. The trigger
 * stores and sends the hero id and enters 2; after that the realm master's Update makes each step
 * when the cutscene is idle or the banter is over. SetState shows the step locally and announces
 * it, and OnScriptMessage repeats it on the machines that receive it. A skip travels the other
 * way, from a user's machine to the master.
 */
#include "scripts/chapters/CScript_Ch2_Videv_and_Gaspar.h"

#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kRomanisLastState = 5;
constexpr int32_t kRomanisBanterState = 3;
constexpr float kRomanisFadeMs = 500.0f;

// The battle camera; with activeOnly, only while it is the active one.
CCameraHalcyr* RomanisCamera(bool activeOnly)
{
    if (!CCameraManager::HasInstance())
        return nullptr;
    CCameraManager* cameras = CCameraManager::GetInstance();
    CCameraHalcyr* camera = cameras->GetHalcyrCamera();
    if (camera == nullptr || !activeOnly)
        return camera;
    // The two pointers have different types, so only their addresses are compared.
    return static_cast<void*>(cameras->GetCamera()) == static_cast<void*>(camera) ? camera : nullptr;
}
} // namespace

CScript_Ch2_Videv_and_Gaspar::CScript_Ch2_Videv_and_Gaspar() { Register(this, E2EVENT_TRIGGER_ENTERED); }

void CScript_Ch2_Videv_and_Gaspar::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    static const uint32_t trigger = HashName(u"Meet_with_romanis");
    if (event != E2EVENT_TRIGGER_ENTERED || m_nState != 0 || static_cast<uint32_t>(parameter) != trigger)
        return;
    m_nHeroId = TriggerUnit(pointer);
    // Must go out before the state: in state 3 each machine points its own camera at this hero.
    SendValue(GetTypeId(), kHeroIdKey, static_cast<int32_t>(m_nHeroId));
    SetState(2);
}

void CScript_Ch2_Videv_and_Gaspar::LoadState(const C2ScriptData& data)
{
    // A saved 5 is kept and the next Update finishes the script; 1, -1 or 9 become 0, so the
    // trigger can start the scene again.
    const int32_t state = data.GetInt(kScriptStateKey, 0);
    // State 1 is no state of this scene; one outside the table starts over.
    m_nState = state >= 2 && state <= kRomanisLastState ? state : 0;
}

bool CScript_Ch2_Videv_and_Gaspar::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

bool CScript_Ch2_Videv_and_Gaspar::SkipCutscene()
{
    if (m_nState != kRomanisBanterState)
        return false;
    // A user's machine hands the skip to the realm master, which ends the
    // banter for everyone; the key is consumed on every machine.
    if (IsRealmMaster())
        FinishAllBanters();
    else
        ForwardSkip(GetTypeId());
    return true;
}

void CScript_Ch2_Videv_and_Gaspar::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2String key;
    int32_t value = 0;
    bool hasValue = false;
    if (!ReadMessage(block, length, key, value, hasValue))
        return;
    // Handled before the test for a value, because a skip counts with or without one. The state is
    // checked again here: a skip that arrives after the master has left state 3 must not end some
    // later banter.
    if (key.EqualsNoCase(kSkipKey))
    {
        if (IsRealmMaster() && m_nState == kRomanisBanterState)
            FinishAllBanters();
        return;
    }
    if (!hasValue)
        return;
    if (key.EqualsNoCase(kScriptStateKey))
    {
        // 0 and 1 pass as well, but SetState has no case for them and just stores and announces
        // the number.
        if (value >= 0 && value <= kRomanisLastState)
            SetState(value);
    }
    else if (key.EqualsNoCase(kHeroIdKey))
    {
        m_nHeroId = static_cast<uint32_t>(value);
    }
}

void CScript_Ch2_Videv_and_Gaspar::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    switch (state)
    {
    case 2:
        ShowCutscene(this);
        Fade(kFadeToBlack, kRomanisFadeMs);
        break;
    case 3:
    {
        Fade(kFadeFromBlack, kRomanisFadeMs);
        // The hero is followed only if the battle camera is the active one; a null result leaves
        // the cameras as they are.
        if (CCameraHalcyr* camera = RomanisCamera(true))
            camera->m_FollowedActor = SIDHolder(EID_SOLDIER, m_nHeroId);
        if (!IsRealmMaster())
            break;
        CEntityManager* entities = Entities();
        // The companion is reached through the hero, so without a hero neither is found. The other
        // two are looked up by name and do not depend on it.
        CHero* hero = entities != nullptr && m_nHeroId != 0 ? entities->GetHero(m_nHeroId) : nullptr;
        CSoldier* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
        CSoldier* gaspar = FindPlayerSoldierByName(C2String(u"Gaspar_in_Lair"));
        CSoldier* videv = FindPlayerSoldierByName(C2String(u"Videv_in_lair"));
        // A missing unit or mark moves nobody of that pair; the banter still plays.
        MoveToDummy(hero, Dummy(u"Romanis_cutscene_Kelmoth"));
        MoveToDummy(companion, Dummy(u"Romanis_cutscene_Viraveze"));
        MoveToDummy(videv, Dummy(u"Romanis_cutscene_Videv"));
        MoveToDummy(gaspar, Dummy(u"Romanis_cutscene_Gaspar"));
        // Starts together with the walks and does not wait for them; Update leaves state 3 by the
        // banter alone.
        PlayBanter(m_nHeroId, u"Videv_and_Gaspar", false, true, false, 0.0f);
        break;
    }
    case 4:
        Fade(kFadeToBlack, kRomanisFadeMs);
        break;
    case 5:
        HideCutscene();
        // Clears the followed actor even if another camera is active by now, so the battle camera
        // does not keep the hero's id after the scene.
        if (CCameraHalcyr* camera = RomanisCamera(false))
            camera->m_FollowedActor = SIDHolder();
        if (IsRealmMaster())
            AddStory(u"Romanis_in_Lair");
        break;
    default:
        break;
    }
}

bool CScript_Ch2_Videv_and_Gaspar::Update()
{
    // Stands before the master check so that every machine can finish, not just the one that makes
    // the steps.
    if (m_nState == kRomanisLastState)
        return false;
    if (!IsRealmMaster())
        return true;
    switch (m_nState)
    {
    // Steps 2 to 3 and 4 to 5, so the units are sent off and the window is closed only after the
    // fade to black.
    case 2:
    case 4:
        if (CutsceneIdle())
            SetState(m_nState + 1);
        break;
    case kRomanisBanterState:
        if (!BantersRunning())
            SetState(4);
        break;
    default:
        break;
    }
    return true;
}
