/*
 * Drives the scene through states 2 to 6 and then waits for a squad to be wiped out, which sets
 * the final state 7 from wherever the script stands. Events and the timed steps are handled by the
 * realm master, which passes the hero id and each state on as messages. OnScriptMessage feeds
 * these into the same SetState, so every machine shows the fades and the camera. The state is
 * saved, the hero id is not.
 */
#include "scripts/chapters/CScript_Ch2_The_Shopkeeper.h"

#include "ai/CAISquad.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kShopLastState = 7;
constexpr int32_t kShopBanterState = 4;
constexpr float kShopFadeMs = 500.0f;
} // namespace

CScript_Ch2_The_Shopkeeper::CScript_Ch2_The_Shopkeeper()
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
    Register(this, E2EVENT_SQUAD_GONE);
}

void CScript_Ch2_The_Shopkeeper::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!IsRealmMaster())
        return;
    if (event == E2EVENT_SQUAD_GONE)
    {
        CEntityManager* entities = Entities();
        // The parameter has 64 bits and a squad id 32. Larger values are refused before the cast,
        // since 0x100000005 would otherwise be cut down to squad 5.
        const CAISquad* squad =
            entities != nullptr && parameter <= UINT32_MAX ? entities->GetSquad(static_cast<uint32_t>(parameter)) : nullptr;
        if (squad != nullptr && squad->GetName().EqualsNoCase(u"shopkeeper_attackers"))
            SetState(kShopLastState);
        return;
    }
    static const uint32_t trigger = HashName(u"Shopkeeper_action");
    if (event != E2EVENT_TRIGGER_ENTERED || static_cast<uint32_t>(parameter) != trigger)
        return;
    m_nHeroId = TriggerUnit(pointer);
    // Sent ahead of the state, because each machine plays the banter of state 4 with its own copy
    // of the hero id.
    SendValue(GetTypeId(), kHeroIdKey, static_cast<int32_t>(m_nHeroId));
    SetState(2);
}

void CScript_Ch2_The_Shopkeeper::LoadState(const C2ScriptData& data)
{
    // Assigned directly and not through SetState, so loading announces nothing and starts no fade
    // or camera. With a 7 the next Update finishes the script.
    m_nState = ReadSavedState(data, kScriptStateKey, kShopLastState);
}

bool CScript_Ch2_The_Shopkeeper::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

bool CScript_Ch2_The_Shopkeeper::SkipCutscene()
{
    if (m_nState != kShopBanterState)
        return false;
    // Ending the banters is enough: the master's Update then finds none running in state 4 and
    // moves to 5.
    if (IsRealmMaster())
        FinishAllBanters();
    return true;
}

void CScript_Ch2_The_Shopkeeper::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2String key;
    int32_t value = 0;
    bool hasValue = false;
    if (!ReadMessage(block, length, key, value, hasValue) || !hasValue)
        return;
    if (key.EqualsNoCase(kScriptStateKey))
    {
        // SetState stores its number unchecked, so the range 0 to 7 has to be enforced here.
        if (value >= 0 && value <= kShopLastState)
            SetState(value);
    }
    else if (key.EqualsNoCase(kHeroIdKey))
    {
        m_nHeroId = static_cast<uint32_t>(value);
    }
}

void CScript_Ch2_The_Shopkeeper::SetState(int32_t state)
{
    // Kept because state 7 must know what it interrupts: coming from 4 the window is still open,
    // coming from 6 it is already closed.
    const int32_t previous = m_nState;
    m_nState = state;
    AnnounceState(state);
    const bool master = IsRealmMaster();
    switch (state)
    {
    case 2:
        ShowCutscene(this);
        Fade(kFadeToBlack, kShopFadeMs);
        break;
    case 3:
    {
        Fade(kFadeFromBlack, kShopFadeMs);
        if (!master)
            break;
        CEntityManager* entities = Entities();
        CHero* hero = entities != nullptr && m_nHeroId != 0 ? entities->GetHero(m_nHeroId) : nullptr;
        MoveToDummy(hero, Dummy(u"KelmothPos_ShopkeeperCS"));
        MoveToDummy(hero != nullptr ? hero->GetCompanion() : nullptr, Dummy(u"ViravezePos_ShopkeeperCS"));
        break;
    }
    case kShopBanterState:
        if (!PlayScriptCameraPath(C2String(u"Shopkeeper_cam"), false) && master)
            SetState(5);
        // Every machine plays it from this state: it is not sent as a banter.
        PlayBanter(m_nHeroId, u"Shopkeeper_cutscene", false, true, true, 0.0f);
        break;
    case 5:
        Fade(kFadeToBlack, kShopFadeMs);
        break;
    case 6:
        HideCutscene();
        BattleCamera();
        break;
    case kShopLastState:
        // The squad wiped out during the scene: the window this script opened
        // closes with it, or the screen would stay black after the script.
        if (previous >= 2 && previous <= 5)
        {
            HideCutscene();
            BattleCamera();
        }
        if (master)
            AddStory(u"Shopkeeper_action_done");
        break;
    default:
        break;
    }
}

bool CScript_Ch2_The_Shopkeeper::Update()
{
    switch (m_nState)
    {
    case 0:
        // SetState has no case for 1, so the number is only stored and announced.
        m_nState = 1;
        AnnounceState(1);
        return true;
    case 2:
    case 5:
        // Steps 2 to 3 and 5 to 6, each after the fade to black that the state started.
        if (IsRealmMaster() && CutsceneIdle())
            SetState(m_nState + 1);
        return true;
    case 3:
        if (IsRealmMaster() && ScriptedPathDone())
            SetState(kShopBanterState);
        return true;
    case kShopBanterState:
        if (IsRealmMaster() && !BantersRunning())
            SetState(5);
        return true;
    case kShopLastState:
        return false;
    // States 1 and 6 land here and stay alive without a step of their own; an event moves them on.
    default:
        return true;
    }
}
