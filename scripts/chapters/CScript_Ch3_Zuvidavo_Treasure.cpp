/*
 * Runs two guard statues that take gems, a third statue that gives a scepter for a key, and the
 * scenes around them. Uses of the statues are handled on the realm master and wait in pending
 * fields, retried by Update, while a user's bag is asked. Placed gems live in story data, and
 * refresh flags make Update bring gem objects and obstacles into line with them. The scene state
 * goes from 0 to 1 and 2 in Update on the realm master; entering the treasure trigger, which the
 * sixth gem activates, sets it to 3. SetState plays each state's scene and announces it, and
 * OnScriptMessage applies announced states through SetState too.
 */
#include "scripts/chapters/CScript_Ch3_Zuvidavo_Treasure.h"

#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CInventory.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ActingUserInventory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

#include <algorithm>

namespace
{
using namespace ch2_scenes;

// The highest state SetState knows; saved and received states are both read with it as their
// limit, so a new state must raise it.
constexpr int32_t kTreasureLastState = 3;
// The six gems form two groups of three: "Guardgem1" to "Guardgem3" belong to statue 1 and
// "Guardgem4" to "Guardgem6" to statue 2.
constexpr int32_t kGemsPerStatue = 3;
constexpr int32_t kGemCount = 6;
constexpr const char16_t* kStatueGem = u"StatueGem";
constexpr const char16_t* kStatueKey = u"StatueKey";
// The datum is both set and tested through this constant, so its spelling must stay the same for
// existing story data. The banter in PlaceGems is a separate name with its own spelling.
constexpr const char16_t* kNoMoreKnockback = u"Nomore_konckback";

CInteractableObject* TreasureObject(const C2String& name)
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindInteractableByName(name) : nullptr;
}

// Sets both flags on each soldier of the guards' player and clears none, so flags from an earlier
// call stay beside those of a later one.
void TreasureFlagGuards(ESOLDIERFLAG first, ESOLDIERFLAG second)
{
    CPlayer* guards = FindPlayerByName(C2String(u"knocbacker"));
    if (guards == nullptr)
        return;
    for (CSoldier* soldier : guards->GetHeroes())
        if (soldier != nullptr)
        {
            soldier->SetSoldierFlag(first, true, -1.0f, false);
            soldier->SetSoldierFlag(second, true, -1.0f, false);
        }
}
} // namespace

CScript_Ch3_Zuvidavo_Treasure::CScript_Ch3_Zuvidavo_Treasure()
    : m_GemEffect(u"terepek\\szobor_ekkovek\\szobor_ekko_be.QZE"),
      m_ActivationEffect(u"terepek\\szobor_ekkovek\\szobor_ekko_activate.QZE"),
      m_nTreasureTrigger(HashName(u"Zuvidavo_treasure_cutscene")), m_nBossType(HashName(u"treasurehunter_boss"))
{
    // The order counts: PlaceGems finds a statue's gems by their index in this array.
    for (int32_t n = 1; n <= kGemCount; ++n)
        m_GemNames.Add(C2String::FromFormat(u"Guardgem%d", n));
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
    Register(this, E2EVENT_DAMAGE_TAKEN);
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

CScript_Ch3_Zuvidavo_Treasure::~CScript_Ch3_Zuvidavo_Treasure()
{
    if (CActingUserInventory* bags = FindActingUserInventory())
        bags->Forget(GetTypeId());
}

void CScript_Ch3_Zuvidavo_Treasure::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    unitTypes.Add(static_cast<int32_t>(m_nBossType));
    effectNames.Add(m_GemEffect);
    effectNames.Add(m_ActivationEffect);
}

void CScript_Ch3_Zuvidavo_Treasure::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    const auto hash = static_cast<uint32_t>(parameter);
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        // Story data events only raise flags; Update does the work, so several gems set in one go
        // cost one refresh.
        for (const C2String& gem : m_GemNames)
            if (HashName(UnitsOf(gem)) == hash)
                m_bRefreshGems = true;
        if (hash == HashName(kNoMoreKnockback))
            m_bRefreshWalls = true;
    }
    else if (event == E2EVENT_DAMAGE_TAKEN)
    {
        if (IsRealmMaster())
            KnockbackHit(parameter, pointer);
    }
    else if (event == static_cast<E2Event>(kInteractionUsedEvent))
    {
        // Only the realm master gives and takes: each machine would send its own otherwise.
        if (IsRealmMaster())
            StatueUsed(static_cast<uint32_t>(parameter), pointer);
    }
    else if (event == E2EVENT_TRIGGER_ENTERED)
    {
        if (hash == m_nTreasureTrigger)
            TreasureEntered(pointer);
    }
}

void CScript_Ch3_Zuvidavo_Treasure::KnockbackHit(uint64_t parameter, void* pointer)
{
    // A soldier's hit carries (attacker id << 32) | target id; an object's a
    // pair of holders, which is no soldier's.
    if (pointer != nullptr)
        return;
    CEntityManager* entities = Entities();
    if (entities == nullptr)
        return;
    // The low half is the target and the high half the attacker: 0x0000000500000009 means that
    // soldier 5 hit soldier 9.
    CSoldier* target = entities->GetSoldier(static_cast<uint32_t>(parameter & 0xFFFFFFFFu));
    CSoldier* attacker = entities->GetSoldier(static_cast<uint32_t>(parameter >> 32));
    if (target == nullptr || attacker == nullptr || !attacker->GetName().EqualsNoCase(u"Knockbacker"))
        return;
    const CUnitProperties* properties = target->GetUnitProperties();
    // Only a hero that is no companion gets the banter; hits on other units end here.
    if (properties == nullptr || !properties->ishero || properties->iscompanion)
        return;
    // Without a banter manager the hit passes silently.
    PlayBanter(target->id, u"Statue_knockback", true, true, false, 0.0f);
}

void CScript_Ch3_Zuvidavo_Treasure::StatueUsed(uint32_t unitId, void* pointer)
{
    CInteractableObject* used = UsedInteractable(pointer);
    if (used == nullptr)
        return;
    const uint32_t name = used->GetInstanceNameHash();
    if (name == HashName(u"Zuvidavo_statue"))
    {
        // One scepter, for a key in the user's own bag: the statue's removed
        // offer does not stop a second use already posted, and the key's story
        // data says only that someone carries one. One use at a time: a use
        // while another waits for its bag is lost.
        if (!m_bScepterGiven && m_nPendingKeyUser == 0 && !GiveScepter(unitId))
            m_nPendingKeyUser = unitId;
        return;
    }
    // Gives 1 or 2 for the guard statues and 0 for any other object, which the next test turns
    // away.
    const int32_t statue = name == HashName(u"Guard_statue_1") ? 1 : (name == HashName(u"Guard_statue_2") ? 2 : 0);
    // One use at a time: a use while another waits for its bag is lost.
    if (statue == 0 || m_nPendingUser != 0)
        return;
    if (!PlaceGems(unitId, statue))
    {
        // Unit and statue are kept together, because the retry in Update needs both to finish the
        // same use.
        m_nPendingUser = unitId;
        m_nPendingStatue = statue;
    }
}

bool CScript_Ch3_Zuvidavo_Treasure::GiveScepter(uint32_t unitId)
{
    CEntityManager* entities = Entities();
    CHero* hero = entities != nullptr ? entities->GetHero(unitId) : nullptr;
    CActingUserInventory* bags = FindActingUserInventory();
    CInteractableObject* statue = TreasureObject(C2String(u"Zuvidavo_statue"));
    // True means that the use is finished, not that a scepter was given. The statue is looked up
    // before the bag is asked, so without it the use ends with the key still in the bag.
    if (hero == nullptr || bags == nullptr || statue == nullptr)
        return true;
    int32_t keys = 0;
    const EActingUserAnswer answer = bags->CountItems(GetTypeId(), *hero, HashName(kStatueKey), keys);
    if (answer == EActingUserAnswer::Pending)
        return false;
    if (answer == EActingUserAnswer::Unavailable || keys <= 0)
        return true;
    // Set before the loot is sent; from here on StatueUsed starts no further key use.
    m_bScepterGiven = true;
    SLootItem scepter;
    scepter.kind = LOOT_ARTIFACT_NEW;
    scepter.value = static_cast<int32_t>(HashName(u"Zuvidavos_Scepter"));
    scepter.rarity = 0;
    D3DXVECTOR2 direction;
    // The scepter is dropped at the statue's own position, in the direction the statue faces.
    statue->GetDirection2D(direction);
    ScriptSendAddLootToMap(scepter, D3DXVECTOR2(statue->GetPosition().x, statue->GetPosition().y), direction);
    // The key leaves the bag of the user who used the statue, and no other.
    CActingUserInventory::TakeItems(*hero, CActingUserInventory::FindItemPropertiesId(HashName(kStatueKey)), 1);
    if (CCharacterProfile* profile = Profile())
        profile->DeleteStoryData(C2String(kStatueKey), false);
    return true;
}

bool CScript_Ch3_Zuvidavo_Treasure::PlaceGems(uint32_t unitId, int32_t statue)
{
    CEntityManager* entities = Entities();
    CHero* hero = entities != nullptr ? entities->GetHero(unitId) : nullptr;
    CActingUserInventory* bags = FindActingUserInventory();
    if (hero == nullptr || bags == nullptr)
        return true;
    int32_t gems = 0;
    const EActingUserAnswer answer = bags->CountItems(GetTypeId(), *hero, HashName(kStatueGem), gems);
    if (answer == EActingUserAnswer::Pending)
        return false;
    if (answer == EActingUserAnswer::Unavailable || gems <= 0)
        return true;
    // Counts the gems of both statues in placed and those of this statue in here. Dividing the
    // index by three gives the group: index 4, "Guardgem5", falls in group 1, which is statue 2.
    int32_t placed = 0;
    int32_t here = 0;
    for (int32_t i = 0; i < kGemCount; ++i)
        if (HasStory(UnitsOf(m_GemNames[i])))
        {
            ++placed;
            if (i / kGemsPerStatue == statue - 1)
                ++here;
        }
    if (here == kGemsPerStatue)
        return true;
    // Takes no more than this statue has room for: with one gem placed and five in the bag, min(5,
    // 2) takes two.
    const int32_t taken = std::min(gems, kGemsPerStatue - here);
    CActingUserInventory::TakeItems(*hero, CActingUserInventory::FindItemPropertiesId(HashName(kStatueGem)), taken);
    m_bRefreshGems = true;
    placed += taken;
    // Starts at the statue's first gem and skips those already set. For statue 2 with "Guardgem4"
    // set and two taken, it runs over three names and sets "Guardgem5" and "Guardgem6". Filling
    // from the front leaves no gaps, and here + taken is the right end only as long as that holds.
    for (int32_t i = 0; i < here + taken; ++i)
    {
        const C2String& gem = m_GemNames[(statue - 1) * kGemsPerStatue + i];
        if (HasStory(UnitsOf(gem)))
            continue;
        AddStory(UnitsOf(gem));
        if (CInteractableObject* object = TreasureObject(gem))
        {
            D3DXMATRIX at;
            D3DXMatrixTranslation(&at, object->GetPosition().x, object->GetPosition().y, object->GetPosition().z);
            PlayEffectAtTransform(HashName(UnitsOf(m_GemEffect)), at, false);
        }
    }
    // Both statues count: three gems at the other, one here before and two taken now make six.
    if (placed >= kGemCount)
    {
        PlayBanter(unitId, u"Nomore_knockback", false, true, false, 0.0f);
        AddStory(kNoMoreKnockback);
        // The datum is added first, since Update opens the obstacles by looking it up.
        m_bRefreshWalls = true;
        TreasureFlagGuards(SOLDIERFLAG_UNCONTROLLABLE, SOLDIERFLAG_UNTARGETTABLE);
        CGameObjectManager* objects = SceneObjects();
        if (CTrigger* trigger = objects != nullptr ? objects->FindTriggerByName(C2String(u"Zuvidavo_treasure_cutscene"))
                                                   : nullptr)
            trigger->SetActive(true);
    }
    return true;
}

void CScript_Ch3_Zuvidavo_Treasure::TreasureEntered(void* trigger)
{
    // Switched off at the first entry, so that a later one does not start the scene and spawn a
    // second boss.
    if (trigger != nullptr)
        static_cast<CTrigger*>(trigger)->SetActive(false);
    m_nHeroId = TriggerUnit(trigger);
    // The hero's id is announced ahead of the state, because SetState(3) plays its conversation
    // with m_nHeroId on the receiving machines as well.
    AnnounceValue(kHeroIdKey, static_cast<int32_t>(m_nHeroId));
    // The spawn is left to the realm master, while the steps around it run on each machine that
    // gets the event.
    if (IsRealmMaster())
        if (CInteractableObject* statue = TreasureObject(C2String(u"Zuvidavo_statue")))
        {
            D3DXVECTOR2 direction;
            statue->GetDirection2D(direction);
            SpawnScriptSoldier(m_nBossType, C2String(), D3DXVECTOR2(statue->GetPosition().x, statue->GetPosition().y),
                               direction, FindOrCreateScriptPlayer(true), true, 0, true);
        }
    SetState(3);
}

void CScript_Ch3_Zuvidavo_Treasure::LoadState(const C2ScriptData& data)
{
    // Assigned directly rather than through SetState, so loading neither replays a scene nor
    // announces one. A saved state 1 goes on to 2 in Update once no cutscene is shown.
    m_nState = ReadSavedState(data, u"State", kTreasureLastState);
    m_bRefreshWalls = true;
}

bool CScript_Ch3_Zuvidavo_Treasure::SaveState(C2ScriptData& data)
{
    // Placed gems and open obstacles need no entry here, since Update derives them from the story
    // data.
    data.ints.Set(C2String(u"State"), m_nState);
    return true;
}

void CScript_Ch3_Zuvidavo_Treasure::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    const ESceneMessage message = ReadSceneMessage(block, length, kTreasureLastState, value);
    // A state runs through SetState and so plays its scene here too; a hero id is only stored, for
    // the state 3 that follows it.
    if (message == ESceneMessage::State)
        SetState(value);
    else if (message == ESceneMessage::HeroId)
        m_nHeroId = static_cast<uint32_t>(value);
}

void CScript_Ch3_Zuvidavo_Treasure::SetState(int32_t state)
{
    // There is no test for an unchanged state: a call with the current one plays its scene again.
    m_nState = state;
    AnnounceState(state);
    if (state == 1)
    {
        // Ends the cinematic mode that Update holds during state 0, before the conversation and
        // the camera path begin.
        if (CGLBattleCore* battle = Battle())
            battle->SetCinematicMode(false, true, false);
        PlayCutsceneConversation(0, u"Zuvidavo_statue_cutscene");
        PlayScriptCameraPath(C2String(u"Zuvidavo_statue"), false);
        TreasureFlagGuards(SOLDIERFLAG_UNTARGETTABLE, SOLDIERFLAG_UNKILLABLE);
    }
    else if (state == 2)
    {
        PlayScriptCameraPath(C2String(), false);
    }
    else if (state == 3)
    {
        // The conversation is given the unit that entered the trigger, so m_nHeroId must be set
        // before this state is.
        PlayCutsceneConversation(m_nHeroId, u"Zuvidavo_treasure_cutscene");
    }
}

bool CScript_Ch3_Zuvidavo_Treasure::Update()
{
    // The realm is asked only where a step needs the realm master.
    if (m_bRefreshGems && IsRealmMaster())
    {
        // Cleared only on the realm master; elsewhere the flag stays raised.
        m_bRefreshGems = false;
        for (const C2String& gem : m_GemNames)
            if (CInteractableObject* object = TreasureObject(gem))
                object->SetVisible(HasStory(UnitsOf(gem)));
    }
    if (m_bRefreshWalls)
        if (C2LevelPropertyContainer* level = Level())
        {
            level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Zuvidavo_akadaly")), !HasStory(kNoMoreKnockback));
            // Cleared only once a level was there to change; until then the step is tried again
            // each turn. The obstacles stand for as long as the datum is missing.
            m_bRefreshWalls = false;
        }
    if (m_bCheckKey)
    {
        CCharacterProfile* profile = Profile();
        // Covers a key that is already in this machine's own inventory while its story datum is
        // not set. The look is made once: the flag falls even when there is no profile.
        if (profile != nullptr && !HasStory(kStatueKey) && profile->HeroInventory.HasItemOfType(HashName(kStatueKey)))
            AddStory(kStatueKey);
        m_bCheckKey = false;
    }
    // The realm test stands before the call, so only the realm master asks for the bag again; a
    // result of true, with or without a scepter, frees the field.
    if (m_nPendingKeyUser != 0 && IsRealmMaster() && GiveScepter(m_nPendingKeyUser))
        m_nPendingKeyUser = 0;
    if (m_nPendingUser != 0 && IsRealmMaster() && PlaceGems(m_nPendingUser, m_nPendingStatue))
    {
        m_nPendingUser = 0;
        m_nPendingStatue = 0;
    }
    if (m_nState == 0)
    {
        // The count test keeps the mode from being entered anew each turn while state 0 waits for
        // the users.
        if (CGLBattleCore* battle = Battle(); battle != nullptr && battle->GetCinematicCount() <= 0)
            battle->SetCinematicMode(true, true, false);
        // The opening scene waits until every user plays; the other machines get state 1 by
        // message.
        if (IsRealmMaster() && EveryUserPlays())
            SetState(1);
    }
    else if (m_nState == 1 && IsRealmMaster() && !CutsceneShown())
    {
        // Ends the opening once its cutscene is no longer shown; only the realm master decides
        // this, and SetState announces it.
        SetState(2);
    }
    return true;
}
