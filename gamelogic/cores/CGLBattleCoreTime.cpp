// When the level's game time runs and how fast, when the player's units may
// act, and when the level counts as started or may be left.
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/C2ArrowManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "platform/Clock.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/SkillValueHelpers.h"
#include "ui/C2Window.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"

namespace
{
// A speed at or below this counts as one pause level.
constexpr float kStoppedSpeed = 0.0001f;
constexpr int32_t kSetControlDisabled = 519;
constexpr int32_t kUserFlagPlaying = 4;
constexpr int32_t kDeedLevelStarted = 37;
constexpr E2Event kEventLocalHeroChanged = static_cast<E2Event>(29);
constexpr uint32_t kDebugWindow = 13;
constexpr uint32_t kSavingWindow = 68;
constexpr int32_t kActivationKindPassive = 4;
constexpr uint32_t kLeaveWaitMs = 1000;

// Null when there is no core yet as well as when the core has no game control, so callers have one
// test to make.
CClientGameControl* GameControl()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetGameControl() : nullptr;
}

// Null unless this process hosts the realm. The code below uses that as its test for being the
// host: the AI switch, the cinematic message and the wait before leaving all depend on it.
CRealmControl* HostedRealm()
{
    CClientGameControl* control = GameControl();
    return control != nullptr ? control->GetLocalRealm() : nullptr;
}

bool IsSinglePlayerServer()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr && core->IsSinglePlayerServer();
}

void SetWorldSoundsMuted(bool muted)
{
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr && core->GetAudioManager() != nullptr)
        core->GetAudioManager()->SetWorldSoundsMuted(muted);
}

void StopImmediately(CSoldier* soldier, const SBattleCommand& stop)
{
    if (soldier != nullptr)
        soldier->GiveCommand(stop, true);
}
} // namespace

// Looked up by id on each call, not kept as a pointer, so a unit that has left the registry is not
// held on to here. The result can be null, also when there is no registry, and callers have to
// test it. The two getters below work the same way.
CPlayer* CGLBattleCore::GetLocalPlayer() const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetPlayer(static_cast<uint32_t>(m_LocalPlayerId)) : nullptr;
}

CPlayer* CGLBattleCore::GetHumanPlayer() const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetPlayer(static_cast<uint32_t>(m_HumanPlayerId)) : nullptr;
}

CHero* CGLBattleCore::GetLocalHero() const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetHero(static_cast<uint32_t>(m_LocalHeroId)) : nullptr;
}

// Ids are changed through here so that listeners hear of it. The id is stored before the event is
// raised, so a handler that calls GetLocalHero already looks up the new one. The event is raised
// even if the id is the same as before.
void CGLBattleCore::SetLocalHeroId(int32_t id)
{
    m_LocalHeroId = id;
    CEventHandler::RaiseEvent(kEventLocalHeroChanged);
}

// Pauses nest: two calls with true need two with false before time runs again. Only the step from
// 0 to 1 stops the clock and mutes the world; later ones just count. The single player test guards
// pausing alone, so a resume is carried out everywhere. A resume at count 0 leaves the count at 0
// and still sets the time scale from m_GameSpeed and unmutes, which ApplyGameSpeed uses to put a
// new speed in force.
void CGLBattleCore::SetPaused(bool pause)
{
    if (pause)
    {
        if (!IsSinglePlayerServer())
            return;
        if (m_PauseCount == 0)
        {
            CGameCoreThread::SetTimeScale(0.0f);
            SetWorldSoundsMuted(true);
        }
        ++m_PauseCount;
        return;
    }
    if (m_PauseCount > 0)
        --m_PauseCount;
    if (m_PauseCount == 0)
    {
        CGameCoreThread::SetTimeScale(m_GameSpeed);
        SetWorldSoundsMuted(false);
    }
}

// Adds to the current speed, then clamps to 0 and the maximum. At 3.5 a delta of 1 gives 4, or 1
// in a GC build, where time can be slowed but not sped up. At 1 a delta of -1.5 gives 0, which
// ApplyGameSpeed turns into a pause level.
void CGLBattleCore::SetGameSpeed(float delta)
{
    if (!IsSinglePlayerServer())
        return;
    const float maximum = C2ConstArray::GetInt(ConstId::IS_GC_BUILD) != 0 ? 1.0f : 4.0f;
    m_GameSpeed = std::max(std::min(m_GameSpeed + delta, maximum), 0.0f);
    ApplyGameSpeed();
}

// Sets the speed outright. No clamp is applied as in SetGameSpeed, so keeping the value in range
// is up to the caller.
void CGLBattleCore::SetGameSpeedValue(float value)
{
    if (!IsSinglePlayerServer())
        return;
    m_GameSpeed = value;
    ApplyGameSpeed();
}

// Keeps the pause count in step with the speed. With no pause held, speed 0 goes through
// SetPaused(true) and the count becomes 1. A second call at speed 0 finds the count at 1 and
// changes nothing there, so a stopped speed is not counted twice. Raising the speed to 0.5 then
// takes that level off, and at count 0 the clock runs at 0.5 with the sounds back on.
void CGLBattleCore::ApplyGameSpeed()
{
    CGameCoreThread::SetTimeScale(m_GameSpeed);
    if (m_PauseCount < 1)
    {
        SetPaused(m_GameSpeed <= kStoppedSpeed);
        return;
    }
    if (m_GameSpeed > kStoppedSpeed)
    {
        --m_PauseCount;
        if (m_PauseCount == 0)
        {
            CGameCoreThread::SetTimeScale(m_GameSpeed);
            SetWorldSoundsMuted(false);
        }
    }
}

void CGLBattleCore::SetCinematicMode(bool enter, bool stopUnits, bool hideCursor)
{
    // Taken before the count changes, as the early return below compares it with the request.
    // Entering at count 0 gives false against true and runs the effects; entering again at 1 gives
    // true against true and only counts. Leaving at count 0 gives false against false, so a
    // surplus leave does nothing to the units.
    const bool wasIn = m_CinematicCount > 0;
    if (enter)
        ++m_CinematicCount;
    else if (m_CinematicCount > 0)
        --m_CinematicCount;

    // Stands before the early return, so the other users are told of nested calls too. With a
    // single user there is nobody else to tell.
    CRealmControl* realm = HostedRealm();
    if (realm != nullptr && realm->GetUsers().GetCount() > 1)
    {
        CClientGameControl* control = realm->GetOwner();
        const uint16_t id = kSetControlDisabled;
        // Six bytes: the message id with its low byte first, then the three switches as 0 or 1,
        // then a zero. Id 519 is 0x0207 and goes out as 7, 2. The receiver depends on this layout.
        const uint8_t block[6] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8),
                                  static_cast<uint8_t>(enter ? 1 : 0), static_cast<uint8_t>(stopUnits ? 1 : 0),
                                  static_cast<uint8_t>(hideCursor ? 1 : 0), 0};
        realm->SendToAllUsers(block, sizeof(block), true, control != nullptr ? control->GetOwnUserId() : 0, false,
                              kUserFlagPlaying, 0);
    }

    // Leaving a nested mode falls through and runs the entering effects again.
    if (wasIn == enter)
        return;
    m_CinematicFlag = hideCursor ? 1 : 0;

    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = GetLocalHero();
    CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
    if (m_CinematicCount > 0)
    {
        const SBattleCommand stop(SBattleCommand::KIND_STOP, 0);
        for (CHero* unit : {hero, companion})
        {
            if (unit == nullptr)
                continue;
            // Set whether or not the units are stopped, since a hero in a cinematic can still be
            // hit by what goes on around it. The leaving branch takes the flag off the same two
            // units.
            unit->SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, true, -1.0f, false);
            if (stopUnits)
                StopImmediately(unit, stop);
        }
        if (stopUnits)
        {
            if (entities != nullptr)
                for (auto& entry : entities->m_Soldiers)
                    StopImmediately(entry.second, stop);
            SetAIRunning(false);
        }
        if (realm != nullptr && entities != nullptr)
            SwitchOffHeroSpells(*entities);
    }
    else
    {
        for (CHero* unit : {hero, companion})
            if (unit != nullptr)
                unit->SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, false, -1.0f, false);
        // The AI goes back to what the constant says, not to a state remembered from before the
        // cinematic. SetAIRunning turns this into off where no realm is hosted.
        SetAIRunning(C2ConstArray::GetInt(ConstId::BATTLE_AI_ENABLED) != 0);
    }
    // Done on entering and on leaving, so a key held across the change does not count as still
    // down afterwards.
    ClearKeys();
}

// Cinematics freeze the heroes' lasting spells; the timeless circle's own
// magics stop instead, as switching it off would end the time stop at once.
void CGLBattleCore::SwitchOffHeroSpells(CEntityManager& entities)
{
    // Hashed once, on the first call, and compared with skill ids from then on.
    static const uint32_t timelessness = HashName(u"buff__CircleOfTimelessness");
    for (auto& entry : entities.m_Heroes)
    {
        const auto* caster = static_cast<const CComponent_Caster*>(entry.second->GetComponent(COMPONENT_CASTER));
        if (caster == nullptr)
            continue;
        for (C2Spell* spell : caster->GetSpells())
        {
            // A spell that is already off is passed over, so neither StopMagics nor SetOn reaches
            // it. Passive spells are left on by the last test below.
            if (spell == nullptr || !spell->IsOn() || spell->GetSkill() == nullptr)
                continue;
            if (spell->GetSkill()->id == timelessness)
                spell->StopMagics(false);
            else if (static_cast<int32_t>(spell->GetSkill()->activationType) != kActivationKindPassive)
                spell->SetOn(false);
        }
    }
}

// Current and previous states are cleared together: if only one were, comparing the two would show
// a key change that never happened.
void CGLBattleCore::ClearKeys()
{
    for (int32_t i = 0; i < kKeyCount; ++i)
        m_Keys[i] = m_PrevKeys[i] = 0;
    m_PadStick = D3DXVECTOR2(0.0f, 0.0f);
}

// Where no realm is hosted the flag is forced to 0 and no soldier is touched. Asking for the state
// already in force returns early, so soldiers are not stopped or made to rethink again. On a real
// change, switching on makes each AI controller rethink, and switching off gives every soldier a
// stop command.
void CGLBattleCore::SetAIRunning(bool active)
{
    if (HostedRealm() == nullptr)
    {
        m_AIRunning = 0;
        return;
    }
    if (static_cast<uint8_t>(active ? 1 : 0) == m_AIRunning)
        return;
    m_AIRunning = active ? 1 : 0;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (auto& entry : entities->m_Soldiers)
    {
        CSoldier* soldier = entry.second;
        if (active)
        {
            if (soldier->GetAIController() != nullptr)
                soldier->GetAIController()->ForceRethink();
        }
        else
        {
            soldier->GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, static_cast<int32_t>(soldier->id)), false);
        }
    }
}

void CGLBattleCore::ToggleAIRunning() { SetAIRunning(m_AIRunning == 0); }

void CGLBattleCore::StartLevel()
{
    ActivateUnits();
    CMainCore* core = CMainCore::FindInstance();
    if (m_GameObjects != nullptr)
    {
        m_GameObjects->CheckTriggersForHero();
        // The map's loot for the local hero; a hero made later gets its
        // share when its character is applied.
        if (GetLocalHero() != nullptr)
            m_GameObjects->SpawnPlayerMapLoot();
    }
    // From here on CanLeave goes through the wait and the save; before it, leaving is granted at
    // once. It is set before the event below, so handlers see the level as started.
    m_LevelStarted = 1;
    if (core != nullptr && core->GetProfile() != nullptr)
        core->GetProfile()->ApplyBadassRewards();
    if (m_DeedTracker != nullptr)
        m_DeedTracker->OnBadassEvent(0, kDeedLevelStarted, 0, 1);
    CEventHandler::RaiseEvent(E2EVENT_LEVEL_STARTED, 0);
}

void CGLBattleCore::ActivateUnits()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities != nullptr)
    {
        if (m_StartState == 0)
            entities->ActivateAll();
        // Heroes are left out of the refill. It does not depend on the start state, unlike the
        // activation above.
        for (auto& entry : entities->m_Soldiers)
            if (!entry.second->IsHero())
                entry.second->Refill();
    }
    if (C2ConstArray::GetInt(ConstId::MAGIC_TEST_ON) != 0)
    {
        // This flips the current state, so the result depends on whether the AI was running
        // before.
        ToggleAIRunning();
        GrantGhastlyShape();
    }
    if (C2ConstArray::GetInt(ConstId::FIGHT_INFO_ON) != 0)
    {
        if (C2Window* window = FindWindow(kDebugWindow))
            window->Show(false);
    }
}

// Meant to be asked repeatedly until it answers true. With other users in a hosted realm, the
// first call sends the saved message, sets the deadline and answers false. Started at 5000 ms, the
// deadline is 6000: a call at 5999 is still refused, one at 6000 goes on to save and reset. The
// deadline stays nonzero after that, so the message is not sent a second time.
bool CGLBattleCore::CanLeave()
{
    const uint32_t now = platform::TimeGetTime();
    if (m_LeaveDeadline != 0 && now < m_LeaveDeadline)
        return false;
    if (!m_LevelStarted)
        return true;
    CRealmControl* realm = HostedRealm();
    if (m_LeaveDeadline == 0 && realm != nullptr && realm->GetUsers().GetCount() > 1)
    {
        realm->SendMapDataSaved();
        m_LeaveDeadline = now + kLeaveWaitMs;
        if (C2Window* window = FindWindow(kSavingWindow))
            window->Show(false);
        return false;
    }
    // The save comes before the reset of the game control. Both run on the call that answers true,
    // so a further call would run them again.
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr && core->GetProfile() != nullptr)
        core->GetProfile()->AutoSave(0, true);
    if (CClientGameControl* control = GameControl())
        control->Reset();
    return true;
}

// Moves on to the next player in the order of the map and wraps at the end. With ids 1, 2 and 3, 1
// leads to 2, and 3 ends the loop with takeNext still set, so the first id, 1, is taken. If the
// current id is not in the map, it stays as it is. The selection is reset in each of these cases,
// but not when there are fewer than two players.
void CGLBattleCore::CycleHumanPlayer()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || entities->m_Players.GetCount() < 2)
        return;
    bool found = false;
    bool takeNext = false;
    uint32_t first = 0;
    bool haveFirst = false;
    for (auto& entry : entities->m_Players)
    {
        if (!haveFirst)
        {
            first = entry.first;
            haveFirst = true;
        }
        if (takeNext)
        {
            m_HumanPlayerId = static_cast<int32_t>(entry.first);
            takeNext = false;
            found = true;
            break;
        }
        if (entry.first == static_cast<uint32_t>(m_HumanPlayerId))
            takeNext = true;
    }
    if (takeNext && !found)
        m_HumanPlayerId = static_cast<int32_t>(first);
    C2Selector::GetInstance()->Reset();
}

void CGLBattleCore::Initialize()
{
    m_FrameData = nullptr;
    if (C2ConstArray::GetInt(ConstId::COLOR_SOLDIERS_ON) == 1)
        m_InfoFlags.Set(static_cast<EBATTLE_INFO_FLAG>(2), true);
    // The world's components join with the world object; until then there is none.
    for (int32_t i = 0; i < kKeyCount; ++i)
        m_Keys[i] = m_PrevKeys[i] = 0;
    // Zero means that no wait is running, which CanLeave needs in order to start one.
    m_LeaveDeadline = 0;
    m_CinematicCount = 0;
    m_CinematicFlag = 0;
    m_GameTimeMs = 0;
    m_GameTimeFraction = 0.0f;
    m_SightTimer = 0.0f;
    // The flag is written directly, not through SetAIRunning, so no commands go to soldiers and no
    // hosted realm is needed.
    m_AIRunning = C2ConstArray::GetInt(ConstId::BATTLE_AI_ENABLED) == 1 ? 1 : 0;
    m_FadeTime = 0.0f;
    m_LowHealthSound = 0;
    ResetSoundGroupIds();
    if (m_DeedTracker != nullptr)
        m_DeedTracker->BuildDefinitions();
}

// The state has no version of its own: a load reads into temporaries, bounds
// every count by the bytes left and takes the result only when all of it was read.
bool CGLBattleCore::Serialize(C2Archive& archive)
{
    // Storing and loading share no code for the order of the fields, so a change to one side has
    // to be made in the other.
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_HumanPlayerId);
        archive.WriteInt32(m_LocalPlayerId);
        if (m_Arrows != nullptr)
            m_Arrows->Serialize(archive);
        else
            archive.WriteInt32(0); // the form of an empty arrow list
        archive.WriteInt32(static_cast<uint32_t>(m_CommandLog.GetCount()));
        for (SBattleCommand& command : m_CommandLog)
            command.Serialize(archive);
        archive.WriteFloat(m_GameTime);
        archive.WriteInt32(m_GameTimeMs);
        return true;
    }
    int32_t humanPlayer = 0;
    int32_t localPlayer = 0;
    archive.ReadInt32(humanPlayer);
    archive.ReadInt32(localPlayer);
    // Made even if the stored battle had no arrows object, as that case was written as an empty
    // list. Until the result is taken it belongs to this function, so each failing return deletes
    // it.
    auto* arrows = new C2ArrowManager(C2ArrowManager::kArrowModel);
    arrows->Serialize(archive);
    uint32_t count = 0;
    archive.ReadInt32(count);
    SBattleCommandLog log;
    // A command takes at least one byte, so a count above the bytes left cannot be real: 1000
    // commands with 40 bytes to go are refused before the loop starts. SetOverrun then marks the
    // archive itself as failed, for callers that look there and not at the return value.
    if (archive.HasOverrun() || !archive.CanRead(count, 1))
    {
        delete arrows;
        archive.SetOverrun();
        return false;
    }
    for (uint32_t i = 0; i < count && !archive.HasOverrun(); ++i)
    {
        SBattleCommand command;
        if (!command.Serialize(archive))
            break;
        log.PushBack(command);
    }
    float gameTime = 0.0f;
    int32_t gameTimeMs = 0;
    archive.ReadFloat(gameTime);
    archive.ReadInt32(gameTimeMs);
    if (archive.HasOverrun())
    {
        delete arrows;
        return false;
    }
    // Nothing of the battle has been changed up to here, so a failed load leaves the old state
    // whole. The old arrows are deleted only now that their replacement is complete.
    m_HumanPlayerId = humanPlayer;
    m_LocalPlayerId = localPlayer;
    delete m_Arrows;
    m_Arrows = arrows;
    m_CommandLog = log;
    m_GameTime = gameTime;
    m_GameTimeMs = gameTimeMs;
    return true;
}
