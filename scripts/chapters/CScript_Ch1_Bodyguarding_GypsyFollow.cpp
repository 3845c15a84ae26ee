/*
 * Story data drives the escort: OnEvent reacts when the start or finish hash is raised, while the
 * first Update after creation or a load works out the same situation from the profile. Both ways
 * meet in StartFollowing and SendHome, so these must bear being run more than once. During the
 * escort Update keeps the merchant's AI pointed at a visible hero and tells the playing users of
 * each change; otherwise it sleeps. The later steps find the merchant by m_nGypsyId, which
 * ApplyGypsyMode sets.
 */
#include "scripts/chapters/CScript_Ch1_Bodyguarding_GypsyFollow.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/C2Modifier.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

namespace
{
constexpr const char16_t* kGypsyMerchantName = u"Merchant_fenyves";
constexpr const char16_t* kGypsyFollowerPlayerName = u"Merchant_Follower";
constexpr const char16_t* kGypsyMerchantHome = u"merchant_fenyves_position";
// The threat modifier's source: this script's type id, holder kind 5.
constexpr auto kGypsyThreatSourceKind = static_cast<EID_HOLDER_TYPE>(5);

bool GypsyHasStory(uint32_t hash)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->HasStoryDataByHash(hash);
}

const C2DummyData* GypsyMerchantHome()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    return objects != nullptr ? objects->FindDummy(C2String(kGypsyMerchantHome)) : nullptr;
}

// Id 0 stands for "no unit yet", so callers may pass m_nGypsyId before the merchant has been found
// and get null.
CSoldier* GypsyUnit(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr;
}
} // namespace

// Story events carry a hash and not a text, so both names are hashed once here and compared as
// numbers later.
CScript_Ch1_Bodyguarding_GypsyFollow::CScript_Ch1_Bodyguarding_GypsyFollow()
    : m_nStartHash(HashName(u"bodyguarding_start")), m_nFinishHash(HashName(u"bodyguarding_finish"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, E2EVENT_DAMAGE_TAKEN);
}

// Takes back what the escort changed: her own AI, no attacks on her, a walk to the home position
// and a computer player marked as NPC as her owner. Without the home dummy she still changes AI
// and owner but gets no order to walk.
void CScript_Ch1_Bodyguarding_GypsyFollow::SendHome(CSoldier& merchant)
{
    SetSoldierAI(&merchant, kOwnAI);
    merchant.SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, -1.0f, false);
    if (const C2DummyData* home = GypsyMerchantHome())
    {
        // The controller is fetched after SetSoldierAI, so the forced target goes to the one in
        // charge now and not to one held from before the switch.
        if (CSoldierAIBase* ai = merchant.GetAIController())
            ai->SetForcedMoveTarget(true, home->position, home->orient);
        SBattleCommand move(SBattleCommand::KIND_MOVE, 1);
        move.UnitId = static_cast<int32_t>(merchant.id);
        move.Point = home->position;
        move.Direction = home->orient;
        merchant.GiveCommand(move);
    }
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        for (const auto& [id, player] : entities->GetPlayers())
            if (player != nullptr && player->IsNPC())
            {
                AssignUnitToPlayer(&merchant, player);
                break;
            }
}

// With the finish data present she is sent home and m_nGypsyId is left as it was; after a fresh
// load that is 0, so damage to her is ignored. Otherwise she gets the follower AI and becomes
// attackable, even before the start data exists: until then Update simply gives her nobody to
// follow.
void CScript_Ch1_Bodyguarding_GypsyFollow::ApplyGypsyMode(CSoldier* merchant)
{
    if (merchant == nullptr)
        return;
    if (GypsyHasStory(m_nFinishHash))
    {
        SendHome(*merchant);
        return;
    }
    m_nGypsyId = merchant->id;
    merchant->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, false, -1.0f, false);
    SetSoldierAI(merchant, kFollowerAI);
    if (auto* modifiers = static_cast<CComponent_Modifier*>(merchant->GetComponent(COMPONENT_MODIFIER)))
    {
        C2Modifier threat;
        threat.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
        threat.property = PROPERTY_THREAT_GENERATION;
        threat.value = -100.0f;
        const SIDHolder source(kGypsyThreatSourceKind, static_cast<uint32_t>(GetTypeId()));
        threat.source = source;
        modifiers->AddModifier(source, threat);
    }
}

void CScript_Ch1_Bodyguarding_GypsyFollow::StartFollowing()
{
    // Update puts the script to sleep while nobody is escorted, so it must be woken here or the
    // merchant would stand still after the start event.
    Wake();
    m_bFollowing = true;
    CSoldier* merchant = FindPlayerSoldierByName(C2String(kGypsyMerchantName));
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (merchant != nullptr && entities != nullptr)
    {
        ApplyGypsyMode(merchant);
        // A second start (a load within the level, the story data raised
        // again) reuses the follower player instead of making another.
        CPlayer* follower = FindPlayerByName(C2String(kGypsyFollowerPlayerName));
        if (follower == nullptr)
        {
            follower = entities->CreatePlayer();
            if (follower != nullptr)
            {
                follower->SetName(C2String(kGypsyFollowerPlayerName));
                follower->SetAIControlled(true);
            }
        }
        if (follower != nullptr)
        {
            // War is declared from both sides, once on each player's own record. NPC players are
            // left out, and so is the follower itself. The loop also runs when the follower player
            // already existed, which takes in computer players that joined since the last start.
            for (const auto& [id, player] : entities->GetPlayers())
                if (player != nullptr && player != follower && player->IsAIControlled() && !player->IsNPC())
                {
                    player->SetEnemy(follower->id, true);
                    follower->SetEnemy(player->id, true);
                }
            AssignUnitToPlayer(merchant, follower);
        }
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    // The trigger at the camp is switched on whether or not the merchant was found above.
    if (CTrigger* trigger = objects != nullptr ? objects->FindTriggerByName(C2String(u"gypsy_camp_reached")) : nullptr)
        trigger->SetActive(true);
}

void CScript_Ch1_Bodyguarding_GypsyFollow::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        const auto hash = static_cast<uint32_t>(parameter);
        if (hash == m_nStartHash)
        {
            StartFollowing();
        }
        else if (hash == m_nFinishHash)
        {
            // Looked up by id and tested for life, since she may have died or left the registry
            // during the escort.
            CSoldier* merchant = GypsyUnit(m_nGypsyId);
            if (merchant != nullptr && merchant->IsAlive())
                SendHome(*merchant);
            // With this cleared the next Update goes back to sleep instead of choosing a new hero
            // for her.
            m_bFollowing = false;
            if (!m_bInjured)
                if (CBadassManager* deeds = FindBadassManager())
                    deeds->OnBadassEvent(0, kUnhurtDeed, 0, 1);
        }
        return;
    }
    if (event != E2EVENT_DAMAGE_TAKEN || m_nGypsyId == 0)
        return;
    uint32_t victim = 0;
    if (ScriptHitSoldierId(parameter, pointer, victim) && victim == m_nGypsyId)
        m_bInjured = true;
}

// The merchant's id is not saved: the pending setup finds her again by name. The injury must be
// saved, because nothing in the profile could tell it afterwards. A missing key reads as 0, thus
// as false.
void CScript_Ch1_Bodyguarding_GypsyFollow::LoadState(const C2ScriptData& data)
{
    m_bFollowing = data.GetInt(u"Following", 0) == 1;
    m_bInjured = data.GetInt(u"Injured", 0) == 1;
    m_bSetupPending = true;
}

bool CScript_Ch1_Bodyguarding_GypsyFollow::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"Following"), m_bFollowing ? 1 : 0);
    data.ints.Set(C2String(u"Injured"), m_bInjured ? 1 : 0);
    return true;
}

bool CScript_Ch1_Bodyguarding_GypsyFollow::Update()
{
    // Three cases after creation or a load: finish data present, she is put at her home; only
    // start data, the escort is taken up again; neither, she just gets her mode from
    // ApplyGypsyMode and waits.
    if (m_bSetupPending)
    {
        CSoldier* merchant = FindPlayerSoldierByName(C2String(kGypsyMerchantName));
        ApplyGypsyMode(merchant);
        if (!GypsyHasStory(m_nFinishHash))
        {
            if (GypsyHasStory(m_nStartHash))
                StartFollowing();
        }
        else if (merchant != nullptr)
        {
            // ApplyGypsyMode has already ordered her to walk home; the teleport given after it
            // spares her the way when the escort was over before this load.
            if (const C2DummyData* home = GypsyMerchantHome())
            {
                SBattleCommand teleport(SBattleCommand::KIND_TELEPORT_MOVE, 1);
                teleport.UnitId = static_cast<int32_t>(merchant->id);
                teleport.Point = home->position;
                teleport.Direction = home->orient;
                merchant->GiveCommand(teleport);
            }
        }
        m_bSetupPending = false;
    }
    if (!m_bFollowing)
    {
        // Nobody to escort until the start story data (an event) or a load.
        SleepUntilWoken();
        return true;
    }
    CSoldier* merchant = GypsyUnit(m_nGypsyId);
    CSoldierAIBase* ai = merchant != nullptr ? merchant->GetAIController() : nullptr;
    if (ai == nullptr)
        return true;
    // A target that still exists and is visible is kept, even if another hero is nearer by now.
    // This avoids a new choice and a new message on each update.
    CSoldier* target = GypsyUnit(ai->GetFollowId());
    if (target != nullptr && !target->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
        return true;
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return true;
    CHero* nearest = nullptr;
    float best = 0.0f;
    const D3DXVECTOR3& at = merchant->GetPosition();
    for (CHero* hero : control->GetUserHeroes(false))
    {
        if (hero == nullptr || hero->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
            continue;
        // Squared ground distance is enough for comparing: offsets of (3, 4) give 25 and beat (6,
        // 0) with 36. Height is ignored, and on a tie the hero found first stays.
        const float dx = hero->GetPosition().x - at.x;
        const float dy = hero->GetPosition().y - at.y;
        const float distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < best)
        {
            nearest = hero;
            best = distance;
        }
    }
    if (nearest == nullptr)
        return true;
    // The local AI is set first and does not depend on the message, so she follows here even when
    // the ids are too large to be sent.
    ai->SetFollowId(nearest->id);
    // Ids travel in 16 bits: one that does not fit is not sent.
    if (merchant->id <= 0xFFFF && nearest->id <= 0xFFFF)
        if (CRealmControl* realm = GetLocalRealmControl())
        {
            const auto record = PackSoldierEventInt(kFollowSubEvent, static_cast<uint16_t>(merchant->id),
                                                    static_cast<uint16_t>(nearest->id), 0, 0);
            realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, SUser::kStatePlaying, 0);
        }
    return true;
}
