#pragma once
// What the chapter-2 map scripts share: the battle's services as they find
// them, the cutscene window, banters, story data, orders, the posted owner of
// an event interaction, the script messages and the skip a user's machine
// hands to the realm master. Each helper does nothing when its service is
// missing.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/ScriptSkipForwarding.h"

#include <cstdint>

class C2DummyData;
class C2ScriptData;
class C2LevelPropertyContainer;
class CCharacterProfile;
class CEntityManager;
class CGameObjectManager;
class CGLBattleCore;
class CHero;
class CInteractableObject;
class CScriptBase;
class CSimplifiedConversationManager;
class CSoldier;

namespace ch2_scenes
{
// An event interaction was used (parameter the user's id, pointer the
// interaction's owner), a unit used an entrance.
inline constexpr int32_t kInteractionUsedEvent = 43;
inline constexpr int32_t kEntranceUsedEvent = 58;
// The cutscene window's fades: to black, from black.
inline constexpr int32_t kFadeToBlack = kScriptFadeToBlack;
inline constexpr int32_t kFadeFromBlack = kScriptFadeFromBlack;
// The gameplay camera.
inline constexpr int32_t kBattleCameraType = 12;
// The key a user's machine sends its skip under.
inline constexpr const char16_t* kSkipKey = kSkipCutsceneKey;
inline constexpr const char16_t* kHeroIdKey = u"HeroID";

CGLBattleCore* Battle();
CGameObjectManager* SceneObjects();
CEntityManager* Entities();
CCharacterProfile* Profile();
C2LevelPropertyContainer* Level();
// The shared battle clock (ms, 0 without a battle; compare with unsigned
// differences) and realm-master test.
uint32_t Now();
bool IsRealmMaster();

// SCRIPT_MESSAGE {type id, key, int32 value} to the other realm users, from a
// realm master of two or more users only.
void SendValue(int32_t typeId, const char16_t* key, int32_t value);
// Reads {type id, key, [int32 value]}: false for a block cut before the key;
// hasValue tells whether the value was whole.
bool ReadMessage(const uint8_t* block, uint32_t length, C2String& key, int32_t& value, bool& hasValue);
// What a scene script's SCRIPT_MESSAGE asks.
enum class ESceneMessage
{
    None,
    // "ScriptState" with a state of the script's table (0 to lastState).
    State,
    // "HeroID" with the id.
    HeroId,
    // "SkipCutscene" from a user's machine.
    Skip,
};
// None for other keys, a state outside the table, a missing value and a cut block.
ESceneMessage ReadSceneMessage(const uint8_t* block, uint32_t length, int32_t lastState, int32_t& value);
// The saved state under the key; 0 for a state outside the table (a corrupt
// record starts the script over).
int32_t ReadSavedState(const C2ScriptData& data, const char16_t* key, int32_t lastState);
// Every realm user is missing or playing on the map (true where this machine
// hosts no realm).
bool EveryUserPlays();
// A user's machine asks the realm master to skip the script's cutscene
// (SCRIPT_MESSAGE {type id, "SkipCutscene"}); false when there is nobody to ask.
bool ForwardSkip(int32_t typeId);

// The cutscene window (69): found and of the cutscene kind.
bool CutsceneOpen();
// Shows it and names the script as the target of its skip.
void ShowCutscene(CScriptBase* owner);
void HideCutscene();
void Fade(int32_t mode, float durationMs);
// Not open, not shown, or no fade under way: a state paced on the window moves on.
bool CutsceneIdle();
// The window is open and shown (a conversation in it has not ended).
bool CutsceneShown();
// A banter in the window (its conversation form), speaker's user id first.
void PlayCutsceneConversation(uint32_t speakerId, const char16_t* name);

// Camera type 12 again.
void BattleCamera();
// No scripted camera, or its path has ended.
bool ScriptedPathDone();

CSimplifiedConversationManager* SceneBanters();
void PlayBanter(uint32_t speakerId, const char16_t* name, bool onceOnly, bool forced, bool localOnly, float delayMs);
bool BantersRunning();
void FinishAllBanters();

bool HasStory(const char16_t* name);
bool HasStoryHash(uint32_t hash);
// Added with the deed report, as the realm master adds story data.
void AddStory(const char16_t* name);

const C2DummyData* Dummy(const char16_t* name);
void MoveTo(CSoldier* unit, const D3DXVECTOR2& point);
void MoveToDummy(CSoldier* unit, const C2DummyData* dummy);
// The hero of the id and its companion walk to their dummies, only when all
// four exist.
void WalkHeroAndCompanion(uint32_t heroId, const char16_t* heroDummy, const char16_t* companionDummy);
// The hero to one dummy, its companion to another and a guest to a third,
// only when the hero has a companion and all three dummies and the guest exist.
void PlaceHeroCompanionAndGuest(CHero* hero, CSoldier* guest, const char16_t* heroDummy,
                                const char16_t* companionDummy, const char16_t* guestDummy);
// The squad's living members walk to the dummy in formation: each keeps its
// place around their centre, also as the target their AI is held to.
void MarchSquadInFormation(const char16_t* squadName, const char16_t* dummyName);
// A scene's skip while its banter plays: the realm master finishes every
// banter; false elsewhere and in any other state.
bool SkipSceneBanters(int32_t state, int32_t banterState);
void Attack(CSoldier* attacker, CSoldier* target);
// The heroes of all users, no companions; the local hero alone without a game control.
A2Array<CHero*> SceneUserHeroes();
// The hero nearest to the point, by squared 2D distance (a later one wins only
// when strictly nearer); null when none is below limitSq.
CHero* NearestHero(const A2Array<CHero*>& heroes, const D3DXVECTOR2& point, float limitSq, float& distanceSq);

// The live interactable object that a posted event-interaction pointer names:
// the pointer is only compared with the registry's actors, never followed,
// since the object may be gone by the time the event arrives.
CInteractableObject* UsedInteractable(void* pointer);
// The registry's identity of the live actor that a posted event pointer
// names, found by comparing the pointer with the registry's actors (never
// following it: the actor may be gone by the time the event arrives); null
// for none.
const SIDHolder* UsedActorHolder(void* pointer);
// The unit a trigger of event 56 holds; 0 without a trigger.
uint32_t TriggerUnit(void* pointer);

// GIVE_REWARD to the server: {kind, amount, {0, itemHash}}.
void SendReward(int32_t kind, int32_t amount, uint32_t itemHash);
// Both soldier flags that freeze a staged unit cleared on every living
// soldier of the first player whose name matches in any case.
void ReleasePlayerSoldiers(const char16_t* playerName);
} // namespace ch2_scenes
