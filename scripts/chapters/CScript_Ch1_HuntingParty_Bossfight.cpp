/*
 * Drives the waypoint fight as a numbered state machine. OnEvent turns trigger entries and story
 * data into the first moves, Update polls for the end of fades, banters, walks and timers, and
 * SetState does the one-time work of each new state and announces it. The full path is 0, 2, 3, 4,
 * 5, 6, 7, 9, 11, 12; state 10 is a fight that everyone has left, and a returning hero leads it
 * back to 9. The realm master handles the events and gives the orders, while peers receive states
 * and the leading hero's id in OnScriptMessage.
 */
#include "scripts/chapters/CScript_Ch1_HuntingParty_Bossfight.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/chapters/WormCaveFight.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "ui/C2Window.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Effect.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CWaypointObject.h"

namespace
{
constexpr uint32_t kHuntingWindowId = 69;
constexpr E2Event kHuntingRespawnOptions = static_cast<E2Event>(45);
constexpr int32_t kHuntingRequestTeleport = 570;

CGLBattleCore* HuntingBattle() { return CMainCore::FindBattleCore(); }

// Null until a battle core exists, so callers test the result before looking anything up in it.
CGameObjectManager* HuntingObjects()
{
    CGLBattleCore* battle = HuntingBattle();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

// The same window serves the opening scene and the closing conversation. It may be null; callers
// reach its cutscene side with dynamic_cast, which gives null for a null pointer too.
C2Window* HuntingWindow()
{
    CGLBattleCore* battle = HuntingBattle();
    return battle != nullptr ? battle->FindWindow(kHuntingWindowId) : nullptr;
}

CSimplifiedConversationManager* HuntingBanters()
{
    CGLBattleCore* battle = HuntingBattle();
    return battle != nullptr ? battle->GetBanterManager() : nullptr;
}

// A missing banter manager counts as silence, so a state that waits for speech to end moves on
// instead of hanging.
bool HuntingBantersRunning()
{
    CSimplifiedConversationManager* banters = HuntingBanters();
    return banters != nullptr && banters->HasRunningBanters();
}

CTrigger* HuntingTrigger(const char16_t* name)
{
    CGameObjectManager* objects = HuntingObjects();
    return objects != nullptr ? objects->FindTriggerByName(C2String(name)) : nullptr;
}

// Gives an empty array when there is no game control, so callers can loop over the result without
// a null test.
A2Array<CHero*> HuntingUserHeroes()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetUserHeroes(false) : A2Array<CHero*>();
}

void HuntingStopMusic()
{
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->StopMusic(true);
}

// The direction is stored as given, without normalising: SkipCutscene passes (14.65, 31.82), which
// is about 35 long, while the walking orders pass a zero vector.
void HuntingOrder(CSoldier& unit, int32_t kind, const D3DXVECTOR2& point, const D3DXVECTOR2& direction)
{
    SBattleCommand order(kind, 0);
    order.Point = point;
    order.Direction = direction;
    unit.GiveCommand(order);
}

// Scales a direction to length 1, so that multiplying it by a distance gives an offset of that
// many units. For (14.65, 31.82) the length is about 35.03 and the result about (0.418, 0.908).
D3DXVECTOR2 HuntingUnit(float x, float y)
{
    D3DXVECTOR2 out;
    const D3DXVECTOR2 in(x, y);
    D3DXVec2Normalize(&out, &in);
    return out;
}

// The front of the line-up. In state 6 the first hero walks exactly here and later ones stop
// further back, while SkipCutscene teleports each hero to this one point.
const D3DXVECTOR2 kHuntingHeroSpot(-1050.0f, -1515.0f);
const D3DXVECTOR2 kHuntingCompanionSpot(-1025.0f, -1525.0f);
} // namespace

CScript_Ch1_HuntingParty_Bossfight::CScript_Ch1_HuntingParty_Bossfight()
    : m_FightEndHash(HashName(u"hunting_party_fight_end")),
      m_WaypointTriggerHash(HashName(u"ancient_waypoint_trigger")), m_AreaTriggerHash(HashName(u"hunting_party_area"))
{
    // The order counts: Update treats index 2, the villamoszlop2 entry, differently from the other
    // four. A row added or moved above it would change which section is switched with the fight.
    const struct
    {
        const char16_t* file;
        const char16_t* object;
    } fence[] = {
        {u"terepek\\villamkerites_sziget\\kerites_gep_oszlop1.QZE", u"villamgep"},
        {u"terepek\\villamkerites_sziget\\kerites_oszlop1_2.QZE", u"villamoszlop1"},
        {u"terepek\\villamkerites_sziget\\kerites_oszlop2_3.QZE", u"villamoszlop2"},
        {u"terepek\\villamkerites_sziget\\kerites_oszlop3_4.QZE", u"villamoszlop3"},
        {u"terepek\\villamkerites_sziget\\kerites_oszlop4_5.QZE", u"villamoszlop4"},
    };
    for (const auto& entry : fence)
    {
        SEffectData effect;
        effect.effectFile = C2String(entry.file);
        effect.objectNameHash = HashName(entry.object);
        m_FenceEffects.Add(effect);
    }
    // OnEvent has a branch for each of these three events; a new branch there needs its event
    // registered here as well.
    CEventHandler::Register(this, E2EVENT_STORY_DATA_ADDED);
    CEventHandler::Register(this, kHuntingRespawnOptions);
    CEventHandler::Register(this, E2EVENT_TRIGGER_ENTERED);
}

ESCRIPTTYPEID CScript_Ch1_HuntingParty_Bossfight::GetTypeId() { return static_cast<ESCRIPTTYPEID>(kTypeId); }

// Rebuilds m_HeroList from scratch. The hero who set off the trigger comes first, without an area
// test, then the user heroes standing inside the chosen trigger. First place matters in state 6,
// where the index sets how far back a hero stands. If the trigger is not found, the list holds
// just that first hero, or nothing when m_HeroId is 0.
void CScript_Ch1_HuntingParty_Bossfight::CollectHeroesInArea(bool preparing)
{
    m_HeroList.Clear();
    if (m_HeroId != 0)
        m_HeroList.Add(m_HeroId);
    CTrigger* trigger = HuntingTrigger(preparing ? u"hunting_party_preparing" : u"hunting_party_area");
    if (trigger == nullptr)
        return;
    for (CHero* hero : HuntingUserHeroes())
    {
        const D3DXVECTOR3& at = hero->GetPosition();
        // The id test keeps the leading hero, added above, from being listed twice.
        if (static_cast<int32_t>(hero->id) != m_HeroId && trigger->Contains(D3DXVECTOR2(at.x, at.y)))
            m_HeroList.Add(static_cast<int32_t>(hero->id));
    }
}

// Acts on the realm master alone; the other machines learn the outcome from the announced hero id
// and state.
void CScript_Ch1_HuntingParty_Bossfight::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!ScriptIsRealmMaster())
        return;
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (parameter != m_FightEndHash)
            return;
        // The mark leaves the profile as soon as it is seen. From then on m_CutsceneTimer, which
        // is saved with the script, carries the news that the fight is over.
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->DeleteStoryDataByHash(m_FightEndHash, false);
        // Delays the closing scene by two seconds: at 10000 ms the timer becomes 12000, and Update
        // acts once the clock is past that. Update tests it in state 9 only, so a timer that runs
        // out in state 10 waits until the fight resumes.
        m_CutsceneTimer = ScriptGameTimeMs() + 2000;
    }
    else if (event == kHuntingRespawnOptions)
    {
        CollectHeroesInArea(false);
        CGLBattleCore* battle = HuntingBattle();
        if (m_State != 9 || battle == nullptr || pointer == nullptr)
            return;
        const int32_t local = battle->GetLocalHeroId();
        // The pointer leads to a bool belonging to the sender of the event. It is cleared when the
        // local hero is on the list during the fight, and otherwise keeps the value it came with.
        for (int32_t id : m_HeroList)
            if (id == local && local != 0)
                *static_cast<bool*>(pointer) = false;
    }
    else if (event == E2EVENT_TRIGGER_ENTERED)
    {
        // State 0 accepts the waypoint trigger and starts the scene at 2. State 10 accepts the
        // area trigger and returns straight to 9, with no scene replayed. Entries in other states
        // are ignored.
        const bool start = m_State == 0 && parameter == m_WaypointTriggerHash;
        const bool back = m_State == 10 && parameter == m_AreaTriggerHash;
        const auto* trigger = static_cast<const CTrigger*>(pointer);
        if ((!start && !back) || trigger == nullptr)
            return;
        m_HeroId = static_cast<int32_t>(trigger->GetSoldierId());
        // The id goes out before the state, because a peer that enters state 3 uses m_HeroId as
        // the speaker of its banter.
        AnnounceValue(u"HeroID", m_HeroId);
        SetState(start ? 2 : 9);
    }
}

// Besides listing the effect files, attaches each one to its fence object, where Update later
// starts it. A missing object or one without an effect component is skipped, but its file is still
// listed.
void CScript_Ch1_HuntingParty_Bossfight::CollectPreloads(A2Array<int32_t>& /*unitTypes*/,
                                                         A2Array<C2String>& effectNames)
{
    CGameObjectManager* objects = HuntingObjects();
    for (const SEffectData& effect : m_FenceEffects)
    {
        effectNames.Add(effect.effectFile);
        CInteractableObject* object = objects != nullptr ? objects->FindInteractable(effect.objectNameHash) : nullptr;
        auto* effects =
            object != nullptr ? static_cast<CComponent_Effect*>(object->GetComponent(COMPONENT_EFFECT)) : nullptr;
        // The component keeps an effect already under the index.
        if (effects != nullptr)
            effects->RegisterObjectEffect(0, effect.effectFile);
    }
}

// Writes m_State directly instead of calling SetState, so loading replays no entry work and
// announces nothing. The dirty flags make Update bring fence and doors in line with the loaded
// state. Hero and werewolf ids are not saved: a save from state 4 loaded into a new script has no
// werewolf to wait for, so the master goes on to 5 at once.
void CScript_Ch1_HuntingParty_Bossfight::LoadState(const C2ScriptData& data)
{
    m_State = data.GetInt(kScriptStateKey, 0);
    m_CutsceneTimer = static_cast<uint32_t>(data.GetInt(u"CutsceneTimer", 0));
    m_EffectsDirty = true;
    m_DoorsDirty = true;
    // State 1 has no branch in OnEvent, SetState or Update, so a script loaded in it would never
    // move again. It starts over from 0.
    if (m_State == 1)
        m_State = 0;
}

bool CScript_Ch1_HuntingParty_Bossfight::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_State);
    // The unsigned timer is stored through a signed cast and LoadState casts it back, so values
    // above 2147483647 survive the round trip.
    data.ints.Set(C2String(u"CutsceneTimer"), static_cast<int32_t>(m_CutsceneTimer));
    return true;
}

// A received state runs through the full SetState, so peers get the same window, banter and camera
// steps. The master tests inside it hold back orders and profile changes.
void CScript_Ch1_HuntingParty_Bossfight::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t state = 0;
    if (ReadAnnouncedState(block, length, state))
    {
        SetState(state);
        return;
    }
    C2String key;
    int32_t value = 0;
    if (ReadAnnouncedValue(block, length, key, value) && key.EqualsNoCase(u"HeroID"))
        m_HeroId = value;
}

// Offers the fight tracks in state 9 only. Entering 9, 10 or 11 changes this answer, and SetState
// stops the running music in each of those three.
bool CScript_Ch1_HuntingParty_Bossfight::GetMusicOverride(A2Array<C2String>& tracks)
{
    if (m_State != 9)
        return false;
    tracks.Add(C2String(u"ZK Gameplay Action01 loop"));
    tracks.Add(C2String(u"ZK Gameplay Action02 loop"));
    return true;
}

// Sets or lifts both flags on the members of every squad with this name, whatever its letter case.
// Entering 9 frees them for the fight and entering 10 locks them again, until a hero comes back.
void CScript_Ch1_HuntingParty_Bossfight::SetSquadControl(bool locked)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const auto& entry : entities->m_Squads)
    {
        CAISquad* squad = entry.second;
        if (squad == nullptr || !squad->GetName().EqualsNoCase(u"hunting_party"))
            continue;
        for (uint32_t id : squad->GetMembers())
            if (CSoldier* member = entities->GetSoldier(id))
            {
                member->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, locked, -1.0f, false);
                member->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, locked, -1.0f, false);
            }
    }
}

// Jumps from states 3 to 7 straight to the fight, first bringing about what the skipped states
// would have done: the werewolf is removed, and heroes and companions are put on their spots.
// State 2 is refused, and so are the fight and all that follows it.
bool CScript_Ch1_HuntingParty_Bossfight::SkipCutscene()
{
    if (!ScriptIsRealmMaster() || m_State < 3 || m_State > 7)
        return false;
    if (CSoldier* werewolf = FindPlayerSoldierByName(C2String(u"vrikolak_cutscene")))
        RemoveHero(werewolf);
    // The soldier behind this id has been removed, so no later lookup may use it.
    m_WerewolfId = 0;
    CollectHeroesInArea(true);
    if (m_HeroList.IsEmpty())
        return false;
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (int32_t id : m_HeroList)
    {
        CHero* hero = entities != nullptr ? entities->GetHero(static_cast<uint32_t>(id)) : nullptr;
        if (hero == nullptr)
            continue;
        HuntingOrder(*hero, SBattleCommand::KIND_TELEPORT_MOVE, kHuntingHeroSpot, D3DXVECTOR2(14.65f, 31.82f));
        if (CHero* companion = hero->GetCompanion())
            HuntingOrder(*companion, SBattleCommand::KIND_TELEPORT_MOVE, kHuntingCompanionSpot,
                         D3DXVECTOR2(8.4f, 33.59f));
    }
    SetState(9);
    return true;
}

// Does the one-time work of entering a state; whatever takes time is left for Update to wait on.
// Code outside the master tests runs on each machine that receives the state.
void CScript_Ch1_HuntingParty_Bossfight::SetState(int32_t state)
{
    m_State = state;
    AnnounceState(state);
    const bool master = ScriptIsRealmMaster();
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSimplifiedConversationManager* banters = HuntingBanters();
    switch (state)
    {
    case 2:
        if (C2Window* window = HuntingWindow())
        {
            window->Show(true);
            // The window forgets its owner when it shows: the link comes after.
            if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
            {
                cutscene->SetCutsceneOwner(this);
                cutscene->StartFade(1, 500.0f);
            }
        }
        break;
    case 3:
        if (C2Window* window = HuntingWindow(); window != nullptr && window->IsVisible())
            if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
                cutscene->StartFade(3, 500.0f);
        if (banters != nullptr)
            banters->PlayBanterByName(static_cast<uint32_t>(m_HeroId), C2String(u"Ancient_wp_reached"), false, true,
                                      true, 0.0f, SIDHolder());
        PlayScriptCameraPath(C2String(u"nagyerdo_hunting_party"), false);
        break;
    case 4: {
        // Cleared first, so that a missing waypoint or werewolf leaves 0 behind. Update reads that
        // as nothing to wait for and moves on to 5.
        m_WerewolfId = 0;
        CGameObjectManager* objects = HuntingObjects();
        CWaypointObject* waypoint =
            objects != nullptr ? objects->FindWaypointByName(C2String(u"nagyerdo_waypoint_2")) : nullptr;
        if (waypoint == nullptr)
            break;
        // Stored because Update measures the werewolf's distance to this point on each pass
        // through state 4.
        m_WaypointPosition = D3DXVECTOR2(waypoint->GetPosition().x, waypoint->GetPosition().y);
        if (CSoldier* werewolf = FindPlayerSoldierByName(C2String(u"vrikolak_cutscene")))
        {
            // Every machine keeps the id, for the effect in state 5 and the deletion in 6, but the
            // walking order comes from the master alone.
            m_WerewolfId = werewolf->id;
            if (master)
                HuntingOrder(*werewolf, SBattleCommand::KIND_MOVE, m_WaypointPosition, D3DXVECTOR2(0.0f, 0.0f));
        }
        break;
    }
    case 5: {
        CSoldier* werewolf = entities != nullptr && m_WerewolfId != 0 ? entities->GetSoldier(m_WerewolfId) : nullptr;
        CGLBattleCore* battle = HuntingBattle();
        if (werewolf == nullptr)
        {
            // Zero already lies in the past for Update's test, so without a werewolf the wait is
            // skipped.
            m_EffectWait = 0;
            break;
        }
        // The effect plays for one second with the werewolf still standing there; state 6 then
        // deletes it.
        m_EffectWait = ScriptGameTimeMs() + 1000;
        if (CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr)
        {
            D3DXMATRIX at;
            D3DXMatrixTranslation(&at, werewolf->GetPosition().x, werewolf->GetPosition().y,
                                  werewolf->GetPosition().z);
            PlayEffectAtTransform(world->GetPreloadedEffect(26), at, true);
        }
        break;
    }
    case 6: {
        // Comes before the master test because the werewolf is deleted on every machine, unlike
        // the orders below.
        DeleteScriptSoldier(m_WerewolfId);
        m_WerewolfId = 0;
        if (!master)
            break;
        CollectHeroesInArea(true);
        const D3DXVECTOR2 u = HuntingUnit(14.65f, 31.82f);
        const D3DXVECTOR2 v = HuntingUnit(8.4f, 33.59f);
        for (int32_t k = 0; k < m_HeroList.GetCount(); ++k)
        {
            CHero* hero = entities != nullptr ? entities->GetHero(static_cast<uint32_t>(m_HeroList[k])) : nullptr;
            if (hero == nullptr)
                continue;
            // Lines the heroes up 15 units apart, going backwards along their facing. Index 0
            // stops at (-1050, -1515), index 1 at about (-1056.3, -1528.6) with its companion at
            // about (-1028.6, -1539.6). A hero that is not found leaves its place empty.
            const float step = 15.0f * static_cast<float>(k);
            HuntingOrder(*hero, SBattleCommand::KIND_MOVE, kHuntingHeroSpot - u * step, D3DXVECTOR2(0.0f, 0.0f));
            if (CHero* companion = hero->GetCompanion())
                HuntingOrder(*companion, SBattleCommand::KIND_MOVE, kHuntingCompanionSpot - v * step,
                             D3DXVECTOR2(0.0f, 0.0f));
        }
        break;
    }
    case 7:
        if (banters != nullptr)
            banters->PlayBanterByName(static_cast<uint32_t>(m_HeroId), C2String(u"Ancient_wp_reached2"), false, true,
                                      true, 0.0f, SIDHolder());
        break;
    case 9: {
        if (C2Window* window = HuntingWindow())
            window->Hide();
        if (master)
        {
            SetSquadControl(false);
            // Collected again with the fight area in place of the preparing one, because this list
            // decides whose companions are fetched and which users are sent away.
            CollectHeroesInArea(false);
            if (CTrigger* area = HuntingTrigger(u"hunting_party_area"))
                for (int32_t id : m_HeroList)
                {
                    CHero* hero = entities != nullptr ? entities->GetHero(static_cast<uint32_t>(id)) : nullptr;
                    CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
                    if (companion == nullptr)
                        continue;
                    const D3DXVECTOR3& at = companion->GetPosition();
                    // A companion still outside is brought to its hero, since Update switches the
                    // Swamp_Door obstacles on for this state.
                    if (!area->Contains(D3DXVECTOR2(at.x, at.y)))
                        HuntingOrder(*companion, SBattleCommand::KIND_TELEPORT_MOVE,
                                     D3DXVECTOR2(hero->GetPosition().x, hero->GetPosition().y),
                                     D3DXVECTOR2(0.0f, 0.0f));
                }
            if (CClientGameControl* control = CMainCore::FindGameControl())
            {
                // The ids first: a send may change the users.
                A2Array<uint32_t> away;
                for (const auto& entry : control->GetUsers())
                {
                    bool inside = false;
                    // A user counts as inside when their hero is on the list. The leading hero is
                    // there without an area test, so that user is not sent away.
                    for (int32_t id : m_HeroList)
                        inside = inside || id == entry.second.m_HeroId;
                    if (!inside)
                        away.Add(entry.first);
                }
                for (uint32_t user : away)
                {
                    // The fields are written one after another with their own types, so their
                    // order is part of the message and must match what its receiver reads.
                    C2Archive archive;
                    archive.WriteInt32(static_cast<int32_t>(user));
                    archive.WriteString(C2String(u"terep_nagyerdo"));
                    archive.WriteString(C2String(u"hunting_party_dummy"));
                    archive.WriteInt32(30000);
                    archive.WriteInt32(9);
                    control->SendArchiveMessage(1, kHuntingRequestTeleport, archive, true, 0);
                }
            }
        }
        PlayScriptCameraPath(C2String(), false);
        HuntingStopMusic();
        m_EffectsDirty = true;
        m_DoorsDirty = true;
        break;
    }
    case 10:
        HuntingStopMusic();
        if (master)
            SetSquadControl(true);
        m_EffectsDirty = true;
        m_DoorsDirty = true;
        // The trigger entry that resumes the fight names a new leading hero. Until then nobody
        // gets onto the list without an area test.
        m_HeroId = 0;
        break;
    case 11:
        HuntingStopMusic();
        // Without a cutscene window the conversation is left out, and Update goes on to 12 as soon
        // as no banter is running.
        if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(HuntingWindow()))
            cutscene->PlayConversation(static_cast<uint32_t>(m_HeroId), HashName(u"Ancient_wp_activated"));
        PlayScriptCameraPath(C2String(u"nagyerdo_hunting_party_portal"), false);
        break;
    case 12:
        PlayScriptCameraPath(C2String(), false);
        m_EffectsDirty = true;
        m_DoorsDirty = true;
        // State 12 is final: neither OnEvent nor Update has a way out of it, so a save that holds
        // it cannot start the fight again.
        if (master)
            if (CCharacterProfile* profile = CMainCore::FindProfile())
                profile->AddStoryData(C2String(u"hunting_party_done"), true, false);
        break;
    default:
        break;
    }
}

// The switch runs once per call, so a chain such as 4, 5, 6 takes several calls. Fence and door
// changes flagged by a move are applied at the end of the same call, except after the early return
// for state 10.
bool CScript_Ch1_HuntingParty_Bossfight::Update()
{
    const bool master = ScriptIsRealmMaster();
    CEntityManager* entities = CMainCore::FindEntityManager();
    const uint32_t now = ScriptGameTimeMs();
    switch (m_State)
    {
    case 2: {
        C2Window* window = HuntingWindow();
        auto* cutscene = dynamic_cast<ICutsceneWindow*>(window);
        // Each case means there is no fade left to wait for: no window, a window of another kind,
        // a hidden one, or fade mode 0. The null tests must stay in front, as the later ones use
        // the pointers.
        if (master && (window == nullptr || cutscene == nullptr || !window->IsVisible() || cutscene->GetFadeMode() == 0))
            SetState(3);
        break;
    }
    case 3:
    case 7:
        // The banter was started on entry, so silence means that it has ended or could not start.
        // State 7 leads to 9 because 8 has no branch.
        if (master && !HuntingBantersRunning())
            SetState(m_State == 3 ? 4 : 9);
        break;
    case 4: {
        if (!master)
            break;
        CSoldier* werewolf = entities != nullptr && m_WerewolfId != 0 ? entities->GetSoldier(m_WerewolfId) : nullptr;
        if (werewolf == nullptr)
        {
            SetState(5);
            break;
        }
        // The distance is squared, so 25 means closer than 5 units. With the werewolf 3 units off
        // on both axes the sum is 18 and the scene moves on; with 4 and 4 it is 32 and the wait
        // continues.
        if (DistanceSq2D(GroundPoint(werewolf->GetPosition()), m_WaypointPosition) < 25.0f)
            SetState(5);
        break;
    }
    case 5:
        if (master && m_EffectWait < now)
            SetState(6);
        break;
    case 6: {
        CHero* hero = entities != nullptr ? entities->GetHero(static_cast<uint32_t>(m_HeroId)) : nullptr;
        // Waits for the leading hero alone, so others may still be walking when the next banter
        // starts. A hero that no longer exists counts as having arrived.
        if (master && (hero == nullptr || hero->GetCommand().Kind != SBattleCommand::KIND_MOVE))
            SetState(7);
        break;
    }
    case 9: {
        if (master)
        {
            CTrigger* area = HuntingTrigger(u"hunting_party_area");
            bool anyInside = false;
            if (area != nullptr)
                for (CHero* hero : HuntingUserHeroes())
                    anyInside = anyInside || area->Contains(D3DXVECTOR2(hero->GetPosition().x, hero->GetPosition().y));
            if (!anyInside)
            {
                // Returning at once keeps the timer test below from pushing an abandoned fight on
                // to 11 in the same call. The dirty flags wait for the next call.
                SetState(10);
                return true;
            }
        }
        // Zero means that no fight end has been reported; without that test the closing scene
        // would begin as soon as the fight did.
        if (m_CutsceneTimer != 0 && m_CutsceneTimer < now)
            SetState(11);
        break;
    }
    case 11:
        if (master && !HuntingBantersRunning())
            SetState(12);
        break;
    default:
        break;
    }

    // Fence effects are switched by the master alone, whereas the doors further down are switched
    // on each machine.
    if (master && m_EffectsDirty)
    {
        CGameObjectManager* objects = HuntingObjects();
        for (int32_t i = 0; objects != nullptr && i < m_FenceEffects.GetCount(); ++i)
        {
            CInteractableObject* object = objects->FindInteractable(m_FenceEffects[i].objectNameHash);
            if (object == nullptr)
                continue;
            // Indices 0, 1, 3 and 4 play whatever the state is. Index 2 plays during the fight and
            // is cleared otherwise.
            if (i != 2 || m_State == 9)
                object->PlayObjectEffect(0, 1, 1, 1, 0, 0);
            else
                object->ClearObjectEffects();
        }
        m_EffectsDirty = false;
    }
    if (m_DoorsDirty)
    {
        m_DoorsDirty = false;
        CMainCore* core = CMainCore::FindInstance();
        // Entering 11 raises no flag, so obstacles switched on for the fight stay on through the
        // closing scene until 12 switches them off.
        if (C2LevelPropertyContainer* level = core != nullptr ? core->GetLevelPropertyContainer() : nullptr)
            level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Swamp_Door")), m_State == 9);
    }
    return true;
}
