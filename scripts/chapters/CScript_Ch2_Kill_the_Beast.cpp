/*
 * Plays a scripted fight from state 0 to 6, with the trigger jumping straight from 0 to 2.
 * SetState does the entry work: fades and camera on each machine that enters the state, unit
 * orders on the realm master alone. Update, also on the master, watches for idle cutscenes,
 * finished banters and the behemoth's death to choose the next state. The hero id taken from the
 * trigger links the steps, since camera, movement and attack all look the hero up by it.
 */
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast.h"

#include "ai/CAISquad.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kBeastLastState = 6;
constexpr float kBeastFadeMs = 500.0f;
constexpr const char16_t* kBeastBehemoth = u"Electriferous_Behemoth";

// Gives null while the camera manager has no instance, so callers need only the one null check.
// BeastActiveCamera relies on this too: a non-null result means GetInstance can be used again.
CCameraHalcyr* BeastCamera()
{
    return CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetHalcyrCamera() : nullptr;
}

// The gameplay camera is the active one.
CCameraHalcyr* BeastActiveCamera()
{
    CCameraHalcyr* camera = BeastCamera();
    return camera != nullptr && static_cast<void*>(CCameraManager::GetInstance()->GetCamera()) ==
                                    static_cast<void*>(camera)
               ? camera
               : nullptr;
}

// An id of 0 means no hero has been picked yet and gives null without a lookup.
CHero* BeastHero(uint32_t heroId)
{
    CEntityManager* entities = Entities();
    return entities != nullptr && heroId != 0 ? entities->GetHero(heroId) : nullptr;
}
} // namespace

CScript_Ch2_Kill_the_Beast::CScript_Ch2_Kill_the_Beast() : m_nTrigger(HashName(u"Fulmigatis_beasts_location"))
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

void CScript_Ch2_Kill_the_Beast::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // Only state 0 accepts the trigger, so once SetState(2) has run, later entries are ignored.
    if (event != E2EVENT_TRIGGER_ENTERED || m_nState != 0 || static_cast<uint32_t>(parameter) != m_nTrigger)
        return;
    m_nHeroId = TriggerUnit(pointer);
    AnnounceValue(kHeroIdKey, static_cast<int32_t>(m_nHeroId));
    SetState(2);
}

void CScript_Ch2_Kill_the_Beast::LoadState(const C2ScriptData& data)
{
    const int32_t state = ReadSavedState(data, kScriptStateKey, kBeastLastState);
    // Nothing here enters state 1, Update sleeps in it and OnEvent accepts the trigger only in 0,
    // so a loaded 1 would never start the scene. It is turned into 0, while a loaded 3, say, stays
    // 3.
    m_nState = state != 1 ? state : 0;
}

bool CScript_Ch2_Kill_the_Beast::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

bool CScript_Ch2_Kill_the_Beast::SkipCutscene()
{
    if (m_nState != 3)
        return false;
    // The master only ends the banters; its next Update finds none running and goes to state 4 by
    // the normal route. Other machines pass the wish on, and it arrives in OnScriptMessage as
    // Skip, where the state is tested again because the scene may have moved on meanwhile.
    if (IsRealmMaster())
        FinishAllBanters();
    else
        ForwardSkip(GetTypeId());
    return true;
}

void CScript_Ch2_Kill_the_Beast::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    switch (ReadSceneMessage(block, length, kBeastLastState, value))
    {
    case ESceneMessage::Skip:
        if (IsRealmMaster() && m_nState == 3)
            FinishAllBanters();
        break;
    case ESceneMessage::State:
        SetState(value);
        break;
    case ESceneMessage::HeroId:
        m_nHeroId = static_cast<uint32_t>(value);
        break;
    case ESceneMessage::None:
        break;
    }
}

void CScript_Ch2_Kill_the_Beast::SetState(int32_t state)
{
    Wake();
    m_nState = state;
    AnnounceState(state);
    const bool master = IsRealmMaster();
    switch (state)
    {
    case 2:
        ShowCutscene(this);
        Fade(kFadeToBlack, kBeastFadeMs);
        break;
    case 3:
    {
        Fade(kFadeFromBlack, kBeastFadeMs);
        // The camera belongs to the local machine, so it is set before the master check. State 4
        // clears the followed actor again.
        if (CCameraHalcyr* camera = BeastActiveCamera(); camera != nullptr && m_nHeroId != 0)
            camera->m_FollowedActor = SIDHolder(EID_SOLDIER, m_nHeroId);
        if (!master)
            break;
        CHero* hero = BeastHero(m_nHeroId);
        MoveToDummy(hero, Dummy(u"Kelmoth_Cutspos"));
        MoveToDummy(hero != nullptr ? hero->GetCompanion() : nullptr, Dummy(u"Viraveze_Cutspos"));
        MoveToDummy(FindPlayerSoldierByName(C2String(kBeastBehemoth)), Dummy(u"Werewolf_Cutspos"));
        PlayBanter(m_nHeroId, u"Lair_is_under_attack", false, true, false, 0.0f);
        break;
    }
    case 4:
    {
        if (CCameraHalcyr* camera = BeastActiveCamera())
            camera->m_FollowedActor = SIDHolder();
        if (!master)
            break;
        CHero* hero = BeastHero(m_nHeroId);
        CSoldier* behemoth = FindPlayerSoldierByName(C2String(kBeastBehemoth));
        // With either fighter missing no order is given, and Update then leaves state 4 for 5 by
        // itself.
        if (hero != nullptr && behemoth != nullptr)
        {
            behemoth->SetHealth(1.0f);
            Attack(hero, behemoth);
        }
        break;
    }
    case 5:
        if (master)
            if (CAISquad* squad = FindSquadByName(C2String(u"Fulmigatis_elit_beasts")))
            {
                CEntityManager* entities = Entities();
                const A2Array<CHero*> heroes = SceneUserHeroes();
                // Collected once and shared by all squad members, so dead heroes are never offered
                // as targets.
                A2Array<CHero*> living;
                for (CHero* hero : heroes)
                    if (hero != nullptr && hero->IsAlive())
                        living.Add(hero);
                for (uint32_t memberId : squad->GetMembers())
                {
                    CSoldier* member = entities != nullptr ? entities->GetSoldier(memberId) : nullptr;
                    if (member == nullptr || !member->IsAlive())
                        continue;
                    float distanceSq = 0.0f;
                    const D3DXVECTOR2 at(member->GetPosition().x, member->GetPosition().y);
                    // The largest finite float is passed as the range, so distance rules no hero
                    // out.
                    Attack(member, NearestHero(living, at, 3.4028235e38f, distanceSq));
                }
            }
        Fade(kFadeToBlack, kBeastFadeMs);
        break;
    case 6:
        HideCutscene();
        BattleCamera();
        break;
    default:
        break;
    }
}

bool CScript_Ch2_Kill_the_Beast::Update()
{
    if (m_nState == 6)
        return false;
    // Waiting for the trigger (an event) or a state message: nothing to ask of the realm.
    if (m_nState < 2 || m_nState > 5)
    {
        SleepUntilWoken();
        return true;
    }
    if (!IsRealmMaster())
        return true;
    switch (m_nState)
    {
    case 2:
    case 5:
        if (CutsceneIdle())
            SetState(m_nState + 1);
        break;
    case 3:
        if (!BantersRunning())
            SetState(4);
        break;
    case 4:
    {
        CHero* hero = BeastHero(m_nHeroId);
        CSoldier* behemoth = FindPlayerSoldierByName(C2String(kBeastBehemoth));
        // A missing hero ends the fight as well as a dead or missing behemoth, so the scene cannot
        // hang here. The hero id is not saved, so a game loaded in state 4 starts with id 0 and
        // goes on to 5 this way.
        if (behemoth == nullptr || !behemoth->IsAlive() || hero == nullptr)
            SetState(5);
        else if (hero->GetCommand().Kind == SBattleCommand::KIND_LAST)
            Attack(hero, behemoth);
        break;
    }
    default:
        break;
    }
    return true;
}
