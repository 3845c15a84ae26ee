/*
 * Leads heroes to a fight and pays them for it. Update moves m_nState from 0 to 3: the wisp waits
 * for a hero, hovers by that hero for a time, leads the way to the end point while a hero stays
 * near, then turns hostile. OnEvent keeps the tally of the fight: a dead wisp clears m_nWispId and
 * splits into minions, and a dead minion leaves m_MinionIds. State 3 waits until both are empty
 * before the reward drops. The state, the two positions and the start time are saved, while the
 * ids are rebuilt by name on loading.
 */
#include "scripts/chapters/CScript_Ch1_WilloTheWisp.h"

#include "app/main/CMainCore.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/chapters/WispFightLook.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CTrigger.h"

namespace
{
// The largest finite float stands for a position not set yet. It is compared with ==, which works
// because it is only assigned and never computed.
constexpr float kWispNoPoint = 3.4028235e38f;
// The constants named Squared are compared with squared distances: 2500 is 50 units, 22500 is 150
// and each 400 is 20. A new distance must be squared before it goes in here.
constexpr float kWispMeetSquared = 2500.0f;
constexpr float kWispHoverSquared = 400.0f;
// A plain distance, unlike its neighbours. It must stay below the 20 units of kWispHoverSquared,
// or a wisp that has reached its spot would be ordered to move again every turn.
constexpr float kWispHoverDistance = 16.0f;
constexpr float kWispLeadSquared = 22500.0f;
constexpr float kWispArrivalSquared = 400.0f;
constexpr float kWispMinionHiddenSeconds = 1.5f;
constexpr float kWispGuardSeconds = 1.0f;
constexpr const char16_t* kWispName = u"willow_monster_red";
constexpr const char16_t* kWispMinionType = u"willow_monster_green";
constexpr const char16_t* kWispMinionName = u"willo_minion";
constexpr const char16_t* kWispConversationDone = u"Wisp_Conversation_done";
// The reward's random lists, as the level data names them.
constexpr const char16_t* kWispRewardLists = u"2;2;2;2;2;2g;2g;2g;2g;1_champion_elite_fixloot;1_champion_elite_fixloot;"
                                             u"1_champion_elite_fixloot";

void PlayWispBanter(uint32_t speaker, const char16_t* name, bool onceOnly, float delayMs)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(speaker, HashName(name), onceOnly, true, false, delayMs, SIDHolder());
}

// The list may be empty; the callers only loop over it, so that reads as no hero near.
A2Array<CHero*> WispUserHeroes()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control != nullptr)
        return control->GetUserHeroes(true);
    // Single player: the battle's own hero.
    A2Array<CHero*> heroes;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetLocalHero() != nullptr)
        heroes.Add(battle->GetLocalHero());
    return heroes;
}
} // namespace

CScript_Ch1_WilloTheWisp::CScript_Ch1_WilloTheWisp()
    : m_nBanterTriggerHash(HashName(u"Willo_banter")), m_FightEffect(kWispFightEffect),
      m_TransformEffect(kWispTransformEffect)
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
    Register(this, E2EVENT_DEATH);
}

CScript_Ch1_WilloTheWisp::~CScript_Ch1_WilloTheWisp() = default;

void CScript_Ch1_WilloTheWisp::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    // SpawnMinions creates this unit type in the middle of the fight, and the fight look uses both
    // effects.
    unitTypes.Add(static_cast<int32_t>(HashName(kWispMinionType)));
    effectNames.Add(m_FightEffect);
    effectNames.Add(m_TransformEffect);
}

// Traces the killer back to a user's hero. If the killer is no hero, or no user owns the
// companion, the earlier credit stands; the first one goes to the hero who met the wisp in state
// 0.
void CScript_Ch1_WilloTheWisp::CreditKiller(uint32_t killerId)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* killer = killerId != 0 && entities != nullptr ? entities->GetHero(killerId) : nullptr;
    if (killer == nullptr)
        return;
    const CUnitProperties* properties = killer->GetUnitProperties();
    if (properties == nullptr || !properties->iscompanion)
    {
        m_nCreditedHeroId = killer->id;
        return;
    }
    // A companion's kill is its owner's: the user whose companion it is.
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    // A user without a hero (id 0) is passed over, so a credit is never overwritten with 0.
    for (const auto& [userId, user] : control->GetUsers())
        if (user.m_CompanionId == static_cast<int32_t>(killer->id) && user.m_HeroId != 0)
        {
            m_nCreditedHeroId = static_cast<uint32_t>(user.m_HeroId);
            return;
        }
}

void CScript_Ch1_WilloTheWisp::SpawnMinions(CSoldier& wisp, int32_t count)
{
    CPlayer* hostile = FindOrCreateScriptPlayer(true);
    const D3DXVECTOR3& at = wisp.GetPosition();
    D3DXVECTOR2 facing;
    wisp.GetDirection2D(facing);
    for (int32_t i = 0; i < count; ++i)
    {
        CSoldier* minion = SpawnScriptSoldier(HashName(kWispMinionType), C2String(kWispMinionName),
                                              D3DXVECTOR2(at.x, at.y), facing, hostile, true, 0, true);
        // Only minions that were really made are listed. State 3 waits for the list to empty, and
        // an id without a soldier would never report its death.
        if (minion == nullptr)
            continue;
        minion->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, kWispMinionHiddenSeconds, false);
        m_MinionIds.Add(minion->id);
    }
}

void CScript_Ch1_WilloTheWisp::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event == E2EVENT_TRIGGER_ENTERED)
    {
        // The pointer is read as a CTrigger only after the hash has matched this script's own
        // trigger.
        if (static_cast<uint32_t>(parameter) == m_nBanterTriggerHash && pointer != nullptr)
            PlayWispBanter(static_cast<const CTrigger*>(pointer)->GetSoldierId(), u"Following_the_Wisp", true, 0.0f);
        return;
    }
    if (event != E2EVENT_DEATH)
        return;
    // Killed: the soldier in the high half, the killer in the low one.
    const auto deadId = static_cast<uint32_t>(parameter >> 32);
    // A parameter of 0x0000000500000009 means soldier 5 was killed by 9. A killer of 0 leaves the
    // credit unchanged.
    const auto killerId = static_cast<uint32_t>(parameter & 0xFFFFFFFFu);
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (deadId == 0 || entities == nullptr)
        return;
    if (deadId == m_nWispId)
    {
        CreditKiller(killerId);
        if (CSoldier* wisp = entities->GetSoldier(deadId))
        {
            // The id is cleared and the new minions are listed within the same event, so the fight
            // does not look won between the two. A second death event for this id no longer
            // matches and can't split the wisp again.
            m_nWispId = 0;
            SpawnMinions(*wisp, kSplitMinions);
        }
        return;
    }
    const int32_t index = m_MinionIds.Find(deadId);
    if (index < 0)
        return;
    CreditKiller(killerId);
    m_MinionIds.RemoveAt(index);
    // The place is taken whenever the list runs empty, which can happen twice: if the arrival
    // minions die before the wisp, it is set then and again after the last split minion, whose
    // place the reward uses.
    if (m_MinionIds.IsEmpty())
        if (CSoldier* minion = entities->GetSoldier(deadId))
            m_LastKillPosition = D3DXVECTOR2(minion->GetPosition().x, minion->GetPosition().y);
}

void CScript_Ch1_WilloTheWisp::LoadState(const C2ScriptData& data)
{
    const int32_t state = data.GetInt(kScriptStateKey, 0);
    // A state outside 0 to 3 starts over: a saved 7 reads as 0.
    m_nState = state >= 0 && state <= 3 ? state : 0;
    // Without a saved target the marker value comes back, and state 2 looks up the end point as if
    // for the first time.
    m_TargetPosition = data.GetVector2(u"TargetPosition", D3DXVECTOR2(kWispNoPoint, kWispNoPoint));
    m_nFollowStart = static_cast<uint32_t>(data.GetInt(u"FollowStart", 0));
    m_LastKillPosition = data.GetVector2(u"LastKill", D3DXVECTOR2(kWispNoPoint, kWispNoPoint));
    // Ids from before the load are dropped and searched for by name. If no wisp is found the id
    // stays 0, which state 3 takes as a dead wisp.
    m_nWispId = 0;
    m_MinionIds.Clear();
    if (CSoldier* wisp = FindPlayerSoldierByName(C2String(kWispName)))
        m_nWispId = wisp->id;
    const uint32_t minionHash = HashNameLower(kWispMinionName);
    // The minions share one name, so every soldier is checked and each match is listed.
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        for (const auto& [id, soldier] : entities->GetSoldiers())
            if (soldier != nullptr && HashNameLower(UnitsOf(soldier->GetName())) == minionHash)
                m_MinionIds.Add(id);
    // The fight look is not in the saved data; the next Update puts it back if the state is 3.
    m_bRefreshEffects = true;
}

bool CScript_Ch1_WilloTheWisp::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    data.SetVector2(u"TargetPosition", m_TargetPosition);
    // The clock is unsigned but stored as a signed number, and LoadState casts it back: 3000000000
    // is kept as -1294967296 and reads as 3000000000 again.
    data.ints.Set(C2String(u"FollowStart"), static_cast<int32_t>(m_nFollowStart));
    data.SetVector2(u"LastKill", m_LastKillPosition);
    return true;
}

void CScript_Ch1_WilloTheWisp::ApplyFightLook()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // The leading :: is needed to reach the free function; without it the name would find this
    // method, which takes no arguments.
    if (CSoldier* wisp = entities != nullptr ? entities->GetSoldier(m_nWispId) : nullptr)
        ::ApplyFightLook(*wisp, m_FightEffect, m_TransformEffect);
}

void CScript_Ch1_WilloTheWisp::SetBanterTriggerActive(bool active) const
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (CTrigger* trigger = objects != nullptr ? objects->FindTriggerByName(C2String(u"Willo_banter")) : nullptr)
        trigger->SetActive(active);
}

// Collects fourteen entries, one rolled artifact, one relic and twelve random lists, then sends
// each to the place of the last kill. That place starts out as the end point, so the reward has
// somewhere to drop even if the last minion could not be looked up.
void CScript_Ch1_WilloTheWisp::DropReward() const
{
    A2Array<SLootItem> reward;
    SLootItem rolled;
    rolled.kind = LOOT_ARTIFACT_NEW;
    rolled.value = 0;
    rolled.rarity = 5;
    rolled.category = 0;
    rolled.typeWord = 0x00060014;
    reward.Add(rolled);
    SLootItem relic;
    relic.kind = LOOT_ARTIFACT_NEW;
    relic.value = static_cast<int32_t>(HashName(u"Bone_Relic"));
    relic.rarity = 0;
    reward.Add(relic);
    C2String lists(kWispRewardLists);
    // Takes one name off the front per pass. Repeats count: the name "2" stands there five times
    // and gives five entries. The loop ends when nothing is left in rest.
    while (lists.GetLength() > 0)
    {
        C2String part;
        C2String rest;
        lists.SplitAt(u';', part, &rest);
        SLootItem entry;
        entry.kind = LOOT_RANDOM_LIST;
        entry.value = static_cast<int32_t>(HashName(UnitsOf(part)));
        entry.rarity = 0;
        reward.Add(entry);
        lists = rest;
    }
    for (const SLootItem& entry : reward)
        ScriptSendAddLootToMap(entry, m_LastKillPosition, D3DXVECTOR2(0.0f, 1.0f));
}

bool CScript_Ch1_WilloTheWisp::Update()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return false;
    // State 3 is left out because an id of 0 there means the wisp was killed. In the earlier
    // states it means not found yet, and a map without the wisp ends the script.
    if (m_nState < 3 && m_nWispId == 0)
    {
        CSoldier* wisp = FindPlayerSoldierByName(C2String(kWispName));
        if (wisp == nullptr)
            return false;
        m_nWispId = wisp->id;
        wisp->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, -1.0f, false);
    }
    if (m_bRefreshEffects)
    {
        // Only needed after a load: on the normal way into state 3 the arrival step sets the look
        // itself. The flag is cleared in any state, so this is checked once per load.
        if (m_nState == 3)
            ApplyFightLook();
        m_bRefreshEffects = false;
    }
    CSoldier* wisp = entities->GetSoldier(m_nWispId);
    switch (m_nState)
    {
    case 0:
    {
        if (wisp == nullptr)
            return false;
        for (CHero* hero : WispUserHeroes())
        {
            // The first hero in the list closer than 50 units is taken, not the nearest. That hero
            // speaks, is the one the wisp hovers by in state 1, and holds the credit until a kill
            // changes it.
            if (DistanceSq2D(GroundPoint(hero->GetPosition()), GroundPoint(wisp->GetPosition())) >= kWispMeetSquared)
                continue;
            PlayWispBanter(hero->id, u"Pesky_Wisp", false, 0.0f);
            m_nState = 1;
            m_nFollowStart = ScriptGameTimeMs();
            m_nCreditedHeroId = hero->id;
            break;
        }
        return true;
    }
    case 1:
    {
        if (wisp == nullptr)
            return false;
        CHero* hero = entities->GetHero(m_nCreditedHeroId);
        // While the hero can't be found the wisp waits and the state stays. The clock runs on, so
        // the hover time may already be over when the hero is back.
        if (hero == nullptr)
            return true;
        const D3DXVECTOR3& from = hero->GetPosition();
        const D3DXVECTOR3& at = wisp->GetPosition();
        if (DistanceSq2D(GroundPoint(at), GroundPoint(from)) > kWispHoverSquared)
        {
            // The goal lies on the line from the hero to the wisp, 16 units from the hero. With
            // the hero at (100, 100) and the wisp at (130, 140), the direction is (0.6, 0.8) and
            // the goal (109.6, 112.8). More than 20 units lie between them here, so the vector
            // being normalized is never zero.
            D3DXVECTOR2 toward(at.x - from.x, at.y - from.y);
            D3DXVec2Normalize(&toward, &toward);
            SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
            move.UnitId = static_cast<int32_t>(wisp->id);
            move.Point = D3DXVECTOR2(from.x + kWispHoverDistance * toward.x, from.y + kWispHoverDistance * toward.y);
            move.Delay = -1.0f;
            wisp->GiveCommand(move);
        }
        // Counted from the meeting, not from the moment the wisp reaches the hero.
        if (m_nFollowStart + kHoverMs < ScriptGameTimeMs())
            m_nState = 2;
        return true;
    }
    case 2:
    {
        // The end point is looked up once and then kept. A map without it ends the script.
        if (m_TargetPosition.x == kWispNoPoint && m_TargetPosition.y == kWispNoPoint)
        {
            const C2DummyData* end = FindMapDummy(C2String(u"willo_end"));
            if (end == nullptr)
                return false;
            m_TargetPosition = end->position;
            m_LastKillPosition = end->position;
        }
        if (wisp == nullptr)
            return false;
        const D3DXVECTOR3& at = wisp->GetPosition();
        bool heroNear = false;
        // Any user's hero within 150 units keeps the wisp going, not only the one it met.
        for (CHero* hero : WispUserHeroes())
            if (DistanceSq2D(GroundPoint(hero->GetPosition()), GroundPoint(at)) < kWispLeadSquared)
                heroNear = true;
        const bool talked = ScriptHasStoryData(C2String(kWispConversationDone));
        // The wisp's present command tells whether it is walking, so a move or a stop is given
        // only when that has to change, not on every turn.
        const bool moving = wisp->GetCommand().Kind == SBattleCommand::KIND_MOVE;
        if (moving && !heroNear)
        {
            SBattleCommand stop(SBattleCommand::KIND_STOP, 1);
            stop.UnitId = static_cast<int32_t>(wisp->id);
            wisp->GiveCommand(stop);
            // Until the conversation is done the banter trigger follows the walk: on while the
            // wisp leads, off while it waits.
            if (!talked)
                SetBanterTriggerActive(false);
        }
        else if (!moving && heroNear)
        {
            SBattleCommand move(SBattleCommand::KIND_MOVE, 1);
            move.UnitId = static_cast<int32_t>(wisp->id);
            move.Point = m_TargetPosition;
            move.Delay = -1.0f;
            wisp->GiveCommand(move);
            if (!talked)
                SetBanterTriggerActive(true);
        }
        // Checked apart from the commands above: a wisp standing within 20 units has arrived even
        // if no hero is near.
        if (DistanceSq2D(GroundPoint(at), m_TargetPosition) <= kWispArrivalSquared)
        {
            FindOrCreateScriptPlayer(true);
            SetUnitHostility(wisp, true);
            ApplyFightLook();
            // For its first second as an enemy the wisp holds its place and can't be attacked. The
            // minions made here stay invisible half a second longer.
            wisp->SetSoldierFlag(SOLDIERFLAG_HOLD, true, kWispGuardSeconds, false);
            wisp->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, kWispGuardSeconds, false);
            SpawnMinions(*wisp, kArrivalMinions);
            m_nState = 3;
            SetBanterTriggerActive(false);
        }
        return true;
    }
    default:
        // Both tests are needed. Killing the arrival minions empties the list while the wisp still
        // lives, and killing the wisp clears its id but adds kSplitMinions new ids to the list.
        if (!m_MinionIds.IsEmpty() || m_nWispId != 0)
            return true;
        PlayWispBanter(m_nCreditedHeroId, u"Wisp_Viraveze_I_Told_You", false, 2000.0f);
        DropReward();
        return false;
    }
}
