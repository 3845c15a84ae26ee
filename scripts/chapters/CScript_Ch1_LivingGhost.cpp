/*
 * Leads a ghost to one of two endings. Story data makes it follow a hero until someone enters the
 * altar or the hanged man trigger. The altar leads through states 4 and 5 to 7, and the ghost
 * leaves loot and goes; the hanged man leads through 3 and 6 to 7, and it turns hostile and has to
 * die. OnEvent picks the branch, SetState performs each state and announces it from the realm
 * master, and Update waits for banters or the death. Update must have found the ghost by name
 * before SetState can reach it through m_nGhostId.
 */
#include "scripts/chapters/CScript_Ch1_LivingGhost.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/BattleGathering.h"
#include "skills/EffectPlayback.h"
#include "ui/C2Window.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Loot.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CTrigger.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kGhostName = u"living_ghost";
constexpr const char16_t* kHeroIdKey = u"HeroID";
constexpr uint32_t kGhostCutsceneWindow = 69;
constexpr int32_t kGhostFollowerAI = 10;
constexpr int32_t kGhostFollowSubEvent = 17;
constexpr int32_t kGhostRewardExperience = 200;
constexpr int32_t kGhostVengefulDeathKind = 5;
constexpr int32_t kGhostVengefulMaterial = 1;
// The square of 50 units, compared directly with DistanceSq2D so that no root is needed.
constexpr float kGhostNearSquared = 2500.0f;
constexpr const char16_t* kGhostTriggers[] = {u"hanged_man", u"altar", u"towards_hanged_man", u"towards_altar"};

// Serves for the ghost and also for the soldier it follows. Id 0 stands for nobody and is not
// looked up.
CSoldier* GhostSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr;
}

C2Window* GhostCutsceneWindow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(kGhostCutsceneWindow) : nullptr;
}

} // namespace

// The names are hashed once here because events carry hashes instead of text, and OnEvent compares
// the two directly.
CScript_Ch1_LivingGhost::CScript_Ch1_LivingGhost()
    : m_nAltarTriggerHash(HashName(u"altar")), m_nHangedManTriggerHash(HashName(u"hanged_man")),
      m_nHangedManVisitedHash(HashName(u"hanged_man_visited")), m_nAltarVisitedHash(HashName(u"altar_visited")),
      m_nSpeakStoryHash(HashName(u"Living_ghost_speak")), m_nFollowStoryHash(HashName(u"Living_ghost_follow")),
      m_LeaveEffect(u"models\\angry_ghost\\living_ghost_leave.QZE")
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, E2EVENT_TRIGGER_ENTERED);
    Register(this, E2EVENT_TRIGGER_LEFT);
}

CScript_Ch1_LivingGhost::~CScript_Ch1_LivingGhost() = default;

void CScript_Ch1_LivingGhost::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_LeaveEffect);
}

// For remarks at a place: the speaker is the unit that entered or left the trigger, so no leading
// hero has to be known yet.
void CScript_Ch1_LivingGhost::PlaceBanter(uint32_t speaker, uint32_t banterId) const
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(speaker, banterId, true, false, false, 0.0f, SIDHolder());
}

// For scenes: the speaker is m_nHeroId, so that id must be stored and announced before a state
// that speaks is entered.
void CScript_Ch1_LivingGhost::SceneBanter(const char16_t* name, bool localOnly, float delayMs) const
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(m_nHeroId, HashName(name), false, true, localOnly, delayMs, SIDHolder());
}

// The master switches these on when the ghost starts to follow and off when the quest ends. A
// trigger that is not found is passed over.
void CScript_Ch1_LivingGhost::SetQuestTriggersActive(bool active) const
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    for (const char16_t* name : kGhostTriggers)
        if (CTrigger* trigger = objects->FindTriggerByName(C2String(name)))
            trigger->SetActive(active);
}

void CScript_Ch1_LivingGhost::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    const auto hash = static_cast<uint32_t>(parameter);
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        // Counts only before the ghost follows; in later states the same story data changes
        // nothing.
        if (m_nState == 0 && hash == m_nFollowStoryHash)
            SetState(2);
        return;
    }
    // The trigger branches below read the unit through this pointer. Story data does not need it
    // and is therefore dealt with before the test.
    if (pointer == nullptr)
        return;
    const uint32_t unit = static_cast<const CTrigger*>(pointer)->GetSoldierId();
    if (event == E2EVENT_TRIGGER_LEFT)
    {
        // Plays once per quest, as the flag is saved along with the state. Once the ghost follows,
        // leaving the place stays silent.
        if (hash == m_nHangedManTriggerHash && m_nState == 0 && !m_bLeaveBanterPlayed)
        {
            PlaceBanter(unit, HashName(u"Hanged_man_after_banter"));
            m_bLeaveBanterPlayed = true;
        }
        return;
    }
    // From state 3 on, entering either place does nothing, so a hero cannot set off the second
    // ending while the first is under way.
    if (event != E2EVENT_TRIGGER_ENTERED || m_nState > 2 ||
        (hash != m_nAltarTriggerHash && hash != m_nHangedManTriggerHash))
        return;
    // The hero who walks in now leads the scene. The id goes out ahead of the state because
    // SetState uses it for the speaker, and in state 4 also to find the hero the ghost walks to.
    if (m_nState == 2)
    {
        m_nHeroId = unit;
        AnnounceValue(kHeroIdKey, static_cast<int32_t>(m_nHeroId));
    }
    // A visit in state 0 leaves story data and a remark but decides nothing: both places can be
    // seen first, and either one can still be chosen in state 2.
    if (hash == m_nAltarTriggerHash)
    {
        ScriptAddStoryData(C2String(u"living_ghost_altar_visited"));
        ScriptAddStoryData(C2String(u"altar_visited"));
        if (m_nState == 0)
            PlaceBanter(unit, HashName(u"Altar_sighted_banter"));
        else if (m_nState == 2)
            SetState(4);
    }
    else
    {
        ScriptAddStoryData(C2String(u"living_ghost_hanged_man_visited"));
        ScriptAddStoryData(C2String(u"hanged_man_visited"));
        if (m_nState == 0)
            PlaceBanter(unit, m_nHangedManVisitedHash);
        else if (m_nState == 2)
            SetState(3);
    }
}

// Peers carry out the announced state through SetState, which announces nothing further unless it
// runs on the master.
void CScript_Ch1_LivingGhost::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2String key;
    int32_t value = 0;
    if (!ReadAnnouncedValue(block, length, key, value))
        return;
    if (key.EqualsNoCase(kScriptStateKey))
    {
        // Only the states the quest has: anything else from a peer is dropped.
        if (value == 0 || (value >= 2 && value <= 7))
            SetState(value);
    }
    else if (key.EqualsNoCase(kHeroIdKey))
    {
        m_nHeroId = static_cast<uint32_t>(value);
    }
}

// Clearing the id makes Update find the ghost by name again and refresh its look. The state is
// written without SetState, so no scene is replayed, and a value the quest does not have, such as
// 1 or 9, becomes 0.
void CScript_Ch1_LivingGhost::LoadState(const C2ScriptData& data)
{
    m_nGhostId = 0;
    const int32_t state = data.GetInt(kScriptStateKey, 0);
    m_nState = state == 0 || (state >= 2 && state <= 7) ? state : 0;
    m_bLeaveBanterPlayed = data.GetInt(u"LeavePlayed", 0) == 1;
    // The ghost normally gets this AI on entering state 2, which loading bypasses. It is looked up
    // by name because the id has just been cleared.
    if (m_nState == 2)
        if (CSoldier* ghost = FindPlayerSoldierByName(C2String(kGhostName)))
            SetSoldierAI(ghost, kGhostFollowerAI);
}

bool CScript_Ch1_LivingGhost::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    data.ints.Set(C2String(u"LeavePlayed"), m_bLeaveBanterPlayed ? 1 : 0);
    return true;
}

// Goes by m_nState, so the state must be set before the call. SetState calls it on entering 6 and
// Update when it first finds the ghost, which gives a game loaded in state 6 its hostile look
// back.
void CScript_Ch1_LivingGhost::UpdateGhostLook()
{
    CSoldier* ghost = FindPlayerSoldierByName(C2String(kGhostName));
    if (ghost == nullptr)
        return;
    if (m_nState != 6)
    {
        if (auto* effects = static_cast<CComponent_Effect*>(ghost->GetComponent(COMPONENT_EFFECT)))
            effects->Clear();
        return;
    }
    ghost->SetMaterialOverride(kGhostVengefulMaterial);
    ghost->AddPropertyEffects();
    ghost->SetDeathKind(kGhostVengefulDeathKind);
}

// The ghost must still be registered under m_nGhostId, or nothing drops. The hero may be null and
// is handed on to DropItems as it is.
void CScript_Ch1_LivingGhost::DropGhostLoot()
{
    CSoldier* ghost = GhostSoldier(m_nGhostId);
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (ghost == nullptr || entities == nullptr)
        return;
    CHero* hero = entities->GetHero(m_nHeroId);
    CComponent* component = ghost->GetComponent(COMPONENT_LOOT);
    if (component == nullptr)
        component = ghost->CreateComponent(COMPONENT_LOOT);
    auto* loot = static_cast<CComponent_Loot*>(component);
    if (loot == nullptr)
        return;
    // A repeated name adds another entry: two from 2g, four from 2 and one from the last list.
    // Each goes in as an array of one, so the component receives seven separate calls.
    for (const char16_t* list : {u"2g", u"2g", u"2", u"2", u"2", u"2", u"MindenkeppSargaTargy"})
    {
        A2Array<SLootItem> entry;
        SLootItem item;
        item.kind = LOOT_RANDOM_LIST;
        item.value = static_cast<int32_t>(HashName(list));
        item.rarity = 0;
        entry.Add(item);
        loot->AddItems(entry);
    }
    const CSoldierProperties* properties = ghost->GetSoldierProperties();
    // Without properties the level falls back to 1. It is set before the drop that follows.
    loot->SetLootLevel(properties != nullptr ? properties->level : 1);
    loot->DropItems(hero);
}

void CScript_Ch1_LivingGhost::SetState(int32_t state)
{
    // Kept because state 7 is reached from both 5 and 6 and has to tell them apart.
    const int32_t previous = m_nState;
    m_nState = state;
    const bool master = ScriptIsRealmMaster();
    if (master)
        AnnounceState(state);
    CSoldier* ghost = GhostSoldier(m_nGhostId);
    C2Window* window = GhostCutsceneWindow();
    // The owner is set after Show because the window forgets its owner when it is shown.
    auto showWindow = [&]() {
        if (window == nullptr)
            return;
        window->Show(true);
        if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
            cutscene->SetCutsceneOwner(this);
    };
    // The owner is taken back before hiding, so the hidden window keeps no pointer to this script.
    auto hideWindow = [&]() {
        if (window == nullptr)
            return;
        if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
            cutscene->SetCutsceneOwner(nullptr);
        window->Hide();
    };
    switch (state)
    {
    case 2:
        if (ghost != nullptr)
            SetSoldierAI(ghost, kGhostFollowerAI);
        if (master)
            SetQuestTriggersActive(true);
        break;
    case 3:
        showWindow();
        SceneBanter(u"BNT_cro_ghosthanged", true, 0.0f);
        break;
    case 4:
    {
        showWindow();
        CEntityManager* entities = CMainCore::FindEntityManager();
        CHero* hero = entities != nullptr ? entities->GetHero(m_nHeroId) : nullptr;
        // Calls the ghost over only when it is more than 50 units away: at 60 the square is 3600
        // and it walks, at exactly 50 it is 2500 and it stays.
        if (ghost != nullptr && hero != nullptr &&
            DistanceSq2D(GroundPoint(ghost->GetPosition()), GroundPoint(hero->GetPosition())) > kGhostNearSquared)
        {
            D3DXVECTOR2 facing;
            hero->GetDirection2D(facing);
            const CUnitProperties* unit = ghost->GetUnitProperties();
            // The larger ground measure serves as the radius, so the free spot has room for the
            // ghost's wider side. Without unit properties it is 0.
            const float radius = unit != nullptr ? std::max(unit->size.x, unit->size.y) : 0.0f;
            D3DXVECTOR3 spot;
            FindFreePosition(D3DXVECTOR2(hero->GetPosition().x, hero->GetPosition().y), facing, radius, spot);
            SBattleCommand move(SBattleCommand::KIND_MOVE, 1);
            move.UnitId = static_cast<int32_t>(ghost->id);
            move.Point = D3DXVECTOR2(spot.x, spot.y);
            ghost->GiveCommand(move);
        }
        SceneBanter(u"BNT_cro_ghostaltar", true, 0.0f);
        break;
    }
    case 5:
        // Loot and effect both come before RemoveHero: the drop looks the ghost up by its id, and
        // the effect needs its position.
        if (master)
            DropGhostLoot();
        SceneBanter(u"BNT_cro_ghostaltar_after", true, 0.0f);
        if (ghost != nullptr)
        {
            D3DXMATRIX at;
            const D3DXVECTOR3& position = ghost->GetPosition();
            D3DXMatrixTranslation(&at, position.x, position.y, position.z);
            PlayEffectAtTransform(HashName(UnitsOf(m_LeaveEffect)), at, true);
            // m_nGhostId keeps its value on purpose of the next step: if it were 0, Update would
            // search by name, find no ghost and return before it could move on to 7.
            RemoveHero(ghost);
        }
        break;
    case 6:
        hideWindow();
        if (master && ghost != nullptr)
        {
            SetUnitHostility(ghost, true);
            ghost->PlayActionAnimation(ANIM_TRANSFORM_IN, 1, false, 0.0f, false, -1);
        }
        UpdateGhostLook();
        break;
    case 7:
        // Coming from 5, the window opened in state 4 is still up and is closed here. Coming from
        // 6 it was hidden already.
        hideWindow();
        // State 5 has already dropped the loot of the peaceful ending, so only a ghost that was
        // fought drops it here.
        if (previous == 6)
        {
            if (master)
                DropGhostLoot();
            SceneBanter(u"BNT_cro_postvengeful", false, 2000.0f);
        }
        if (master)
        {
            ScriptAddStoryData(C2String(u"living_ghost_completed"));
            if (CClientGameControl* control = CMainCore::FindGameControl())
            {
                SGCM_GiveReward reward;
                reward.m_Kind = SGCM_GiveReward::kExperience;
                reward.m_Amount = kGhostRewardExperience;
                // Held in a local so that the bytes behind Data() stay alive during the send.
                const auto record = reward.ToRecord();
                control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
            }
            SetQuestTriggersActive(false);
        }
        break;
    default:
        break;
    }
}

bool CScript_Ch1_LivingGhost::Update()
{
    // Nothing else runs until the ghost is found. Afterwards the id is kept even when the soldier
    // is gone, which is what lets states 5 and 6 finish.
    if (m_nGhostId == 0)
    {
        CSoldier* ghost = FindPlayerSoldierByName(C2String(kGhostName));
        if (ghost == nullptr)
            return false;
        m_nGhostId = ghost->id;
        UpdateGhostLook();
    }
    const bool master = ScriptIsRealmMaster();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr;
    // A missing banter manager counts as silence, so the scenes move on without speech instead of
    // waiting forever.
    const bool bantersRunning = banters != nullptr && banters->HasRunningBanters();
    switch (m_nState)
    {
    case 2:
    {
        CSoldier* ghost = GhostSoldier(m_nGhostId);
        CSoldierAIBase* ai = ghost != nullptr ? ghost->GetAIController() : nullptr;
        // A new leader is chosen only when the present follow id leads to no soldier, so the ghost
        // does not switch to whoever happens to come closer.
        if (!master || ai == nullptr || GhostSoldier(ai->GetFollowId()) != nullptr)
            break;
        CClientGameControl* control = CMainCore::FindGameControl();
        if (control == nullptr)
            break;
        CHero* nearest = nullptr;
        float best = 0.0f;
        for (CHero* hero : control->GetUserHeroes(false))
        {
            const float distance = DistanceSq2D(GroundPoint(hero->GetPosition()), GroundPoint(ghost->GetPosition()));
            // The first hero is taken as it is, and the strict comparison then keeps the earlier
            // of two equals: squared distances of 400, 100 and 100 select the second hero.
            if (nearest == nullptr || distance < best)
            {
                nearest = hero;
                best = distance;
            }
        }
        if (nearest == nullptr)
            break;
        ai->SetFollowId(nearest->id);
        // Ids travel in 16 bits: one that does not fit is not sent.
        if (ghost->id <= 0xFFFF && nearest->id <= 0xFFFF)
            if (CRealmControl* realm = GetLocalRealmControl())
            {
                // Without the range test above, the casts would cut an id such as 70000 down to
                // 4464 and name a different soldier.
                const auto record = PackSoldierEventInt(kGhostFollowSubEvent, static_cast<uint16_t>(ghost->id),
                                                        static_cast<uint16_t>(nearest->id), 0, 0);
                realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, SUser::kStatePlaying, 0);
            }
        break;
    }
    case 3:
        // Speech began on entering the state, so silence means that the scene is over. States 4
        // and 5 wait in the same way, but this branch ends in the fight.
        if (master && !bantersRunning)
            SetState(6);
        break;
    case 4:
        if (master && !bantersRunning)
            SetState(5);
        break;
    case 5:
        if (master && !bantersRunning)
            SetState(7);
        break;
    case 6:
    {
        CSoldier* ghost = GhostSoldier(m_nGhostId);
        // A ghost that has vanished from the registry counts as killed, so the quest can still be
        // completed.
        if (master && (ghost == nullptr || !ghost->IsAlive()))
            SetState(7);
        break;
    }
    case 7:
        // No branch leads out of state 7, so there is nothing left to wait for.
        return false;
    default:
        break;
    }
    return true;
}
