/*
 * Gives the chapter's scene scripts one set of helpers for messages, cutscene windows, cameras,
 * banters, unit orders and hero searches. Most look up the battle, entity manager or profile anew
 * on each call and do nothing, or return null or false, when it is missing, so scripts can call
 * them while a battle is not fully there. Messages written by SendValue come back through
 * ReadMessage and are sorted by ReadSceneMessage. Orders that involve several units or dummies
 * first gather everything they need and give no order if a part is missing.
 */
#include "scripts/chapters/ChapterTwoScenes.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "cameras/CCameraScripted.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

namespace ch2_scenes
{
CGLBattleCore* Battle() { return CMainCore::FindBattleCore(); }

CGameObjectManager* SceneObjects()
{
    CGLBattleCore* battle = Battle();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

CEntityManager* Entities() { return CMainCore::FindEntityManager(); }

CCharacterProfile* Profile() { return CMainCore::FindProfile(); }

C2LevelPropertyContainer* Level()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
}

uint32_t Now() { return ScriptGameTimeMs(); }

bool IsRealmMaster() { return ScriptIsRealmMaster(); }

void SendValue(int32_t typeId, const char16_t* key, int32_t value)
{
    // Nothing is built where nothing is sent.
    if (GetSharedRealmControl() == nullptr)
        return;
    C2Archive archive;
    archive.WriteInt32(typeId);
    archive.WriteString(C2String(key));
    // The value goes last, so a reader can take the key first and then find out whether a value
    // follows.
    archive.WriteInt32(value);
    CScriptBase::SendScriptMessage(archive);
}

// True means a script message was opened, even one without a value. The caller must look at
// hasValue before it relies on value, which is 0 in that case.
bool ReadMessage(const uint8_t* block, uint32_t length, C2String& key, int32_t& value, bool& hasValue)
{
    hasValue = false;
    value = 0;
    C2Archive archive;
    if (!CScriptBase::OpenScriptMessage(block, length, archive, key))
        return false;
    // Read into a local first, so a block that ends too early leaves value at 0.
    int32_t read = 0;
    archive.ReadInt32(read);
    if (!archive.HasOverrun())
    {
        value = read;
        hasValue = true;
    }
    return true;
}

// Sorts a message into a kind the scene can act on. On None, value may still hold a rejected
// number, so test the returned kind before using it.
ESceneMessage ReadSceneMessage(const uint8_t* block, uint32_t length, int32_t lastState, int32_t& value)
{
    C2String key;
    bool hasValue = false;
    if (!ReadMessage(block, length, key, value, hasValue))
        return ESceneMessage::None;
    // Tested before hasValue, because a skip needs no number.
    if (key.EqualsNoCase(kSkipKey))
        return ESceneMessage::Skip;
    if (!hasValue)
        return ESceneMessage::None;
    // A state outside the scene's own range is dropped: with lastState 4, a value of 5 gives None
    // and does not reach SetState.
    if (key.EqualsNoCase(u"ScriptState"))
        return value >= 0 && value <= lastState ? ESceneMessage::State : ESceneMessage::None;
    // The hero id is passed on unchecked; whoever uses it has to handle an id that finds no hero.
    return key.EqualsNoCase(kHeroIdKey) ? ESceneMessage::HeroId : ESceneMessage::None;
}

int32_t ReadSavedState(const C2ScriptData& data, const char16_t* key, int32_t lastState)
{
    const int32_t state = data.GetInt(key, 0);
    // A bad number restarts at 0 and is not clamped: with lastState 5, a saved 6 gives 0, not 5. A
    // missing key gives 0 as well.
    return state >= 0 && state <= lastState ? state : 0;
}

bool EveryUserPlays()
{
    CRealmControl* realm = GetLocalRealmControl();
    CClientGameControl* control = realm != nullptr ? realm->GetOwner() : nullptr;
    // Where no realm runs locally there is nobody to wait for.
    if (control == nullptr)
        return true;
    for (uint32_t userId : realm->GetUsers())
    {
        const SUser* user = control->FindUser(userId);
        // A listed id without a user record does not hold the others up; only a user found in
        // another state does.
        if (user != nullptr && user->m_UserState != SUser::kStatePlaying)
            return false;
    }
    return true;
}

bool ForwardSkip(int32_t typeId) { return ForwardSkipToRealmMaster(typeId); }

bool CutsceneOpen() { return FindScriptCutsceneWindow() != nullptr; }

void ShowCutscene(CScriptBase* owner) { OpenScriptCutsceneWindow(owner); }

void HideCutscene() { CloseScriptCutsceneWindow(); }

void Fade(int32_t mode, float durationMs) { StartScriptCutsceneFade(mode, durationMs); }

bool CutsceneIdle() { return !IsScriptCutsceneFading(); }

bool CutsceneShown() { return IsScriptCutsceneWindowOpen(); }

void PlayCutsceneConversation(uint32_t speakerId, const char16_t* name)
{
    // The cast gives null both when no window is open and when the window is of another type, and
    // the conversation is then dropped.
    if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(FindScriptCutsceneWindow()))
        cutscene->PlayConversation(speakerId, HashName(name));
}

void BattleCamera()
{
    if (CCameraManager::HasInstance())
        CCameraManager::GetInstance()->SetCameraType(kBattleCameraType);
}

bool ScriptedPathDone()
{
    CCameraScripted* camera =
        CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetScriptedCamera() : nullptr;
    // A missing camera counts as finished, so a scene that waits for its path moves on and does
    // not wait forever.
    return camera == nullptr || camera->IsPathFinished();
}

CSimplifiedConversationManager* SceneBanters() { return FindScriptBanters(); }

void PlayBanter(uint32_t speakerId, const char16_t* name, bool onceOnly, bool forced, bool localOnly, float delayMs)
{
    PlayScriptBanter(speakerId, name, onceOnly, forced, localOnly, delayMs);
}

bool BantersRunning() { return AreScriptBantersRunning(); }

void FinishAllBanters() { FinishScriptBanters(true); }

bool HasStory(const char16_t* name) { return ScriptHasStoryData(C2String(name)); }

bool HasStoryHash(uint32_t hash)
{
    const CCharacterProfile* profile = Profile();
    // Without a profile the answer is false, the same as for story data that was never set.
    return profile != nullptr && profile->HasStoryDataByHash(hash);
}

void AddStory(const char16_t* name) { ScriptAddStoryData(C2String(name)); }

const C2DummyData* Dummy(const char16_t* name)
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindDummy(C2String(name)) : nullptr;
}

void MoveTo(CSoldier* unit, const D3DXVECTOR2& point)
{
    if (unit == nullptr)
        return;
    SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
    move.Point = point;
    unit->GiveCommand(move);
}

void MoveToDummy(CSoldier* unit, const C2DummyData* dummy)
{
    if (dummy != nullptr)
        MoveTo(unit, dummy->position);
}

void WalkHeroAndCompanion(uint32_t heroId, const char16_t* heroDummy, const char16_t* companionDummy)
{
    const C2DummyData* heroSpot = Dummy(heroDummy);
    const C2DummyData* companionSpot = Dummy(companionDummy);
    CEntityManager* entities = Entities();
    CHero* hero = entities != nullptr ? entities->GetHero(heroId) : nullptr;
    CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
    // Both walk or neither does. The hero needs no test of its own, since a companion can only
    // have come from a hero that was found.
    if (heroSpot == nullptr || companionSpot == nullptr || companion == nullptr)
        return;
    MoveToDummy(hero, heroSpot);
    MoveToDummy(companion, companionSpot);
}

void PlaceHeroCompanionAndGuest(CHero* hero, CSoldier* guest, const char16_t* heroDummy,
                                const char16_t* companionDummy, const char16_t* guestDummy)
{
    const C2DummyData* heroSpot = Dummy(heroDummy);
    const C2DummyData* companionSpot = Dummy(companionDummy);
    const C2DummyData* guestSpot = Dummy(guestDummy);
    CSoldier* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
    // All three are moved or none is, so one missing dummy cannot split the group. The companion's
    // test covers the hero here too.
    if (heroSpot == nullptr || companionSpot == nullptr || guestSpot == nullptr || companion == nullptr ||
        guest == nullptr)
        return;
    MoveToDummy(hero, heroSpot);
    MoveToDummy(companion, companionSpot);
    MoveToDummy(guest, guestSpot);
}

// Orders the living members to points that keep their present offsets from their common centre,
// now laid around the dummy.
void MarchSquadInFormation(const char16_t* squadName, const char16_t* dummyName)
{
    const C2DummyData* dummy = Dummy(dummyName);
    CAISquad* squad = FindSquadByName(C2String(squadName));
    CEntityManager* entities = Entities();
    if (dummy == nullptr || squad == nullptr || entities == nullptr)
        return;
    A2Array<CSoldier*> marching;
    D3DXVECTOR2 centre(0.0f, 0.0f);
    for (uint32_t memberId : squad->GetMembers())
    {
        CSoldier* member = entities->GetSoldier(memberId);
        // The dead are left out of the centre as well as the march, so a body left far behind does
        // not shift the formation.
        if (member == nullptr || !member->IsAlive())
            continue;
        marching.Add(member);
        centre.x += member->GetPosition().x;
        centre.y += member->GetPosition().y;
    }
    // Also keeps the averages below from dividing by zero.
    if (marching.IsEmpty())
        return;
    centre.x /= static_cast<float>(marching.GetCount());
    centre.y /= static_cast<float>(marching.GetCount());
    // Each keeps its place around the centre, so the squad arrives in shape.
    for (CSoldier* member : marching)
    {
        // Members at (10, 5) and (14, 5) have their centre at (12, 5); with the dummy at (100, 50)
        // they go to (98, 50) and (102, 50). The centre is complete before the first order is
        // given.
        const D3DXVECTOR2 point(member->GetPosition().x - centre.x + dummy->position.x,
                                member->GetPosition().y - centre.y + dummy->position.y);
        MoveTo(member, point);
        // The AI gets the same point as the command. A member without an AI controller has only
        // the move command.
        if (CSoldierAIBase* ai = member->GetAIController())
            ai->SetForcedMoveTarget(true, point, D3DXVECTOR2(0.0f, 0.0f));
    }
}

bool SkipSceneBanters(int32_t state, int32_t banterState)
{
    // False tells the caller that nothing was skipped here, either because another machine is in
    // charge or because the scene is not in its banter state.
    if (!IsRealmMaster() || state != banterState)
        return false;
    FinishAllBanters();
    return true;
}

void Attack(CSoldier* attacker, CSoldier* target)
{
    if (attacker == nullptr || target == nullptr)
        return;
    SBattleCommand order(SBattleCommand::KIND_ATTACK, 1);
    // The order names its target by kind and id, not by pointer.
    order.Target = SIDHolder(target->kind, target->id);
    attacker->GiveCommand(order);
}

A2Array<CHero*> SceneUserHeroes()
{
    // With a game control its list is returned as it is, and callers test the entries for null.
    // Without one the list holds the local hero, or is empty.
    if (CClientGameControl* control = CMainCore::FindGameControl())
        return control->GetUserHeroes(true);
    A2Array<CHero*> heroes;
    CGLBattleCore* battle = Battle();
    if (CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr)
        heroes.Add(hero);
    return heroes;
}

// Works in squared distances, so the limit must be squared too: for a reach of 10 pass 100. When
// no hero is near enough the result is null and distanceSq is left at the limit.
CHero* NearestHero(const A2Array<CHero*>& heroes, const D3DXVECTOR2& point, float limitSq, float& distanceSq)
{
    CHero* nearest = nullptr;
    distanceSq = limitSq;
    for (CHero* hero : heroes)
    {
        if (hero == nullptr)
            continue;
        const float dx = hero->GetPosition().x - point.x;
        const float dy = hero->GetPosition().y - point.y;
        const float d = dx * dx + dy * dy;
        // Strictly less: at a limit of 100 an offset of (6, 7) gives 85 and counts, while (6, 8)
        // gives exactly 100 and does not. Of two equally near heroes the first in the list wins.
        if (d < distanceSq)
        {
            distanceSq = d;
            nearest = hero;
        }
    }
    return nearest;
}

const SIDHolder* UsedActorHolder(void* pointer)
{
    if (pointer == nullptr)
        return nullptr;
    // The pointer is only compared, not followed, so one whose actor has left the registry simply
    // finds no match.
    for (const auto& [holder, actor] : CActor::GetActorRegistry())
        if (static_cast<void*>(actor) == pointer)
            return &holder;
    return nullptr;
}

CInteractableObject* UsedInteractable(void* pointer)
{
    const SIDHolder* holder = UsedActorHolder(pointer);
    // Other kinds of actor, and pointers that are not in the registry, end here before the cast.
    if (holder == nullptr || holder->kind != EID_INTERACTABLE)
        return nullptr;
    // The pointer is one of the registry's live actors, so it is one to cast.
    return dynamic_cast<CInteractableObject*>(static_cast<CActor*>(pointer));
}

uint32_t TriggerUnit(void* pointer)
{
    // The cast is unchecked, so pass only the pointer of a trigger event. A result of 0 stands for
    // no unit.
    return pointer != nullptr ? static_cast<const CTrigger*>(pointer)->GetSoldierId() : 0;
}

void SendReward(int32_t kind, int32_t amount, uint32_t itemHash)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    SGCM_GiveReward reward;
    reward.m_Kind = kind;
    reward.m_Amount = amount;
    reward.m_LootKind = 0;
    reward.m_LootValue = itemHash;
    // Kept in a local because the send below takes a pointer into it.
    const auto record = reward.ToRecord();
    control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
}

void ReleasePlayerSoldiers(const char16_t* playerName)
{
    CEntityManager* entities = Entities();
    if (entities == nullptr)
        return;
    for (const auto& [id, player] : entities->GetPlayers())
    {
        // The name is compared without regard to case.
        if (player == nullptr || !player->GetName().EqualsNoCase(playerName))
            continue;
        for (CSoldier* soldier : player->GetHeroes())
            if (soldier != nullptr && soldier->IsAlive())
            {
                // Both flags are cleared together, so the soldiers can be commanded and targeted
                // again; dead ones keep theirs.
                soldier->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, false, -1.0f, false);
                soldier->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, false, -1.0f, false);
            }
        // Stops at the first player with the name, even if none of its soldiers was alive.
        return;
    }
}
} // namespace ch2_scenes
