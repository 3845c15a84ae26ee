/*
 * Waits for a story data event and then runs a short conversation that ends with two players at
 * war. OnEvent opens the scene and sets the banter state; from there Update moves through the
 * hostile and closing states, one per call. SkipCutscene cuts the conversation short but leaves
 * the change of sides to Update, so both ways share the same ending. Separately, the first update
 * and the first one after a load pose the bridge models.
 */
#include "scripts/chapters/CScript_Ch1_DealWithThePriest.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

#include <climits>

namespace
{
// These numbers are written to the save by SaveState, so changing them would make older saves
// resume in the wrong step. States 0 and 1 come before the scene.
constexpr int32_t kPriestBanterState = 2;
constexpr int32_t kPriestHostileState = 3;
constexpr int32_t kPriestClosingState = 4;
} // namespace

// The hash is computed once here, since OnEvent compares it with every story data event that
// arrives.
CScript_Ch1_DealWithThePriest::CScript_Ch1_DealWithThePriest() : m_nStartHash(HashName(u"deal_with_priest_start"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

void CScript_Ch1_DealWithThePriest::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_STORY_DATA_ADDED || static_cast<uint32_t>(parameter) != m_nStartHash)
        return;
    // Removed at once, so that the scene can be started again later.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->DeleteStoryDataByHash(m_nStartHash, false);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The flag keeps a second start during a running scene from entering cinematic mode again, and
    // tells CloseScene that the mode is this script's to leave.
    if (battle != nullptr && !m_bCinematic)
    {
        battle->SetCinematicMode(true, true, true);
        m_bCinematic = true;
    }
    OpenScriptCutsceneWindow(this);
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    PlayScriptBanter(hero != nullptr ? hero->id : 0, u"Ch1_DealWithThePriest", false, true, false);
    // From here Update advances as soon as no banter is running, so a conversation that did not
    // start does not hold the scene open.
    m_nState = kPriestBanterState;
}

bool CScript_Ch1_DealWithThePriest::SkipCutscene()
{
    // Only the conversation is a scene to skip: before it Escape belongs to
    // the game menu, and a skip there would turn the priest hostile early.
    if (m_nState != kPriestBanterState)
        return false;
    FinishScriptBanters(true);
    m_nState = kPriestHostileState;
    return true;
}

void CScript_Ch1_DealWithThePriest::LoadState(const C2ScriptData& data)
{
    // A save without the key leaves the current state unchanged.
    if (data.ints.Contains(C2String(kScriptStateKey)))
        m_nState = data.GetInt(kScriptStateKey, 0);
    // Makes the next update pose the bridges again, as their animation is not part of what
    // SaveState writes.
    m_bBridgeRefresh = true;
}

bool CScript_Ch1_DealWithThePriest::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

// The window is closed in any case, cinematic mode only if this script entered it. After a load
// the flag is false, so the mode stays untouched.
void CScript_Ch1_DealWithThePriest::CloseScene()
{
    CloseScriptCutsceneWindow();
    if (CGLBattleCore* battle = CMainCore::FindBattleCore(); battle != nullptr && m_bCinematic)
        battle->SetCinematicMode(false, true, false);
    m_bCinematic = false;
}

bool CScript_Ch1_DealWithThePriest::Update()
{
    if (m_bBridgeRefresh)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr)
            for (const char16_t* name : {u"leomlohid", u"leomlohid2"})
                if (CTerrainGameObject* bridge = objects->FindTerrainObject(HashName(name)))
                    bridge->PlayAnimationFrames(static_cast<E2AnimationType>(8), INT_MAX, -1, -1);
        m_bBridgeRefresh = false;
    }
    switch (m_nState)
    {
    case 0:
        m_nState = 1;
        return true;
    case kPriestBanterState:
        if (AreScriptBantersRunning())
            return true;
        m_nState = kPriestHostileState;
        return true;
    case kPriestHostileState:
    {
        CSoldier* priest = FindPlayerSoldierByName(C2String(u"Village_Priest_B"));
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
        if (priest == nullptr)
        {
            // Without the priest the scene still closes, or the player would
            // be left in cinematic mode.
            CloseScene();
            return false;
        }
        if (CPlayer* player = priest->GetPlayer(); player != nullptr && local != nullptr)
        {
            // Hostility is set on both sides, since each player holds its own setting towards the
            // other. If either player is missing, this is skipped and the scene still goes on to
            // close.
            local->SetEnemy(player->id, true);
            player->SetEnemy(local->id, true);
        }
        m_nState = kPriestClosingState;
        return true;
    }
    case kPriestClosingState:
        CloseScene();
        return false;
    default:
        // Waiting for the meeting's event (or a load).
        SleepUntilWoken();
        return true;
    }
}
