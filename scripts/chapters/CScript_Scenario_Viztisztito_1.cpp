/*
 * Decides a map challenge on the realm master from two facts, how many strong hostile monsters
 * still live and whether a user's hero carries a bomb. Deaths and added items arrive through
 * OnEvent, Update repeats the bag search on a timer, and both end in CheckMet. SetState announces
 * each state and sets or clears the story data that goes with it. Work on the map's objects is
 * left to pending flags that Update handles, so loading and state changes only raise a flag.
 */
#include "scripts/chapters/CScript_Scenario_Viztisztito_1.h"

#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ActingUserInventory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/StrongMonsterCount.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"

namespace
{
using namespace ch2_scenes;

constexpr const char16_t* kPurifierBomb = u"Rusty_bomb";
constexpr const char16_t* kPurifierOutflowKey = u"OutflowDestroyed";
constexpr const char16_t* kPurifierExplosion = u"terepek\\viztisztito\\csorobbanas.qze";
} // namespace

CScript_Scenario_Viztisztito_1::CScript_Scenario_Viztisztito_1()
{
    Register(this, E2EVENT_DEATH);
    Register(this, E2EVENT_ITEM_ADDED);
}

CScript_Scenario_Viztisztito_1::~CScript_Scenario_Viztisztito_1()
{
    if (CActingUserInventory* bags = FindActingUserInventory())
        bags->Forget(SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1);
}

void CScript_Scenario_Viztisztito_1::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    // Update plays this same path by its hash when the outflow is destroyed.
    effectNames.Add(C2String(kPurifierExplosion));
}

// Stops at the first hero whose bag is known to hold a bomb. Otherwise it records whether an
// answer is still pending and when it asked, and Update uses both to choose the time of the next
// try.
bool CScript_Scenario_Viztisztito_1::AskForBomb()
{
    const uint32_t bomb = HashName(kPurifierBomb);
    CActingUserInventory* bags = FindActingUserInventory();
    // Without the bag service only the local profile's inventory can be looked at, so nothing is
    // left pending.
    if (bags == nullptr)
    {
        CCharacterProfile* profile = Profile();
        return profile != nullptr && CountActingUserItems(profile->HeroInventory, bomb) > 0;
    }
    bool pending = false;
    for (CHero* hero : SceneUserHeroes())
    {
        if (hero == nullptr)
            continue;
        int32_t count = 0;
        const EActingUserAnswer answer = bags->CountItems(GetTypeId(), *hero, bomb, count);
        // A known count of 0 rules out this hero alone, and the loop goes on to the next.
        if (answer == EActingUserAnswer::Known && count > 0)
        {
            bags->Forget(GetTypeId());
            m_bBombAnswersPending = false;
            return true;
        }
        pending = pending || answer == EActingUserAnswer::Pending;
    }
    // One open answer is enough: Known 0, Pending, Known 0 gives true, and Update then asks again
    // without waiting for the interval.
    m_bBombAnswersPending = pending;
    // With nothing pending, an ask at 5000 is repeated from 6000 on. The unsigned difference stays
    // right when the clock wraps.
    m_nLastBombAsk = Now();
    return false;
}

void CScript_Scenario_Viztisztito_1::CheckMet()
{
    // The count is tested first, so no bag is asked while a strong monster lives. The callers have
    // already checked the realm master and the running state.
    if (m_nMonstersLeft <= 0 && AskForBomb())
        SetState(kStateMet);
}

void CScript_Scenario_Viztisztito_1::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // Once the challenge is met, a hero's death no longer loses it, because only the running state
    // takes events.
    if ((event != E2EVENT_DEATH && event != E2EVENT_ITEM_ADDED) || !IsRealmMaster() || m_nState != kStateRunning)
        return;
    if (event == E2EVENT_DEATH)
    {
        CEntityManager* entities = Entities();
        CSoldier* dead = entities != nullptr ? entities->GetSoldier(ScriptDeadSoldierId(parameter, pointer)) : nullptr;
        if (dead != nullptr && IsPlayerHeroUnit(*dead))
            SetState(kStateLost);
        // Counted afresh on every death: the living strong soldiers of the
        // hostile players.
        m_nMonstersLeft = CountHostileStrongMonsters().strong;
        m_bRecountPending = false;
    }
    else if (m_bRecountPending)
    {
        // After a load the state can be running before the next Update has counted. The count is
        // not saved, and its initial 0 would let a bomb alone meet the challenge.
        m_nMonstersLeft = CountHostileStrongMonsters().strong;
        m_bRecountPending = false;
    }
    // Also right after a hero's death: a challenge met at that moment is met.
    CheckMet();
}

void CScript_Scenario_Viztisztito_1::LoadState(const C2ScriptData& data)
{
    // Assigned directly, not through SetState, so loading neither announces the state nor adds
    // story data again.
    if (data.ints.Contains(C2String(kScriptStateKey)))
        m_nState = ReadSavedState(data, kScriptStateKey, kStateOutflowBlown);
    if (data.ints.Contains(C2String(kPurifierOutflowKey)))
        m_bOutflowDestroyed = data.GetInt(kPurifierOutflowKey, 0) == 1;
    m_bRecountPending = true;
    m_bOutflowRefreshPending = true;
}

bool CScript_Scenario_Viztisztito_1::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    data.ints.Set(C2String(kPurifierOutflowKey), m_bOutflowDestroyed ? 1 : 0);
    return true;
}

void CScript_Scenario_Viztisztito_1::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    if (ReadSceneMessage(block, length, kStateOutflowBlown, value) == ESceneMessage::State)
        SetState(value);
}

void CScript_Scenario_Viztisztito_1::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    if (state == kStateMet)
    {
        AddStory(u"bones_collected");
        ShowChallengeCompleted();
    }
    else if (state == kStateOutflowBlown)
    {
        ScriptDeleteStoryData(C2String(u"bones_collected"));
        m_bOutflowRefreshPending = true;
        AddStory(u"pipe_opened");
    }
}

void CScript_Scenario_Viztisztito_1::UseBomb(const CSoldier* user)
{
    if (user != nullptr)
        CActingUserInventory::TakeItems(*user, CActingUserInventory::FindItemPropertiesId(HashName(kPurifierBomb)), 1);
    // The refresh that SetState requests reads this flag in the next Update: true hides "outflow"
    // and shows "outflow2".
    m_bOutflowDestroyed = true;
    SetState(kStateOutflowBlown);
}

bool CScript_Scenario_Viztisztito_1::Update()
{
    // Comes before the state switch, so the count is real when the first Update moves the state to
    // running.
    if (m_bRecountPending)
    {
        m_nMonstersLeft = CountHostileStrongMonsters().strong;
        m_bRecountPending = false;
    }
    if (m_bOutflowRefreshPending)
    {
        if (IsRealmMaster())
        {
            CGameObjectManager* objects = SceneObjects();
            CInteractableObject* outflow =
                objects != nullptr ? objects->FindInteractableByName(C2String(u"outflow")) : nullptr;
            CInteractableObject* broken =
                objects != nullptr ? objects->FindInteractableByName(C2String(u"outflow2")) : nullptr;
            if (outflow != nullptr)
                outflow->SetVisible(!m_bOutflowDestroyed);
            if (broken != nullptr)
                broken->SetVisible(m_bOutflowDestroyed);
            if (m_bOutflowDestroyed && outflow != nullptr)
                outflow->PlayEffect(HashName(kPurifierExplosion), 1, 0, 1, 0, 0, 0);
        }
        m_bOutflowRefreshPending = false;
    }
    switch (m_nState)
    {
    case kStateNotStarted:
        SetState(kStateRunning);
        return true;
    // The pending refresh above has already run by now, so the broken outflow is shown before the
    // script finishes.
    case kStateLost:
    case kStateOutflowBlown:
        return false;
    default:
        break;
    }
    // A bomb picked up on another user's machine raises nothing here: while
    // the count is met, the users' bags are asked again now and then.
    if (m_nState == kStateRunning && m_nMonstersLeft <= 0 && IsRealmMaster() &&
        (m_bBombAnswersPending || Now() - m_nLastBombAsk >= kBombAskIntervalMs))
        CheckMet();
    return true;
}
